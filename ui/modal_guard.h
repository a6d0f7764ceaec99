// The waits of a window (a modal window, a grab from the browser, a run that pumps
// messages) and the ending of the program asked for during one: any of the window's
// handlers can run inside a wait, so an exit or an end of session waits until the last one
// has returned, and a wait is not entered again inside itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qp::ui {

class ModalGuard {
 public:
  enum class Ending { None, Exit, EndSession };

  // other_waits: waits the window keeps itself (a run, a grab), also when no scope is open;
  // finish: called with the ending asked for meanwhile once the last scope has closed.
  ModalGuard(std::function<bool()> other_waits, std::function<void(Ending)> finish);

  // One wait for its lifetime. Empty (false) when the wait of that name already runs: the
  // caller does nothing.
  class Scope {
   public:
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    explicit operator bool() const { return guard_ != nullptr; }

   private:
    friend class ModalGuard;
    explicit Scope(ModalGuard* guard) : guard_(guard) {}
    ModalGuard* guard_;
  };
  [[nodiscard]] Scope Enter(std::string name);

  bool Busy() const;
  // An ending asked for now: true when it is kept until the waits have returned (the
  // caller stops them), false when the window may end at once. An end of session outranks
  // an exit.
  bool Defer(Ending ending);
  Ending Pending() const { return pending_; }

 private:
  std::function<bool()> other_waits_;
  std::function<void(Ending)> finish_;
  std::vector<std::string> running_;
  Ending pending_ = Ending::None;
};

}  // namespace qp::ui
