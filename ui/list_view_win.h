// A report list view's rows, read and changed through the control: the one place the
// program speaks to a list view.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qp::ui {

class ListView {
 public:
  explicit ListView(HWND list) : list_(list) {}

  int Count() const;
  void Clear();
  // A row after the last: cells[0] in the first column, the others in the columns after it.
  void AddRow(const std::vector<std::string>& cells);
  std::string Text(int row, int column) const;
  void DeleteRow(int row);
  // The first selected row, -1 for none.
  int FirstSelected() const;
  // row becomes the only selected row.
  void Select(int row);
  // The column as wide as its widest cell.
  void FitColumn(int column);
  // The first column's text of row, edited in place.
  void EditLabel(int row);

 private:
  HWND list_;
};

}  // namespace qp::ui
