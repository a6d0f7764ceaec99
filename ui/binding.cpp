// The rows every binding table shares, apart from the fields they are bound to.
#include "ui/binding.h"

#include <algorithm>

#include "base/lines.h"

namespace qp::ui {

void ShowLines(Component& memo, const std::vector<std::string>& lines) { memo.SetCaption(JoinLines(lines)); }

int ChosenOrFirst(const Component& choice) { return std::max(0, choice.ItemIndex()); }

Binding<std::string> Text(std::string control) {
  return {std::move(control), [](Component& c, const std::string& v) { c.SetCaption(v); },
          [](const Component& c, std::string& v) { v = c.Caption(); }};
}

}  // namespace qp::ui
