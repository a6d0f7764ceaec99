// Table-built windows under the real Win32 API: creation, lookup by name, texts,
// menus and translation.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "base/ini_file.h"
#include "base/process.h"
#include "lang/dialog_win.h"
#include "lang/language.h"
#include "ui/text_win.h"
#include "ui/window_win.h"

namespace qp {
namespace {

using ui::Kind;

// The same table serves the fixture and the dialog test. Its order is the component order,
// lbInside's bounds are relative to gbGroup, and miHidden is invisible, so the File submenu shows
// three of its four children.
ui::FormDef TestForm() {
  return ui::FormDef{.name = "fmProbe",
                     .title = "Проба",
                     .client_width = 300,
                     .client_height = 200,
                     .controls = {
                         {.name = "gbGroup", .kind = Kind::GroupBox, .caption = "Группа", .bounds = {10, 10, 200, 100}},
                         {.name = "lbInside",
                          .kind = Kind::Label,
                          .parent = "gbGroup",
                          .caption = "Метка",
                          .hint = "Подсказка",
                          .bounds = {5, 15, 80, 15}},
                         {.name = "mmNotes", .kind = Kind::Memo, .bounds = {10, 120, 100, 50}, .items = {"один", "два", "три"}},
                         {.name = "cbLine", .kind = Kind::ComboBox, .bounds = {120, 120, 100, 23}, .items = {"а", "б"}},
                         {.name = "cbTick", .kind = Kind::CheckBox, .caption = "Флажок", .bounds = {230, 120, 60, 20}, .checked = true},
                         {.name = "StatusBar", .kind = Kind::StatusBar, .bounds = {0, 180, 150, 20}},
                         {.name = "pbWork", .kind = Kind::ProgressBar, .bounds = {150, 180, 150, 20}},
                         {.name = "miFile", .kind = Kind::Menu, .caption = "&Файл"},
                         {.name = "miOne",
                          .kind = Kind::MenuItem,
                          .parent = "miFile",
                          .caption = "Один",
                          .shortcut = ui::Ctrl(ui::kKeyF1),
                          .radio = true,
                          .checked = true},
                         {.name = "miHidden", .kind = Kind::MenuItem, .parent = "miFile", .caption = "Скрыт", .visible = false},
                         {.name = "miSep", .kind = Kind::Separator, .parent = "miFile"},
                         {.name = "miTwo", .kind = Kind::MenuItem, .parent = "miFile", .caption = "Два"},
                         {.name = "PopupMenu1", .kind = Kind::PopupMenu},
                         {.name = "miTray", .kind = Kind::MenuItem, .parent = "PopupMenu1", .caption = "Лоток"},
                     }};
}

// Binds the three menu items to handlers that record which one ran, and counts OnCreate calls.
class ProbeWindow : public ui::Window {
 public:
  ProbeWindow() : Window(TestForm()) {
    // Each entry is a string literal, so the captured pointer stays valid for as long as the
    // window lives.
    for (const char* entry : {"miOne", "miTwo", "miTray"}) Commands().On(entry, [this, entry] { last_command = entry; });
  }
  std::string last_command;
  int creates = 0;

 protected:
  void OnCreate() override { ++creates; }
};

class WindowTest : public ::testing::Test {
 protected:
  // Common control classes are registered before Create so the status bar and progress bar in the
  // table can be made; gtest builds a new fixture, and so a new window, for each test.
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window.Create(nullptr, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 10, 10));
  }
  ProbeWindow window;
};

TEST_F(WindowTest, ComponentsAreFoundByNameInDeclarationOrder) {
  // OnCreate ran exactly once during Create. The count equals the whole table, so menus,
  // separators and the hidden item count as components too.
  EXPECT_EQ(window.creates, 1);
  EXPECT_EQ(window.ComponentCount(), TestForm().controls.size());
  EXPECT_EQ(window.ComponentAt(0).Name(), "gbGroup");
  EXPECT_EQ(window.ComponentAt(2).Name(), "mmNotes");
  EXPECT_EQ(window.Find("nothing"), nullptr);
  EXPECT_EQ(window.Title(), "Проба");
  RECT client;
  GetClientRect(window.Hwnd(), &client);
  // The client area, not the outer window, matches the table's 300 by 200.
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
}

TEST_F(WindowTest, ControlsInsideAGroupAreplacedRelativeToItButOwnedByTheWindow) {
  HWND label = window.ControlHwnd("lbInside");
  ASSERT_NE(label, nullptr);
  // The label is a child of the window, not of the group box, yet it sits at the group's origin
  // plus its own offset: 10 + 5 = 15 across and 10 + 15 = 25 down.
  EXPECT_EQ(GetParent(label), window.Hwnd());
  RECT r;
  GetWindowRect(label, &r);
  // Converts both corners of the screen rectangle into the window's client coordinates.
  MapWindowPoints(nullptr, window.Hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 25);
}

