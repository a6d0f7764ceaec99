// The button editor in the running main window: opened for a button from its menu or the
// main menu, saved into "Buttons.ini" without touching anything else, the builders' results,
// and the captions the main window shows afterwards.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "base/file_io.h"
#include "dialogs/button_editor_win.h"
#include "main_window_fixture_win.h"
#include "test_support.h"
#include "ui/text_win.h"

namespace qp {
namespace {

// The starting Buttons.ini for every test: a byte-order mark, a hand comment, button 3 with a
// one-line body, and button 4 with no body section. Tests compare whole files against it to show
// that bytes outside the edited button stay as they were.
const char kButtonsFile[] =
    "\xEF\xBB\xBF; hand-kept\r\n"
    "[Button 3]\r\nName=Page\r\nComment=Get a page\r\nService=www4mail@example.net\r\n\r\n"
    "[body 3]\r\nCount=0\r\n0=send %request%\r\n\r\n"
    "[Button 4]\r\nName=Другая\r\n";

// Each test starts the main window over a directory holding that file, opens the editor from a
// menu entry, and drives the editor's controls by name through the helpers below.
class ButtonEditorTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The file is written after the base SetUp and before any Start. Tests that need other content
    // overwrite it before calling Start.
    test::WriteAll(dir / "Buttons.ini", kButtonsFile);
  }
  // Opens the editor by the entry and runs step in it; the step ends it by its buttons.
  void InEditor(const std::string& entry, const std::function<void(TfmButton&)>& step) {
    // ran is set only inside the shown-window handler, so a command that never opens the editor
    // fails the check below.
    bool ran = false;
    WhenShown(L"TfmButton", [&](HWND hwnd) {
      auto* editor = dynamic_cast<TfmButton*>(ui::Window::FromHwnd(hwnd));
      ASSERT_NE(editor, nullptr);
      ran = true;
      step(*editor);
      // A step that saved or cancelled has already hidden the editor. One that left it open, such
      // as after a refused save, gets it closed here so Command can return.
      if (IsWindowVisible(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    // The handler is registered before this call so it is in place when the editor appears.
    Command(entry);
    EXPECT_TRUE(ran) << "the editor did not show";
  }
  // Runs step in the builder the editor's button opens.
  static void InBuilder(TfmButton& editor, const char* button, const std::function<void(HWND)>& step) {
    // Uses the same close-if-still-visible pattern as InEditor, so a builder step that pressed no
    // closing button still lets the click return.
    WhenShown(L"TfmConstructor", [step](HWND hwnd) {
      step(hwnd);
      if (IsWindowVisible(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    // The tests read the editor's fields right after this returns, so the builder must have run
    // and ended inside the sent click.
    SendMessageW(editor.ControlHwnd(button), BM_CLICK, 0, 0);
  }
  static HWND Child(HWND builder, const char* name) { return ui::Window::FromHwnd(builder)->ControlHwnd(name); }
  static void Type(TfmButton& editor, const char* name, const std::string& text) { ui::SetText(editor.ControlHwnd(name), text); }
  static std::string Text(TfmButton& editor, const char* name) { return ui::GetText(editor.ControlHwnd(name)); }
  static void Press(TfmButton& editor, const char* name) { SendMessageW(editor.ControlHwnd(name), BM_CLICK, 0, 0); }
  // Reads the raw bytes, so comparisons include the byte-order mark and every line end.
  std::string Buttons() { return test::ReadAll(dir / "Buttons.ini"); }
};

TEST_F(ButtonEditorTest, SavingWritesThatButtonOnlyAndTheWindowShowsTheNewCaption) {
  // Its addresses fill the service list, while the field keeps the stored service address as its
  // text.
  test::WriteAll(dir / "www4mail.ini", "a@example.org\r\nb@example.org\r\n");
  Start();
  Activate();
  std::vector<std::string> mailboxes, services;
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    EXPECT_EQ(Text(editor, "edName"), "Page");
    EXPECT_EQ(Text(editor, "bbExample"), "Page");
    EXPECT_EQ(Text(editor, "cbService"), "www4mail@example.net") << "the list does not replace the stored address";
    EXPECT_EQ(Text(editor, "mmBody"), "send %request%");
    EXPECT_EQ(Text(editor, "cbMailBoxSelected"), "Выбор в меню");
    mailboxes = editor.Get("cbMailBoxSelected").Lines();
    services = editor.Get("cbService").Lines();
    Type(editor, "edName", "Text");
    EXPECT_EQ(Text(editor, "bbExample"), "Text");
    Type(editor, "mmBody", "send text %request%\r\nquit");
    Press(editor, "bbSave");
  });
  // This test writes no mailbox profiles, so profiles 1 and 5 come from the fixture's settings.
  EXPECT_EQ(mailboxes, (std::vector<std::string>{"Selected", "1 : one@example.org", "5 : five@example.org"}));
  EXPECT_EQ(services, (std::vector<std::string>{"a@example.org", "b@example.org"}));
  // Only button 3's section changes: Name is set in place, and Subject, Mailbox and MultiRequest
  // are added after the existing keys. The two-line body saves as Count=1, the last index. The
  // mark, the comment and button 4 keep every byte.
  EXPECT_EQ(Buttons(),
            "\xEF\xBB\xBF; hand-kept\r\n"
            "[Button 3]\r\nName=Text\r\nComment=Get a page\r\nService=www4mail@example.net\r\n"
            "Subject=\r\nMailbox=Выбор в меню\r\nMultiRequest=0\r\n\r\n"
            "[body 3]\r\nCount=1\r\n0=send text %request%\r\n1=quit\r\n\r\n"
            "[Button 4]\r\nName=Другая\r\n");
  // After the save the main window shows the new name on both the toolbar button and the numbered
  // menu entry.
  EXPECT_EQ(Caption("bb3"), "Text");
  EXPECT_EQ(Caption(fmMain::Numbered(fmMain::miRQ, 3)), "Text");
}

// An emptied body is one empty line, a body ending in an empty line keeps it, and Enter in a
// field saves as "Сохранить изменения и выйти" does; in the body it starts a new line.
TEST_F(ButtonEditorTest, TheBodyIsSavedAsShownAndEnterSaves) {
  Start();
  Activate();
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    Type(editor, "mmBody", "");
    Press(editor, "bbSave");
  });
  // A cleared memo saves as one empty line, Count=0 with an empty 0=, and not as Count=-1, which
  // reads back as no lines.
  EXPECT_NE(Buttons().find("[body 3]\r\nCount=0\r\n0=\r\n"), std::string::npos) << Buttons();
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    // The trailing line end makes two lines, the second empty, so the save below gives Count=1 and
    // an empty 1=.
    Type(editor, "mmBody", "send %request%\r\n");
    MSG in_body{editor.ControlHwnd("mmBody"), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // PreTranslate returning false leaves Enter to the memo, where it starts a new line, and the
    // editor stays open.
    EXPECT_FALSE(ui::Window::PreTranslate(in_body));
    EXPECT_TRUE(IsWindowVisible(editor.Hwnd()));
    MSG in_name{editor.ControlHwnd("edName"), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // In a single-line field Enter is taken and saves and closes the editor, as the save button
    // does.
    EXPECT_TRUE(ui::Window::PreTranslate(in_name));
    EXPECT_FALSE(IsWindowVisible(editor.Hwnd()));
  });
  EXPECT_NE(Buttons().find("[body 3]\r\nCount=1\r\n0=send %request%\r\n1=\r\n"), std::string::npos) << Buttons();
}

TEST_F(ButtonEditorTest, LeavingWritesNothingAndTheSearchButtonHasNumber22) {
  Start();
  Activate();
  // Number 22 is a search button with no sections in the file yet.
  InEditor(fmMain::Numbered(fmMain::miRQ, 22), [&](TfmButton& editor) {
    Type(editor, "edName", "Changed");
    Press(editor, "bbCancel");
  });
  // Cancelling leaves the file identical, byte-order mark included.
  EXPECT_EQ(Buttons(), kButtonsFile);
  InEditor(fmMain::Numbered(fmMain::miRQ, 22), [&](TfmButton& editor) {
    // The second opening shows the empty name of a button without sections, not the name typed
    // before the cancel.
    EXPECT_EQ(Text(editor, "edName"), "") << "nothing of the left edit stays";
    Type(editor, "edName", "Поиск");
    Press(editor, "bbSave");
  });
  EXPECT_NE(Buttons().find("[Button 22]\r\nName=Поиск\r\n"), std::string::npos);
  // The new sections go after all the old content, so the old file stays the prefix.
  EXPECT_EQ(Buttons().find(kButtonsFile), 0u);
}

// A template element goes in at the caret, inside the line that holds it.
TEST_F(ButtonEditorTest, TemplateElementsGoInAtTheCaret) {
  Start();
  Activate();
  std::string body;
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    HWND memo = editor.ControlHwnd("mmBody");
    // Places the caret between "send " (five characters) and "%request%".
    SendMessageW(memo, EM_SETSEL, 5, 5);  // "send |%request%"
    Press(editor, "bbPass");
    body = Text(editor, "mmBody");
    Press(editor, "bbCancel");
  });
  EXPECT_EQ(body, "send %password%%request%");
}

// The builders' list files are written before Start.
TEST_F(ButtonEditorTest, TheBuildersFillTheEditorsFieldsUntilItIsSaved) {
  test::WriteAll(dir / "www2mail.ini", "w2m@example.org\r\n");
  test::WriteAll(dir / "commands.ini", "GET\r\nSEND\r\n");
  test::WriteAll(dir / "attr.ini", "\r\nNOIMAGES\r\n");
  test::WriteAll(dir / "recent.cfg", "http://example.com/fixed\r\n");
  test::WriteAll(dir / "ftp2mail.ini", "ftp@example.org\r\n");
  Start();
  Activate();
  std::string subject, body, service, ftp_body, ftp_service;
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    InBuilder(editor, "bbWWW2MAIL", [](HWND builder) {
      // cbReqConst picks the fixed address from recent.cfg. "GET", that address and an empty text,
      // joined by spaces, give the subject with its trailing blank checked below.
      SendMessageW(Child(builder, "cbReqConst"), BM_CLICK, 0, 0);
      SendMessageW(Child(builder, "bbW2Msave"), BM_CLICK, 0, 0);
    });
    subject = Text(editor, "cbSubject");
    body = Text(editor, "mmBody");
    service = Text(editor, "cbService");
    InBuilder(editor, "bbFTP2MAIL", [](HWND builder) { SendMessageW(Child(builder, "bbSave2"), BM_CLICK, 0, 0); });
    ftp_body = Text(editor, "mmBody");
    ftp_service = Text(editor, "cbService");
    Press(editor, "bbCancel");
  });
  EXPECT_EQ(subject, "GET http://example.com/fixed ");
  // After the WWW builder the body memo is empty and the request sits in the subject.
  EXPECT_EQ(body, "");
  EXPECT_EQ(service, "w2m@example.org");
  // With no choice changed, the FTP builder gives its default eight-line body, joined by CRLF in
  // the memo.
  EXPECT_EQ(ftp_body, "open %host%\r\ncd %dir%\r\nmode binary\r\ncompress\r\nmime\r\nsize 500K\r\nget %filename%\r\nquit");
  EXPECT_EQ(ftp_service, "ftp@example.org");
  // Both builders' results reach only the editor's fields, so cancelling leaves the file as SetUp
  // wrote it.
  EXPECT_EQ(Buttons(), kButtonsFile) << "a builder writes nothing itself";
}

