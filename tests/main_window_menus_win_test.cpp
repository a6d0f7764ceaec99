// The main window's menus in this process: entries that depend on configured services, the
// hidden translators' entry and its template.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main_window_fixture_win.h"
#include "request/buttons.h"
#include "test_support.h"

namespace qp {
namespace {

class MenusTest : public MainWindowTest {
 protected:
  UINT CommandId(const std::string& name) {
    for (UINT id = 1000; id < 1000 + window->ComponentCount(); ++id) {
      if (window->ComponentAt(id - 1000).Name() == name) return id;
    }
    ADD_FAILURE() << "no component " << name;
    return 0;
  }
  // The menu loop highlights an entry.
  void Highlight(const std::string& name) { SendMessageW(window->Hwnd(), WM_MENUSELECT, MAKEWPARAM(CommandId(name), MF_GRAYED), 0); }
};

// Only the support address is set: its three requests and "Отзывы и предложения" work, the
// three other fixed requests are disabled and their hint, on the status line, says why.
TEST_F(MenusTest, ServiceEntriesAreDisabledAndSayWhyWhileTheirAddressIsNotSet) {
  test::WriteAll(dir / "settings.ini", "[Emails]\r\nEM1=one@example.org\r\n[Services]\r\nSupport=support@example.net\r\n");
  Start();
  Activate();
  for (const char* entry : {"miRequestVersion", "miRequestQuillpost", "miRequestUpdate", "miBugsandquestions"}) {
    EXPECT_TRUE(window->Find(entry)->Enabled()) << entry;
    EXPECT_EQ(window->Find(entry)->Hint(), "") << entry;
  }
  for (const char* entry : {"miSubscribeToStatistic", "miRequestStatistic", "miSubscibeToQPTGroups"}) {
    EXPECT_FALSE(window->Find(entry)->Enabled()) << entry;
    EXPECT_EQ(window->Find(entry)->Hint(), ServiceNotSetMessage()) << entry;
  }
  Highlight("miRequestStatistic");
  EXPECT_EQ(Caption("StatusBar"), ServiceNotSetMessage());
}

TEST_F(MenusTest, ShippedWithoutServicesEveryServiceEntryIsDisabled) {
  Start();
  Activate();
  for (const char* entry : {"miSubscribeToStatistic", "miRequestStatistic", "miSubscibeToQPTGroups", "miRequestVersion",
                            "miRequestQuillpost", "miRequestUpdate", "miBugsandquestions"}) {
    EXPECT_FALSE(window->Find(entry)->Enabled()) << entry;
  }
  Command("miBugsandquestions");  // reached all the same: no mail program starts
  EXPECT_EQ(Caption("StatusBar"), ServiceNotSetMessage());
}

// The reason is said in the language chosen since, once the menu is opened again.
TEST_F(MenusTest, TheReasonFollowsTheLanguage) {
  Start();
  Activate();
  std::filesystem::copy_file(ShippedFolder() / "English.lng", dir / "English.lng");
  Command("miLang1");
  SendMessageW(window->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window->SubmenuOf("miPlus")), 0);
  EXPECT_EQ(window->Find("miRequestVersion")->Hint(), "The address of this service is not set: section [Services] of settings.ini");
}

}  // namespace
}  // namespace qp