TEST_F(WindowTest, CaptionsHintsAndLinesGoToTheRealControls) {
  ui::Component& label = *window.Find("lbInside");
  label.SetCaption("Label");
  EXPECT_EQ(ui::GetText(window.ControlHwnd("lbInside")), "Label");
  EXPECT_EQ(label.Hint(), "Подсказка");
  EXPECT_EQ(window.Find("mmNotes")->Lines(), (std::vector<std::string>{"один", "два", "три"}));
  EXPECT_EQ(window.Find("cbLine")->Lines(), (std::vector<std::string>{"а", "б"}));
  EXPECT_TRUE(window.Find("cbTick")->Checked());
  // A status bar's caption is also read back through its component.
  window.Find("StatusBar")->SetCaption("Готово");
  EXPECT_EQ(window.Find("StatusBar")->Caption(), "Готово");
}

TEST_F(WindowTest, AComboBoxsListChoiceAndLimitGoThroughItsComponent) {
  ui::Component& combo = window.Get("cbLine");
  HWND hwnd = window.ControlHwnd("cbLine");
  // Nothing is chosen at first. Replacing the items keeps the text already typed in the edit part,
  // and choosing index 2 puts "z" there.
  EXPECT_EQ(combo.ItemIndex(), -1);
  ui::SetText(hwnd, "набрано");
  combo.SetItems({"x", "y", "z"});
  EXPECT_EQ(combo.Lines(), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(ui::GetText(hwnd), "набрано");
  combo.SetItemIndex(2);
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(ui::GetText(hwnd), "z");
  EXPECT_FALSE(combo.DroppedDown());

  combo.SetMaxLength(3);
  ui::SetText(hwnd, "");
  // The combo's edit child gets the typed keys; with a limit of 3, only the first three of the six
  // characters stay.
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(hwnd, &info));
  for (wchar_t key : std::wstring(L"abcdef")) SendMessageW(info.hwndItem, WM_CHAR, key, 0);
  EXPECT_EQ(ui::GetText(hwnd), "abc");
}

// Positions count UTF-16 units, as the controls do: Cyrillic letters are one each.
TEST_F(WindowTest, SelectionsAreReadSetAndTypedOverInMemosAndComboBoxes) {
  ui::Component& memo = window.Get("mmNotes");
  // In "один", positions 2 to 4 cover the last two letters; three letters typed over them give
  // "одЖЖЖ", with the caret after them at 2 + 3 = 5.
  memo.SetSelection({2, 4});
  EXPECT_EQ(memo.GetSelection().start, 2);
  EXPECT_EQ(memo.GetSelection().end, 4);
  memo.ReplaceSelection("ЖЖЖ");
  EXPECT_EQ(memo.Lines().front(), "одЖЖЖ");
  EXPECT_EQ(memo.GetSelection().start, 5);
  EXPECT_EQ(memo.GetSelection().end, 5);

  ui::Component& combo = window.Get("cbLine");
  ui::SetText(window.ControlHwnd("cbLine"), "строка");
  combo.SetSelection({1, 3});
  EXPECT_EQ(combo.GetSelection().start, 1);
  EXPECT_EQ(combo.GetSelection().end, 3);
}

TEST_F(WindowTest, AProgressBarStepsWithinItsRange) {
  ui::Component& bar = window.Get("pbWork");
  // A step adds 5, so 30 becomes 35, and a position past 50 is held at 50.
  bar.SetRange(50, 5);
  bar.SetPosition(30);
  bar.Step();
  EXPECT_EQ(bar.Position(), 35);
  bar.SetPosition(80);
  EXPECT_EQ(bar.Position(), 50);
}

TEST_F(WindowTest, MenuEntriesCarryShortcutsChecksAndHiddenEntriesAreLeftOut) {
  HMENU file = window.SubmenuOf("miFile");
  ASSERT_NE(file, nullptr);
  // Position 0 is Один, 1 is the separator and 2 is Два; the shortcut text follows the caption
  // after a tab and survives a caption change.
  EXPECT_EQ(GetMenuItemCount(file), 3);  // Один, separator, Два
  wchar_t text[64] = {};
  GetMenuStringW(file, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(ui::Narrow(text), "Один\tCtrl+F1");
  ui::Component& one = *window.Find("miOne");
  EXPECT_EQ(one.Caption(), "Один");
  EXPECT_TRUE(one.Checked());
  one.SetChecked(false);
  EXPECT_FALSE(one.Checked());
  one.SetCaption("One");
  GetMenuStringW(file, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(ui::Narrow(text), "One\tCtrl+F1");
  ui::Component& two = *window.Find("miTwo");
  two.SetEnabled(false);
  EXPECT_FALSE(two.Enabled());
  // Disabling miTwo greys the entry at position 2 of the real menu.
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_NE(window.SubmenuOf("PopupMenu1"), nullptr);
}

TEST_F(WindowTest, MenuCommandsReachTheHandlerByName) {
  HMENU file = window.SubmenuOf("miFile");
  // A WM_COMMAND carrying the menu id at position 2 is routed to the handler bound to "miTwo".
  SendMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(file, 2), 0), 0);
  EXPECT_EQ(window.last_command, "miTwo");
}

