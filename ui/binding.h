// A dialog's values bound to its controls by a table: a row per control says which part of the
// values it shows and how it is read back, so showing and reading are two loops over the rows.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/form.h"

namespace qp::ui {

// One control bound to a part of Values. A row without read is shown only (a preview of a
// field another row reads); a row of its own kind is written out as its two lambdas.
template <typename Values>
struct Binding {
  std::string control;
  std::function<void(Component&, const Values&)> show;
  std::function<void(const Component&, Values&)> read;
};
template <typename Values>
using BindingTable = std::vector<Binding<Values>>;

// Row after row, in the table's order: a row reading a field may rely on those before it.
template <typename Values>
void ShowValues(Form& form, const BindingTable<Values>& table, const Values& values) {
  for (const Binding<Values>& row : table) {
    if (row.show) row.show(form.Get(row.control), values);
  }
}
template <typename Values>
void ReadValues(Form& form, const BindingTable<Values>& table, Values& values) {
  for (const Binding<Values>& row : table) {
    if (row.read) row.read(form.Get(row.control), values);
  }
}

// A memo's lines, CR LF between them.
void ShowLines(Component& memo, const std::vector<std::string>& lines);
// A radio group's or combo box's chosen item; nothing chosen reads as the first.
int ChosenOrFirst(const Component& choice);

// The control's text is the field.
template <typename Values>
Binding<Values> Text(std::string control, std::string Values::*field) {
  return {std::move(control), [field](Component& c, const Values& v) { c.SetCaption(v.*field); },
          [field](const Component& c, Values& v) { v.*field = c.Caption(); }};
}
// The control's text is the whole value: a row of a numbered family over an array of texts.
Binding<std::string> Text(std::string control);

// A check box ticked.
template <typename Values>
Binding<Values> Flag(std::string control, bool Values::*field) {
  return {std::move(control), [field](Component& c, const Values& v) { c.SetChecked(v.*field); },
          [field](const Component& c, Values& v) { v.*field = c.Checked(); }};
}

// The index of a radio group's or combo box's chosen item.
template <typename Values>
Binding<Values> Choice(std::string control, int Values::*field) {
  return {std::move(control), [field](Component& c, const Values& v) { c.SetItemIndex(v.*field); },
          [field](const Component& c, Values& v) { v.*field = ChosenOrFirst(c); }};
}

// A number shown as its digits and read back as read_as takes the text (its range, its default).
template <typename Values>
Binding<Values> Number(std::string control, int Values::*field, int (*read_as)(std::string_view)) {
  return {std::move(control), [field](Component& c, const Values& v) { c.SetCaption(std::to_string(v.*field)); },
          [field, read_as](const Component& c, Values& v) { v.*field = read_as(c.Caption()); }};
}

// A memo's lines.
template <typename Values>
Binding<Values> Lines(std::string control, std::vector<std::string> Values::*field) {
  return {std::move(control), [field](Component& c, const Values& v) { ShowLines(c, v.*field); },
          [field](const Component& c, Values& v) { v.*field = c.Lines(); }};
}

// A numbered family (edMail1 .. edMail10): the element's rows once for each element of the
// array, row by row, each control named by its row's prefix and the element's number from 1.
template <typename Values, typename Element, std::size_t N>
BindingTable<Values> Numbered(std::array<Element, N> Values::*array, const BindingTable<Element>& element_rows) {
  BindingTable<Values> rows;
  for (std::size_t i = 0; i < N; ++i) {
    for (const Binding<Element>& row : element_rows) {
      Binding<Values> numbered{Numbered(row.control, static_cast<int>(i) + 1), nullptr, nullptr};
      if (row.show) numbered.show = [array, i, show = row.show](Component& c, const Values& v) { show(c, (v.*array)[i]); };
      if (row.read) numbered.read = [array, i, read = row.read](const Component& c, Values& v) { read(c, (v.*array)[i]); };
      rows.push_back(std::move(numbered));
    }
  }
  return rows;
}

// Tables joined in order.
template <typename Values>
BindingTable<Values> Joined(std::initializer_list<BindingTable<Values>> parts) {
  BindingTable<Values> all;
  for (const BindingTable<Values>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace qp::ui
