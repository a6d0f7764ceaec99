// The options dialog opened from the running main window, for the tests of its pages: a step
// run inside it, its controls typed into and clicked, their places and texts measured.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main_form.h"
#include "dialogs/options_form.h"
#include "dialogs/options_win.h"
#include "main_window_fixture_win.h"
#include "test_support.h"
#include "ui/text_win.h"

namespace qp {

inline constexpr const char* kLanguageFiles[] = {"English.lng", "Russian.lng", "Ukraine.lng"};  // languages 0, 1 and 2

class OptionsTest : public MainWindowTest {
 protected:
  // Opens the dialog by its menu entry and runs step inside it; the dialog is closed by its
  // close box afterwards, as the user closes it.
  void WithOptions(const std::function<void(TfmOptions&)>& step) {
    bool ran = false;
    WhenShown(L"TfmOptions", [&](HWND dialog) {
      auto* options = dynamic_cast<TfmOptions*>(ui::Window::FromHwnd(dialog));
      ASSERT_NE(options, nullptr);
      step(*options);
      ran = true;
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    Command(fmMain::miProgramSettings);
    EXPECT_TRUE(ran) << "the options dialog did not show";
    EXPECT_EQ(FindWindowW(L"TfmOptions", nullptr), nullptr) << "the dialog is gone once closed";
  }
  static std::string Text(TfmOptions& options, const std::string& name) { return ui::GetText(options.ControlHwnd(name)); }
  static void Type(TfmOptions& options, const std::string& name, const std::string& text) { ui::SetText(options.ControlHwnd(name), text); }
  static void Click(TfmOptions& options, const std::string& name) { SendMessageW(options.ControlHwnd(name), BM_CLICK, 0, 0); }
  std::string Settings() { return test::ReadAll(dir / "settings.ini"); }
};

// A control's place in the dialog's client area.
inline RECT PlaceOf(TfmOptions& options, const std::string& name) {
  RECT r{};
  GetWindowRect(options.ControlHwnd(name), &r);
  MapWindowPoints(nullptr, options.Hwnd(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
inline int TextWidth(HWND control, const std::string& text) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring wide = ui::Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

}  // namespace qp
