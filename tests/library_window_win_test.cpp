// The library window under the real Win32 list view: the rows and their states, the newest
// selected, open, ask again, delete after the question; and the main window's entries.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "base/file_io.h"
#include "base/process.h"
#include "base/working_folder.h"
#include "main_window_fixture_win.h"
#include "organize/library.h"
#include "organize/library_window_win.h"
#include "test_support.h"
#include "ui/list_view_win.h"

namespace qp {
namespace {

// The letter's Date of a moment `ago` seconds back.
std::string DateAgo(std::int64_t ago) {
  // Subtracts ago seconds from now and formats the moment in UTC with a +0000 offset, in the form
  // of a mail Date header.
  const std::time_t at = std::time(nullptr) - ago;
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", std::gmtime(&at));
  return text;
}

class LibraryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list view class must be registered before the window creates its controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    InstallSystemServices();
    // With the working folder set to the temporary directory, Buttons.ini, sent.log and the
    // library all lie inside it.
    SetWorkingFolder(dir.Path());
    test::WriteAll(dir / "Buttons.ini", "[Button 3]\r\nName=Page\r\nService=w@example.org\r\n");
    // Oldest first, as the letters went: unanswered for two days, answered, in parts, just sent.
    const std::string log = FormatSentLetter({DateAgo(50 * 3600), "<1@q>", "w@example.org", "http://old.example/"}) +
                            FormatSentLetter({"Sun, 01 Mar 2026 10:00:00 +0000", "<2@q>", "w@example.org", "http://got.example/"}) +
                            FormatSentLetter({"Sun, 01 Mar 2026 11:00:00 +0000", "<3@q>", "w@example.org", "http://parts.example/"}) +
                            FormatSentLetter({DateAgo(2 * 3600 + 300), "<4@q>", "w@example.org", "http://new.example/"});
    test::WriteAll(dir / "sent.log", log);
    // Kept in this order, the got request takes folder 1 and the parts request takes folder 2.
    Keep("http://got.example/", "2026-03-01 10:30:00", "complete");
    Keep("http://parts.example/", "2026-03-01 11:30:00", "part 2 of 3 missing");
    // Callbacks stand in for sending, shell opening and fetching. Each one records what it was
    // asked, so the tests can check it.
    window = std::make_unique<TfmLibrary>(nullptr, TfmLibrary::Parts{.settings = settings,
                                                                     .send =
                                                                         [this](const std::string& request, int button) {
                                                                           sent = {request, button};
                                                                         },
                                                                     .shell_open =
                                                                         [this](const std::string& target) {
                                                                           opened = target;
                                                                           return true;
                                                                         },
                                                                     .fetch =
                                                                         [this] {
                                                                           ++fetches;
                                                                           // The fetch keeps a document for the request that
                                                                           // was still waiting, so the refreshed rows must show
                                                                           // it as received.
                                                                           Keep("http://new.example/", "2030-01-01 00:00:00", "complete");
                                                                         }});
    window->ShowWindow();
  }
  void TearDown() override {
    CancelWhenShown();
    window.reset();
  }
  void Keep(const std::string& request, const std::string& received, const std::string& state) {
    NewDocument d;
    d.entry = {.received = received, .request = request, .service = "w@example.org", .state = state};
    d.files = {{"page.html", "<p>x</p>"}};
    // Each document is kept through a fresh Library object, so the window must read the index from
    // disk to see it.
    ASSERT_TRUE(Library(dir / "library").Keep(d));
  }
  HWND List() { return window->ControlHwnd("lvLibrary"); }
  // Column 1 is the request, column 2 the service and column 3 the state text.
  std::string Cell(int row, int column) { return ui::ListView(List()).Text(row, column); }
  void Select(int row) { ui::ListView(List()).Select(row); }
  void Command(const std::string& name) {
    for (UINT i = 0; i < window->ComponentCount(); ++i) {
      // The command id is 1000 plus the component's position, so the name is searched to find that
      // position.
      if (window->ComponentAt(i).Name() == name) SendMessageW(window->Hwnd(), WM_COMMAND, MAKEWPARAM(1000 + i, 0), 0);
    }
  }

  test::TempDir dir;
  // With 24 hours set, the 50-hour-old letter shows as "нет ответа". The one sent 2 h 05 min ago
  // still shows as waiting.
  IniFile settings{"[Settings]\r\nReplyOverdue=24\r\n"};
  std::unique_ptr<TfmLibrary> window;
  std::pair<std::string, int> sent;
  std::string opened;
  int fetches = 0;
};

