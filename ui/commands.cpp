// A window's commands as a table.
#include "ui/commands.h"

#include <stdexcept>

namespace qp::ui {

// Entries keep the order they are added in, which Listing reports; a repeated name is not caught
// here but by Bind, which throws when two entries land on one component.
Commands& Commands::Add(std::string name, Notify handler, bool modal) {
  entries_.push_back({std::move(name), std::move(handler), modal});
  return *this;
}

// The code is dropped, so every notification of the component, whatever its code, runs the click.
Commands::Notify Commands::OnClick(Click click) {
  return [click = std::move(click)](int) { click(); };
}

// Only the kClicked code reaches the click; any other code, such as a label's double click, does
// nothing.
Commands::Notify Commands::OnLabelClick(Click click) {
  return [click = std::move(click)](int code) {
    if (code == kClicked) click();
  };
}

// The range is inclusive and adds nothing when first > last: prefix "bb" with 1 and 3 adds "bb1",
// "bb2" and "bb3", each capturing its own n beside a copy of handler.
void Commands::Each(std::string_view prefix, int first, int last, const std::function<void(int n, int code)>& handler, bool modal) {
  for (int n = first; n <= last; ++n)
    Add(
        std::string(prefix) + std::to_string(n), [handler, n](int code) { handler(n, code); }, modal);
}

Commands& Commands::On(std::string name, Click click) { return Add(std::move(name), OnClick(std::move(click)), false); }
Commands& Commands::OnLabel(std::string name, Click click) { return Add(std::move(name), OnLabelClick(std::move(click)), false); }
Commands& Commands::OnNotify(std::string name, Notify notify) { return Add(std::move(name), std::move(notify), false); }
Commands& Commands::OnModal(std::string name, Click click) { return Add(std::move(name), OnClick(std::move(click)), true); }
Commands& Commands::OnLabelModal(std::string name, Click click) { return Add(std::move(name), OnLabelClick(std::move(click)), true); }

Commands& Commands::OnEach(std::string_view prefix, int first, int last, std::function<void(int n, int code)> handler) {
  Each(prefix, first, last, handler, false);
  return *this;
}

Commands& Commands::OnEachModal(std::string_view prefix, int first, int last, std::function<void(int n, int code)> handler) {
  Each(prefix, first, last, handler, true);
  return *this;
}

void Commands::Bind(Form& form) {
  // Rebuilt on each Bind and filled with pointers into entries_, so every command is added before
  // Bind.
  by_index_.assign(form.ComponentCount(), nullptr);
  for (const Entry& entry : entries_) {
    if (entry.modal && !guard_) throw std::logic_error(form.Name() + " has a modal command " + entry.name + " but no guard");
    bool found = false;
    for (std::size_t i = 0; i < form.ComponentCount(); ++i) {
      if (form.ComponentAt(i).Name() != entry.name) continue;
      // By the break below, an entry takes only the first component of its name; a second entry of
      // that name finds the slot taken and throws.
      if (by_index_[i]) throw std::logic_error(form.Name() + " has two commands for " + entry.name);
      by_index_[i] = &entry;
      found = true;
      break;
    }
    if (!found) throw std::logic_error(form.Name() + " declares no component " + entry.name + " for its command");
  }
}

bool Commands::Run(std::size_t index, int code) const {
  // Before Bind, by_index_ is empty, so every index gives false.
  if (index >= by_index_.size() || !by_index_[index]) return false;
  const Entry& entry = *by_index_[index];
  if (!entry.modal) {
    entry.handler(code);
    return true;
  }
  // When the Scope tests false the handler is skipped, yet Run still answers true, since the
  // component has a command; the Scope lives until the handler has returned.
  if (const ModalGuard::Scope wait = guard_->Enter(entry.name)) {
    if (stand_in_) {
      stand_in_(entry.name);
    } else {
      entry.handler(code);
    }
  }
  return true;
}

std::vector<std::pair<std::string, bool>> Commands::Listing() const {
  std::vector<std::pair<std::string, bool>> listing;
  for (const Entry& entry : entries_) listing.emplace_back(entry.name, entry.modal);
  return listing;
}

}  // namespace qp::ui
