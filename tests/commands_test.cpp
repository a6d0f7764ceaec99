// Command tables, lookups that must not miss, and switches shown by two menu entries: a
// name the window does not declare fails at once instead of reading as "off"; modal
// commands as waits that keep an ending asked for meanwhile.
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.h"
#include "ui/commands.h"
#include "ui/menu_switch.h"

namespace qp {
namespace {

using ui::Kind;

ui::FormDef Menus() {
  ui::FormDef def{.name = "fmProbe"};
  for (const char* name : {"miOn", "miOnTwin", "bb1", "bb2", "bb3", "cbLine"})
    def.controls.push_back({.name = name, .kind = Kind::MenuItem});
  return def;
}

TEST(Commands, EachComponentRunsItsOwnHandlerWithTheNotificationCode) {
  test::MemoryForm form(Menus());
  std::vector<std::string> ran;
  ui::Commands commands;
  commands.On("miOn", [&] { ran.push_back("miOn"); })
      .OnNotify("cbLine", [&](int code) { ran.push_back("cbLine " + std::to_string(code)); })
      .OnEach("bb", 1, 3, [&](int n, int code) { ran.push_back("bb" + std::to_string(n) + " " + std::to_string(code)); });
  commands.Bind(form);
  EXPECT_TRUE(commands.Run(0, 1));
  EXPECT_FALSE(commands.Run(1, 0));  // miOnTwin has no handler
  EXPECT_TRUE(commands.Run(3, 0));
  EXPECT_TRUE(commands.Run(5, 5));
  EXPECT_FALSE(commands.Run(99, 0));
  EXPECT_EQ(ran, (std::vector<std::string>{"miOn", "bb2 0", "cbLine 5"}));
}

TEST(Commands, ANameTheWindowDoesNotDeclareOrTwoHandlersForOneNameFailWhenBound) {
  test::MemoryForm form(Menus());
  ui::Commands misspelt;
  misspelt.On("miPopUps", [] {});
  EXPECT_THROW(misspelt.Bind(form), std::logic_error);
  ui::Commands beyond;
  beyond.OnEach("bb", 1, 4, [](int, int) {});
  EXPECT_THROW(beyond.Bind(form), std::logic_error);
  ui::Commands twice;
  twice.On("miOn", [] {}).On("miOn", [] {});
  EXPECT_THROW(twice.Bind(form), std::logic_error);
}

// A window's waits as the main window has them: an ending asked for inside one is kept
// until the last has returned, then ends the window (here: recorded).
struct Waits {
  bool other = false;  // a run the window keeps itself
  std::vector<ui::ModalGuard::Ending> finished;
  ui::ModalGuard guard{[this] { return other; }, [this](ui::ModalGuard::Ending ending) { finished.push_back(ending); }};
};
using Ending = ui::ModalGuard::Ending;

TEST(ModalGuard, AnEndingWaitsForTheOutermostWaitAndAnEndOfSessionOutranksAnExit) {
  Waits w;
  EXPECT_FALSE(w.guard.Defer(Ending::Exit));  // nothing waits: the window ends now
  {
    const ui::ModalGuard::Scope outer = w.guard.Enter("miProgramSettings");
    {
      const ui::ModalGuard::Scope inner = w.guard.Enter("StartDispatch");
      EXPECT_TRUE(w.guard.Defer(Ending::Exit));
      EXPECT_TRUE(w.guard.Defer(Ending::EndSession));
      EXPECT_TRUE(w.guard.Defer(Ending::Exit));
    }
    EXPECT_TRUE(w.finished.empty());
    EXPECT_EQ(w.guard.Pending(), Ending::EndSession);
  }
  EXPECT_EQ(w.finished, std::vector<Ending>{Ending::EndSession});
  EXPECT_EQ(w.guard.Pending(), Ending::None);
  w.other = true;  // a run outside any scope still holds the ending back
  EXPECT_TRUE(w.guard.Defer(Ending::Exit));
  EXPECT_TRUE(w.guard.Busy());
}

TEST(ModalGuard, AWaitIsNotEnteredAgainInsideItselfButOthersNest) {
  Waits w;
  const ui::ModalGuard::Scope first = w.guard.Enter("FormActivate");
  EXPECT_TRUE(first);
  EXPECT_FALSE(w.guard.Enter("FormActivate"));
  EXPECT_TRUE(w.guard.Enter("lbHookURL"));
  EXPECT_TRUE(w.guard.Busy());
}

TEST(Commands, AModalCommandRunsAsAWaitOnceAtATimeAndTheEndingFollowsItsReturn) {
  test::MemoryForm form(Menus());
  Waits w;
  ui::Commands commands;
  int runs = 0;
  commands.UseGuard(w.guard);
  commands.On("miOn", [&] { EXPECT_FALSE(w.guard.Busy()); }).OnEachModal("bb", 1, 3, [&](int n, int) {
    ++runs;
    EXPECT_TRUE(w.guard.Busy());
    EXPECT_TRUE(commands.Run(1 + n, 0));  // itself again, from inside its wait: refused
    EXPECT_TRUE(w.guard.Defer(Ending::Exit));
    EXPECT_TRUE(w.finished.empty()) << "ended inside the command";
  });
  commands.Bind(form);
  commands.Run(0, 0);
  commands.Run(3, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(w.finished, std::vector<Ending>{Ending::Exit});
  std::vector<std::string> stood_in;
  commands.ReplaceModalHandlers([&](const std::string& name) {
    stood_in.push_back(name);
    EXPECT_TRUE(w.guard.Busy());
  });
  commands.Run(4, 0);
  commands.Run(0, 0);
  EXPECT_EQ(stood_in, std::vector<std::string>{"bb3"});
  EXPECT_EQ(commands.Listing()[0], (std::pair<std::string, bool>{"miOn", false}));
  EXPECT_EQ(commands.Listing()[1], (std::pair<std::string, bool>{"bb1", true}));
}

TEST(Commands, AModalCommandWithoutAGuardFailsWhenBound) {
  test::MemoryForm form(Menus());
  ui::Commands commands;
  commands.OnModal("miOn", [] {});
  EXPECT_THROW(commands.Bind(form), std::logic_error);
}

TEST(FormLookup, GetFailsLoudlyWhereFindAnswersNothing) {
  test::MemoryForm form(Menus());
  EXPECT_EQ(form.Find("miHideWhenDone1"), nullptr);
  EXPECT_THROW(form.Get("miHideWhenDone1"), std::logic_error);
  EXPECT_EQ(&form.Get("bb2"), form.Find("bb2"));
}

TEST(MenuSwitch, BothEntriesAlwaysShowTheSameTick) {
  test::MemoryForm form(Menus());
  ui::MenuSwitch monitor(form, {"miOn", "miOnTwin"});
  EXPECT_FALSE(monitor.On());
  EXPECT_TRUE(monitor.Toggle());
  EXPECT_TRUE(form.Get("miOn").Checked());
  EXPECT_TRUE(form.Get("miOnTwin").Checked());
  monitor.Set(false);
  EXPECT_FALSE(form.Get("miOnTwin").Checked());
  EXPECT_TRUE(monitor.Toggle());
  EXPECT_TRUE(monitor.On());
  EXPECT_THROW(ui::MenuSwitch(form, {"miOn", "miMissing"}), std::logic_error);
}

}  // namespace
}  // namespace qp
