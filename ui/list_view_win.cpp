// A report list view's rows.
#include "ui/list_view_win.h"

#include <commctrl.h>

#include "ui/text_win.h"

namespace qp::ui {

int ListView::Count() const { return ListView_GetItemCount(list_); }

void ListView::Clear() { ListView_DeleteAllItems(list_); }

void ListView::AddRow(const std::vector<std::string>& cells) {
  // The new row's index is the current count, so it goes after the last; cells[0] makes the item
  // and each later cell is set on that row, and an empty cells adds nothing.
  const int row = Count();
  for (std::size_t column = 0; column < cells.size(); ++column) {
    std::wstring text = Widen(cells[column]);
    if (column == 0) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = row;
      item.pszText = text.data();
      ListView_InsertItem(list_, &item);
    } else {
      ListView_SetItemText(list_, row, static_cast<int>(column), text.data());
    }
  }
}

std::string ListView::Text(int row, int column) const {
  // The control says only how much it copied: a buffer it fills to the end may be too short.
  for (std::size_t size = 256;; size *= 2) {
    std::wstring text(size, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(size);
    const auto copied =
        static_cast<std::size_t>(SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    // A copy that leaves room for more than the terminator cannot have been cut. A text of 300
    // characters fills 255 of 256 and is tried again at 512, where 300 + 1 < 512 returns it.
    if (copied + 1 < size) return Narrow(std::wstring_view(text).substr(0, copied));
  }
}

void ListView::DeleteRow(int row) { ListView_DeleteItem(list_, row); }

void ListView::FitColumn(int column) { ListView_SetColumnWidth(list_, column, LVSCW_AUTOSIZE); }

// Searching from -1 starts at the first row.
int ListView::FirstSelected() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

void ListView::Select(int row) {
  // Every row, passed as -1, is deselected first, so row ends up the only one selected.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list_, row, LVIS_SELECTED, LVIS_SELECTED);
}

void ListView::EditLabel(int row) { ListView_EditLabel(list_, row); }

}  // namespace qp::ui