TEST_F(WindowTest, TranslationAppliesToTheLiveWindowAndKeepsTypedText) {
  HWND combo = window.ControlHwnd("cbLine");
  ui::SetText(combo, "typed");
  // Keys take the form form.component.Property in the form's section. The empty lines[1] blanks
  // the second memo line, lines and items not named keep their text, and the combo's typed text is
  // left as it was.
  IniFile file(
      "[fmProbe]\r\nfmProbe.Caption=Probe\r\nfmProbe.miFile.Caption=&File\r\nfmProbe.mmNotes.lines[0]=one\r\n"
      "fmProbe.mmNotes.lines[1]=\r\nfmProbe.cbLine.items[1]=b\r\nfmProbe.gbGroup.Caption=Group\r\n");
  TranslateWindow(window, file);
  EXPECT_EQ(window.Title(), "Probe");
  EXPECT_EQ(window.Find("miFile")->Caption(), "&File");
  EXPECT_EQ(ui::GetText(window.ControlHwnd("gbGroup")), "Group");
  EXPECT_EQ(window.Find("mmNotes")->Lines(), (std::vector<std::string>{"one", "", "три"}));
  EXPECT_EQ(window.Find("cbLine")->Lines(), (std::vector<std::string>{"а", "b"}));
  EXPECT_EQ(ui::GetText(combo), "typed");
}

// A row of labels is made fitted as one: a long text pushes the label after it along, on a
// page as anywhere else.
class LabelRowTest : public ::testing::TestWithParam<bool> {};

TEST_P(LabelRowTest, ALongTextMovesTheNextLabelOfItsRow) {
  // With on_page set, the two labels sit on a tab sheet of a page control, so the fitting must
  // also reach controls below a page.
  const bool on_page = GetParam();
  ui::FormDef form{.name = "fmRow", .title = "Ряд", .client_width = 400, .client_height = 200, .controls = {}};
  std::string parent;
  if (on_page) {
    form.controls.push_back({.name = "pcPages", .kind = Kind::PageControl, .bounds = {0, 0, 400, 200}});
    form.controls.push_back(
        {.name = "tsFirst", .kind = Kind::TabSheet, .parent = "pcPages", .caption = "Первая", .bounds = {4, 26, 392, 170}});
    parent = "tsFirst";
  }
  // At 40 wide, lbLong is far too narrow for its caption, and lbNext starts 10 after its right
  // edge.
  form.controls.push_back(
      {.name = "lbLong", .kind = Kind::Label, .parent = parent, .caption = "Очень длинный текст первой метки", .bounds = {10, 30, 40, 15}});
  form.controls.push_back({.name = "lbNext", .kind = Kind::Label, .parent = parent, .caption = "Вторая", .bounds = {60, 30, 60, 15}});
  // The tab classes are needed for the page control.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  ui::Window window(form);
  ASSERT_TRUE(window.Create(nullptr, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 10, 10));
  HWND first = window.ControlHwnd("lbLong");
  HDC dc = GetDC(first);
  // The text is measured in the window's own font, which is selected into the label's DC and put
  // back before the DC is released.
  HGDIOBJ old = SelectObject(dc, window.Font());
  const std::wstring text = ui::Widen(ui::GetText(first));
  SIZE needed{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
  SelectObject(dc, old);
  ReleaseDC(first, dc);
  RECT a{}, b{};
  GetWindowRect(first, &a);
  GetWindowRect(window.ControlHwnd("lbNext"), &b);
  // The label has grown to hold its text, and the next label has moved past where that text ends.
  EXPECT_GE(a.right - a.left, needed.cx);
  EXPECT_GT(b.left, a.left + needed.cx);
}

// Runs once with the labels on the form and once on a page.
INSTANTIATE_TEST_SUITE_P(OnAPageOrNot, LabelRowTest, ::testing::Bool());

TEST(DialogTest, ShowsInTheCurrentLanguageAndAskedToCloseHides) {
  // The language is set before the dialog exists. The translation applies when the dialog is
  // shown, not when it is created, so the table's title is seen until then.
  SetCurrentLanguage(0, std::make_unique<IniFile>("[fmProbe]\r\nfmProbe.Caption=Probe\r\n"));
  struct ProbeDialog : Dialog {
    ProbeDialog() : Dialog(TestForm()) {}
  } dialog;
  ASSERT_TRUE(dialog.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 10, 10));
  EXPECT_EQ(dialog.Title(), "Проба");
  ShowWindow(dialog.Hwnd(), SW_SHOW);
  EXPECT_EQ(dialog.Title(), "Probe");
  // WM_CLOSE only hides the dialog; its handle stays valid, so its controls can still be read.
  SendMessageW(dialog.Hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(dialog.Hwnd()));
  EXPECT_NE(dialog.Hwnd(), nullptr);  // hidden, still there to be read
}

}  // namespace
}  // namespace qp
