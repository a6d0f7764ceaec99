// A tree view's items, read and changed through the control: the one place the program
// speaks to a tree view. An item's path is its index among its siblings and those of each of
// its ancestors, from the top level down.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp::ui {

class TreeView {
 public:
  using Path = std::vector<std::size_t>;

  explicit TreeView(HWND tree) : tree_(tree) {}

  void SetImages(HIMAGELIST images);
  void Clear();
  // An item after the last child of parent (TVI_ROOT: at the top level). Its pictures are
  // asked for when it is drawn (TVN_GETDISPINFO), and so is its text when it has none here.
  HTREEITEM Append(HTREEITEM parent, std::optional<std::string_view> text);
  std::string Text(HTREEITEM item) const;
  Path PathOf(HTREEITEM item) const;
  // nullptr when the tree has no item there.
  HTREEITEM ItemAt(const Path& path) const;
  // The item at a point of the tree's client area, nullptr for none.
  HTREEITEM ItemAtPoint(POINT point) const;
  // Where the item's row is in the tree's client area (only its text's part when
  // text_only); none when the item is scrolled or folded out of sight.
  std::optional<RECT> ItemRect(HTREEITEM item, bool text_only) const;
  bool Expanded(HTREEITEM item) const;

  // nullptr for none.
  HTREEITEM Selected() const;
  // Selects the item and scrolls it into sight.
  void Select(HTREEITEM item);
  // The item shown as where a dragged item would go; nullptr for none.
  void SetDropTarget(HTREEITEM item);
  // The item's text, edited in place.
  void EditLabel(HTREEITEM item);

 private:
  HWND tree_;
};

}  // namespace qp::ui
