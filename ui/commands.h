// A window's commands as a table: which handler a control or menu entry runs, by the
// component's name. Every name is checked against the window's own table when it is bound.
// Commands that open a modal window or wait are marked so: they run as waits of the
// window's ModalGuard, which keeps an exit asked for meanwhile until they return.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui/modal_guard.h"

namespace qp::ui {

class Commands {
 public:
  // Runs on every notification of the component (a click, a menu choice, a shortcut).
  using Click = std::function<void()>;
  // Gets the notification code: for controls that tell several things apart.
  using Notify = std::function<void(int code)>;

  Commands& On(std::string name, Click click);
  // A label's click: its double click (a notification of its own) is a second click the
  // first already answered, and does nothing.
  Commands& OnLabel(std::string name, Click click);
  Commands& OnNotify(std::string name, Notify notify);
  // The numbered family prefix + first .. prefix + last ("bb1".."bb22"); the handler gets
  // the number and the notification code.
  Commands& OnEach(std::string_view prefix, int first, int last, std::function<void(int n, int code)> handler);
  // A command that opens a modal window or waits (a box, a dialog, a menu, a grab, a run):
  // it runs as a wait of the guard given to UseGuard, is not entered again inside itself,
  // and an ending asked for meanwhile follows once it has returned.
  Commands& OnModal(std::string name, Click click);
  Commands& OnLabelModal(std::string name, Click click);
  Commands& OnEachModal(std::string_view prefix, int first, int last, std::function<void(int n, int code)> handler);
  // The guard the modal commands run under; Bind fails without one when there are any.
  void UseGuard(ModalGuard& guard) { guard_ = &guard; }

  // The notification code of a click (a button's, a label's, a menu entry's chosen by the
  // mouse).
  static constexpr int kClicked = 0;

  // Ties every name to the form's component index; throws std::logic_error for a name the
  // form does not declare, so a misspelt or missing entry fails at once.
  void Bind(Form& form);
  // Runs the handler of the component at that index; false when it has none.
  bool Run(std::size_t index, int code) const;

  // For tests: each command's name and whether it is modal; and a step run in place of
  // every modal command's handler, inside its wait (nullptr: the handlers again).
  std::vector<std::pair<std::string, bool>> Listing() const;
  void ReplaceModalHandlers(std::function<void(const std::string& name)> stand_in) { stand_in_ = std::move(stand_in); }

 private:
  struct Entry {
    std::string name;
    Notify handler;
    bool modal = false;
  };
  Commands& Add(std::string name, Notify handler, bool modal);
  static Notify OnClick(Click click);
  static Notify OnLabelClick(Click click);
  void Each(std::string_view prefix, int first, int last, const std::function<void(int n, int code)>& handler, bool modal);

  std::vector<Entry> entries_;
  ModalGuard* guard_ = nullptr;
  std::function<void(const std::string& name)> stand_in_;
  std::vector<const Entry*> by_index_;
};

}  // namespace qp::ui