TEST_F(LibraryWindowTest, TheNewestRowIsSelectedAndFocusedAndEachStateShowsItsDetail) {
  // Rows come newest first, the reverse of the order in sent.log.
  ASSERT_EQ(ListView_GetItemCount(List()), 4);
  EXPECT_EQ(ui::ListView(List()).FirstSelected(), 0);
  EXPECT_EQ(GetFocus(), List());
  EXPECT_EQ(Cell(0, 1), "http://new.example/");
  EXPECT_EQ(Cell(0, 2), "w@example.org");
  // 2*3600+300 seconds shows as 2 hours and 05 minutes, with the minutes padded to two digits. 50
  // hours shows as 2 days 2 hours.
  EXPECT_EQ(Cell(0, 3), "ждёт ответа, 2 ч 05 мин");
  EXPECT_EQ(Cell(1, 3), "неполный: part 2 of 3 missing");
  // A received state shows the main file and its size, 8 bytes for "<p>x</p>".
  EXPECT_EQ(Cell(2, 3), "получен: page.html (8 Б)");
  EXPECT_EQ(Cell(3, 3), "нет ответа, 2 д 2 ч");
}

TEST_F(LibraryWindowTest, OpenTakesTheMainFileAndRequestAgainTheButtonOfTheService) {
  // Row 2 is the got request, whose document is in folder 1.
  Select(2);
  // Enter in the list arrives as an NM_RETURN notification from the control, built here by hand
  // with the list's id.
  NMHDR enter{List(), static_cast<UINT_PTR>(GetDlgCtrlID(List())), static_cast<UINT>(NM_RETURN)};
  SendMessageW(window->Hwnd(), WM_NOTIFY, enter.idFrom, reinterpret_cast<LPARAM>(&enter));
  EXPECT_EQ(opened, JoinPath((dir / "library" / "1").string(), "page.html"));
  Command("OpenFolder");
  EXPECT_EQ(opened, (dir / "library" / "1").string());
  Command("RequestAgain");
  // The request is resent through button 3, whose Service is the entry's service.
  EXPECT_EQ(sent, (std::pair<std::string, int>{"http://got.example/", 3}));
}

TEST_F(LibraryWindowTest, DeleteAnsweredYesRemovesTheFolderAndTheIndexLine) {
  Select(2);
  // "#32770" is the dialog class of the message box. The handler answers Yes once the box appears.
  WhenShown(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDYES, 0); });
  Command("DeleteDocuments");
  EXPECT_FALSE(std::filesystem::exists(dir / "library" / "1"));
  Library library(dir / "library");
  ASSERT_TRUE(library.Load());
  ASSERT_EQ(library.Entries().size(), 1u);
  EXPECT_EQ(library.Entries()[0].request, "http://parts.example/");
  // With its document gone, the got row falls back to the state of its letter, which reads as not
  // answered.
  EXPECT_EQ(Cell(2, 3).substr(0, std::string("нет ответа").size()), "нет ответа");
}

// F5 in the list fetches, and what came in shows at once.
TEST_F(LibraryWindowTest, F5FetchesAndTheRowsShowWhatCame) {
  // An F5 press in the list arrives as LVN_KEYDOWN, carrying the virtual key.
  NMLVKEYDOWN key{{List(), static_cast<UINT_PTR>(GetDlgCtrlID(List())), static_cast<UINT>(LVN_KEYDOWN)}, VK_F5, 0};
  SendMessageW(window->Hwnd(), WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(fetches, 1);
  // Row 0, the new request, now shows the document that the fetch kept, without any further
  // refresh.
  EXPECT_EQ(Cell(0, 3), "получен: page.html (8 Б)");
}

TEST_F(LibraryWindowTest, DeleteAnsweredNoKeepsEverything) {
  Select(2);
  WhenShown(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDNO, 0); });
  Command("DeleteDocuments");
  EXPECT_TRUE(std::filesystem::exists(dir / "library" / "1" / "page.html"));
  // Answering No leaves the folder and the row's state as they were.
  EXPECT_EQ(Cell(2, 3), "получен: page.html (8 Б)");
}

// Both the mailbox menu entry and the tray entry must show the library window, which is found by
// its title.
TEST_F(MainWindowTest, TheMailboxAndTrayEntriesOpenTheLibrary) {
  Start();
  for (const char* entry : {"miLibrary", "miLibrary2"}) {
    Command(entry);
    HWND library = FindWindowW(nullptr, L"Полученные страницы");
    ASSERT_TRUE(library) << entry;
    EXPECT_TRUE(IsWindowVisible(library));
    // Hiding the window again lets the next entry prove that it shows the window on its own.
    ShowWindow(library, SW_HIDE);
  }
}

}  // namespace
}  // namespace qp