// A file read only in part (here: beyond the read limit), saved over, would lose the rest.
TEST_F(ButtonEditorTest, AButtonsFileThatCannotBeReadWholeIsNotSavedOverAndTheUserIsTold) {
  // A comment line of kMaxReadBytes characters pushes button 5 past the read limit, so the file
  // cannot be read whole.
  const std::string whole = std::string(kButtonsFile) + "\r\n; " + std::string(kMaxReadBytes, 'x') + "\r\n[Button 5]\r\nName=Last\r\n";
  test::WriteAll(dir / "Buttons.ini", whole);
  Start();
  Activate();
  std::string said;
  bool closed = false;
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    Type(editor, "edName", "Text");
    // The message box has the standard dialog class. Its text is kept, and it is dismissed with OK
    // so the save click can return.
    WhenShown(L"#32770", [&](HWND box) {
      said = BoxText(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Press(editor, "bbSave");
    // This is checked right after the refused save: the editor must still be visible so the edit
    // can be saved later.
    closed = !IsWindowVisible(editor.Hwnd());
    Press(editor, "bbCancel");
  });
  EXPECT_TRUE(Buttons() == whole) << "the file was saved over";
  EXPECT_NE(said.find("Buttons.ini"), std::string::npos) << said;
  EXPECT_FALSE(closed) << "the edit stays open to be saved later";
}

// Without its list files a builder does not open: it names the missing file.
TEST_F(ButtonEditorTest, ABuilderWithoutItsListSaysWhichFileIsMissing) {
  Start();
  Activate();
  std::string said;
  bool opened = false;
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    WhenShown(L"#32770", [&](HWND box) {
      said = BoxText(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(editor.ControlHwnd("bbFTP2MAIL"), BM_CLICK, 0, 0);
    // By the time the click returns, the message box has been dismissed and no builder window
    // exists.
    opened = FindWindowW(L"TfmConstructor", nullptr) != nullptr;
    Press(editor, "bbCancel");
  });
  EXPECT_NE(said.find("ftp2mail.ini"), std::string::npos) << said;
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

// A file kept in the code page stays in it, every other byte as it was.
TEST_F(ButtonEditorTest, AFileInTheCodePageStaysInIt) {
  // The name is stored as single-byte code page text without a byte-order mark, so saving must
  // keep those bytes and add no mark.
  const std::string cp1251 = "[Button 4]\r\nName=\xC4\xF0\xF3\xE3\xE0\xFF\r\n[Button 3]\r\nName=Page\r\n";  // "Другая"
  test::WriteAll(dir / "Buttons.ini", cp1251);
  Start();
  Activate();
  InEditor(fmMain::Numbered(fmMain::miRQ, 3), [&](TfmButton& editor) {
    Type(editor, "edName", "Text page");
    Press(editor, "bbSave");
  });
  const std::string saved = Buttons();
  // Button 4's bytes are unchanged and button 3's new name is written in place, so the file still
  // starts with button 4.
  EXPECT_EQ(saved.rfind("[Button 4]\r\nName=\xC4\xF0\xF3\xE3\xE0\xFF\r\n[Button 3]\r\nName=Text page\r\n", 0), 0u) << saved;
  EXPECT_EQ(saved.find("\xEF\xBB\xBF"), std::string::npos) << "no byte-order mark put in front";
}

}  // namespace
}  // namespace qp
