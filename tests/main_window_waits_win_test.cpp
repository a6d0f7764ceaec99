// The main window's waits: every command that opens a modal window or waits is registered
// as modal, and an exit or an end of session asked for inside one follows once it returns.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture_win.h"
#include "test_support.h"
#include "ui/message_loop_win.h"

namespace qp {
namespace {

// The saved state's start counter: written by an exit, never by an end of session.
bool StateSaved(const test::TempDir& dir) { return test::ReadAll(dir / "settings.ini").find("\r\nC1=1\r\n") != std::string::npos; }

std::vector<std::string> CommandNames(TfmMain& window, bool modal) {
  std::vector<std::string> names;
  for (const auto& [name, is_modal] : window.CommandTable().Listing()) {
    if (is_modal == modal) names.push_back(name);
  }
  return names;
}

// How a test asks the program to end from inside a wait.
struct Ending {
  const char* what;
  UINT message;
  bool saves;
};
constexpr Ending kEndings[] = {{"the close box", WM_CLOSE, true}, {"the end of the session", WM_QUERYENDSESSION, false}};

class WaitsTest : public MainWindowTest {
 protected:
  void Restart() {
    if (window && window->Hwnd()) DestroyWindow(window->Hwnd());
    window.reset();
    Drain();
    test::WriteAll(dir / "settings.ini", "[Emails]\r\nEM1=one@example.org\r\nActive=1\r\n");
    Start();
    Activate();
  }
  static void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
  }
};

// In place of each modal command's own wait, the program is asked to end: it stays until
// the command returns, then ends as that way of ending does.
TEST_F(WaitsTest, AnEndingAskedForInsideAnyModalCommandFollowsOnceItReturns) {
  Restart();
  const std::vector<std::string> modal = CommandNames(*window, true);
  ASSERT_GT(modal.size(), 40u);
  for (const std::string& name : modal) {
    for (const Ending& ending : kEndings) {
      Restart();
      HWND main = window->Hwnd();
      bool stayed = false;
      window->CommandTable().ReplaceModalHandlers([&](const std::string&) {
        SendMessageW(main, ending.message, 0, 0);
        stayed = IsWindow(main) != FALSE;
      });
      Command(name);
      EXPECT_TRUE(stayed) << name << ": " << ending.what << " did not wait for the command";
      EXPECT_FALSE(IsWindow(main)) << name << ": " << ending.what << " was lost";
      EXPECT_EQ(StateSaved(dir), ending.saves) << name << ": " << ending.what;
    }
  }
}

// A message loop entered while a command runs: the hook sees every message a loop takes.
struct LoopWatch {
  std::string running;  // the command running now, "" between commands
  std::set<std::string> entered;
  HWND main = nullptr;
  int nudges = 0;
};
LoopWatch& Watch() {
  static LoopWatch watch;
  return watch;
}
LRESULT CALLBACK WatchLoops(int code, WPARAM wparam, LPARAM lparam) {
  LoopWatch& watch = Watch();
  if (code == HC_ACTION && !watch.running.empty()) {
    watch.entered.insert(watch.running);
    // Whatever the command shows is closed, so that the walk goes on; a few more messages
    // keep a loop turning until its window is there to close.
    ui::EndModalRuns();
    if (watch.nudges-- > 0) PostMessageW(watch.main, WM_NULL, 0, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Runs each command for real, a message waiting in the queue: a command that takes it
// entered a message loop (a box, a dialog, a menu, a pumping wait).
std::set<std::string> CommandsThatEnterALoop(const std::vector<std::string>& names, const std::function<TfmMain&()>& live_window,
                                             const std::function<void(const std::string&)>& command) {
  Watch() = {};
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, WatchLoops, nullptr, GetCurrentThreadId());
  for (const std::string& name : names) {
    Watch().main = live_window().Hwnd();
    Watch().nudges = 50;
    PostMessageW(Watch().main, WM_NULL, 0, 0);
    Watch().running = name;
    command(name);
    Watch().running.clear();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);  // paints too, or they come again
  }
  UnhookWindowsHookEx(hook);
  return Watch().entered;
}

TEST_F(WaitsTest, EveryCommandThatEntersAMessageLoopIsRegisteredAsModal) {
  Restart();
  auto live = [this]() -> TfmMain& {
    if (!window || !IsWindow(window->Hwnd())) Restart();  // an exit ended the last one
    return *window;
  };
  auto run = [this](const std::string& name) { Command(name); };
  // The watch itself: commands known to open a box, a dialog or a menu here are seen.
  const std::vector<std::string> known = {"miAbout", "miClearHistory", "miCounterSet", "miProgramSettings", "lbFavorites", "miRQ3"};
  EXPECT_EQ(CommandsThatEnterALoop(known, live, run), std::set<std::string>(known.begin(), known.end()));
  const std::set<std::string> entered = CommandsThatEnterALoop(CommandNames(live(), false), live, run);
  std::string unmarked;
  for (const std::string& name : entered) unmarked += " " + name;
  EXPECT_TRUE(entered.empty()) << "not registered as modal:" << unmarked;
}

// The modal windows themselves close, as cancelled, when the program is asked to end while
// they are up; the exit follows and saves.
TEST_F(WaitsTest, AnExitWhileAModalWindowIsUpClosesItAndTheProgramSaves) {
  const std::pair<const char*, const wchar_t*> kShown[] = {
      {"miProgramSettings", L"TfmOptions"},  {"miAbout", L"TfmAbout"},  {"miCounterSet", L"#32770"},
      {"miClearHistory", L"#32770"},         {"miRQ3", L"TfmButton"},   {"miWizardRun", L"TfmWizard"},
      {"miRequestList", L"TfmRequestList2"}, {"lbFavorites", L"#32768"}};
  for (const auto& [name, cls] : kShown) {
    Restart();
    HWND main = window->Hwnd();
    bool shown = false;
    WhenShown(cls, [&](HWND) {
      shown = true;
      PostMessageW(main, WM_CLOSE, 0, 0);
    });
    Command(name);
    EXPECT_TRUE(shown) << name;
    EXPECT_FALSE(IsWindow(main)) << name;
    EXPECT_TRUE(StateSaved(dir)) << name;
  }
}

}  // namespace
}  // namespace qp
