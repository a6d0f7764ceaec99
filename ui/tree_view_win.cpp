// A tree view's items.
#include "ui/tree_view_win.h"

#include "ui/text_win.h"

namespace qp::ui {

void TreeView::SetImages(HIMAGELIST images) { TreeView_SetImageList(tree_, images, TVSIL_NORMAL); }

void TreeView::Clear() { TreeView_DeleteAllItems(tree_); }

HTREEITEM TreeView::Append(HTREEITEM parent, std::optional<std::string_view> text) {
  // An empty text still gives an empty wide text; only nullopt leaves the text to TVN_GETDISPINFO.
  std::wstring wide = text ? Widen(*text) : std::wstring();
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = text ? wide.data() : LPSTR_TEXTCALLBACKW;
  insert.item.iImage = insert.item.iSelectedImage = I_IMAGECALLBACK;
  return TreeView_InsertItem(tree_, &insert);
}

std::string TreeView::Text(HTREEITEM item) const {
  // The control says nothing of a text's length: a buffer it fills to the end may be too short.
  for (std::size_t size = 256;; size *= 2) {
    std::wstring text(size, L'\0');
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text.data();
    data.cchTextMax = static_cast<int>(size);
    if (!TreeView_GetItem(tree_, &data)) return {};
    // The text is read from data.pszText, the pointer the control leaves in the item, rather than
    // from the buffer.
    const std::wstring_view got(data.pszText);
    if (got.size() + 1 < size) return Narrow(got);
  }
}

TreeView::Path TreeView::PathOf(HTREEITEM item) const {
  Path path;
  for (; item; item = TreeView_GetParent(tree_, item)) {
    std::size_t index = 0;
    // The index is the count of earlier siblings. Inserting at the front while climbing puts the
    // top level first: the second child of the third top-level item gives {2, 1}.
    for (HTREEITEM before = TreeView_GetPrevSibling(tree_, item); before; before = TreeView_GetPrevSibling(tree_, before)) ++index;
    path.insert(path.begin(), index);
  }
  return path;
}

HTREEITEM TreeView::ItemAt(const Path& path) const {
  HTREEITEM item = nullptr;
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    // Depth 0 starts from the first top-level item, each deeper level from the first child of the
    // item found so far; an index past the last sibling yields nullptr.
    item = depth == 0 ? TreeView_GetRoot(tree_) : TreeView_GetChild(tree_, item);
    for (std::size_t n = path[depth]; n > 0 && item; --n) item = TreeView_GetNextSibling(tree_, item);
    if (!item) return nullptr;
  }
  return item;
}

HTREEITEM TreeView::ItemAtPoint(POINT point) const {
  TVHITTESTINFO hit{};
  hit.pt = point;
  return TreeView_HitTest(tree_, &hit);
}

std::optional<RECT> TreeView::ItemRect(HTREEITEM item, bool text_only) const {
  RECT row{};
  if (!TreeView_GetItemRect(tree_, item, &row, text_only)) return std::nullopt;
  return row;
}

bool TreeView::Expanded(HTREEITEM item) const { return (TreeView_GetItemState(tree_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

HTREEITEM TreeView::Selected() const { return TreeView_GetSelection(tree_); }

void TreeView::Select(HTREEITEM item) {
  TreeView_SelectItem(tree_, item);
  TreeView_EnsureVisible(tree_, item);
}

void TreeView::SetDropTarget(HTREEITEM item) { TreeView_SelectDropTarget(tree_, item); }

void TreeView::EditLabel(HTREEITEM item) { TreeView_EditLabel(tree_, item); }

}  // namespace qp::ui
