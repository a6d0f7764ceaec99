// F1 under Wine's HTML Help: the main window, the options dialog and the windows beside them
// open the viewer (class "HH Parent") on their topic in the interface language's help file,
// captioned with its title.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_form.h"
#include "dialogs/options_form.h"
#include "dialogs/options_win.h"
#include "main_window_fixture_win.h"
#include "test_support.h"
#include "ui/text_win.h"

namespace qp {
namespace {

HWND Viewer() { return FindWindowW(L"HH Parent", nullptr); }

class HelpTest : public MainWindowTest {
 protected:
  // The built help beside the program, in the language given.
  void StartIn(int language) {
    for (const char* file : {"quillpost.chm", "quillpost_en.chm"}) {
      std::filesystem::copy_file(ShippedFolder() / file, dir / file, std::filesystem::copy_options::overwrite_existing);
    }
    test::WriteAll(dir / "settings.ini", "[Settings]\r\nlang=" + std::to_string(language) + "\r\n");
    Start();
    Activate();
  }
  void TearDown() override {
    if (HWND viewer = Viewer()) SendMessageW(viewer, WM_CLOSE, 0, 0);
    MainWindowTest::TearDown();
  }
  // F1 as the message loop meets it, typed into a control of a window.
  static void PressF1(HWND control) {
    MSG msg{control, WM_KEYDOWN, VK_F1, 1};
    if (!ui::Window::PreTranslate(msg)) DispatchMessageW(&msg);
  }
  // The viewer's caption once it shows, and the viewer closed.
  static std::string ViewerTitleAndClose() {
    if (!PumpUntil([] { return Viewer() != nullptr; })) return "(no viewer)";
    const std::string title = ui::GetText(Viewer());
    SendMessageW(Viewer(), WM_CLOSE, 0, 0);
    PumpUntil([] { return Viewer() == nullptr; });
    return title;
  }
};

TEST_F(HelpTest, F1InTheMainWindowOpensItsTopicInRussian) {
  StartIn(1);
  PressF1(window->ControlHwnd(fmMain::cbComboBox));
  EXPECT_EQ(ViewerTitleAndClose(), "Главное окно");
  EXPECT_EQ(Viewer(), nullptr);
}

// F1 and the dialog's own help button both open the topic of the page shown.
TEST_F(HelpTest, F1AndTheHelpButtonInTheOptionsDialogOpenThePageShownInEnglish) {
  StartIn(0);
  std::string by_key, by_button, first_page;
  WhenShown(L"TfmOptions", [&](HWND dialog) {
    auto* options = dynamic_cast<TfmOptions*>(ui::Window::FromHwnd(dialog));
    ASSERT_NE(options, nullptr);
    SendMessageW(options->ControlHwnd(fmOptions::sbHelp), BM_CLICK, 0, 0);
    first_page = ViewerTitleAndClose();
    options->ShowPage(fmOptions::JvPageControl1, 2);
    PressF1(options->ControlHwnd(fmOptions::Numbered(fmOptions::edSMTPName, 1)));
    by_key = ViewerTitleAndClose();
    options->ShowPage(fmOptions::JvPageControl1, 3);
    SendMessageW(options->ControlHwnd(fmOptions::sbHelp), BM_CLICK, 0, 0);
    by_button = ViewerTitleAndClose();
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  Command(fmMain::miProgramSettings);
  EXPECT_EQ(first_page, "Settings — Sending");
  EXPECT_EQ(by_key, "Settings — SMTP servers");
  EXPECT_EQ(by_button, "Settings — Browser, look, DNS");
}

// The windows opened beside the main window take F1 as well, each to its own topic.
struct WindowCase {
  const char* command;
  const wchar_t* window_class;
  const char* title;
};
class HelpOfWindow : public HelpTest, public ::testing::WithParamInterface<WindowCase> {};

// Some of them run a wait of their own: the key is pressed from inside it, and the window closed.
TEST_P(HelpOfWindow, F1OpensItsTopic) {
  StartIn(0);
  std::string title = "(the window did not show)";
  bool done = false;
  WhenShown(GetParam().window_class, [&](HWND shown) {
    PressF1(GetWindow(shown, GW_CHILD));
    title = ViewerTitleAndClose();
    done = true;
    PostMessageW(shown, WM_CLOSE, 0, 0);
  });
  Command(GetParam().command);
  PumpUntil([&] { return done; });
  EXPECT_EQ(title, GetParam().title);
}
INSTANTIATE_TEST_SUITE_P(Windows, HelpOfWindow,
                         ::testing::Values(WindowCase{"miRequestHistory", L"TfmHistory", "The request history"},
                                           WindowCase{"miRequestList", L"TfmRequestList2", "The request list"},
                                           WindowCase{"miMinimize", L"TfmMiniQPT", "The mini window"}));

}  // namespace
}  // namespace qp
