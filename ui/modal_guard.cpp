// The waits of a window and the ending asked for during one.
#include "ui/modal_guard.h"

#include <algorithm>
#include <utility>

namespace qp::ui {

ModalGuard::ModalGuard(std::function<bool()> other_waits, std::function<void(Ending)> finish)
    : other_waits_(std::move(other_waits)), finish_(std::move(finish)) {}

ModalGuard::Scope ModalGuard::Enter(std::string name) {
  if (std::find(running_.begin(), running_.end(), name) != running_.end()) return Scope(nullptr);
  running_.push_back(std::move(name));
  return Scope(this);
}

ModalGuard::Scope::~Scope() {
  if (!guard_) return;
  guard_->running_.pop_back();
  // An inner wait's end leaves the ending to the outer one; the ending itself checks the
  // window's own waits again and is kept for them.
  if (!guard_->running_.empty()) return;
  if (const Ending ending = std::exchange(guard_->pending_, Ending::None); ending != Ending::None) guard_->finish_(ending);
}

bool ModalGuard::Busy() const { return !running_.empty() || (other_waits_ && other_waits_()); }

bool ModalGuard::Defer(Ending ending) {
  if (!Busy()) return false;
  if (pending_ != Ending::EndSession) pending_ = ending;
  return true;
}

}  // namespace qp::ui
