// The bookmark tree in the main window.
#include "app/bookmark_tree_win.h"

#include <windowsx.h>

#include <utility>

#include "app/main_form.h"
#include "base/error_log.h"
#include "base/scope_guard.h"
#include "lang/language.h"
#include "ui/component_win.h"
#include "ui/message_box_win.h"
#include "ui/text_win.h"
#include "ui/tree_view_win.h"

namespace qp {
namespace {

constexpr COLORREF kPictureGround = RGB(192, 192, 192);  // transparent in the pictures' strip
constexpr int kPictureSize = 16;

// Takes the path by value and drops its last index, so {0, 2} gives {0}. An empty path stays
// empty.
NodePath ParentPath(NodePath path) {
  if (!path.empty()) path.pop_back();
  return path;
}

}  // namespace

BookmarkTree::BookmarkTree(Parts parts) : parts_(std::move(parts)) {}

// images_ is only ever made by Load, so this destroys nothing when the pictures never loaded.
BookmarkTree::~BookmarkTree() {
  if (images_) ImageList_Destroy(images_);
}

HWND BookmarkTree::Tree() const { return parts_.window.ControlHwnd(fmMain::JvSearchTreeView); }

ui::TreeView BookmarkTree::View() const { return ui::TreeView(Tree()); }

void BookmarkTree::Load() {
  // The image list is built once; later calls to Load reload only the data. If the bitmap resource
  // cannot be loaded, images_ stays null and the next Load tries again.
  if (!images_) {
    if (HANDLE strip = LoadImageW(GetModuleHandleW(nullptr), L"TREEIMAGES", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)) {
      // ILC_MASK is what lets ImageList_AddMasked below treat the grey ground as mask. The strip
      // is cut into 16-pixel-wide pictures, so a strip 80 pixels wide gives five.
      images_ = ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, 5, 0);
      ImageList_AddMasked(images_, static_cast<HBITMAP>(strip), kPictureGround);
      // ImageList_AddMasked copies the bitmap into the list, so the loaded strip can be freed at
      // once.
      DeleteObject(strip);
      View().SetImages(images_);
    }
  }
  SearchTreeFile file = LoadSearchTree();
  if (!file.error.empty()) LogError("Error : " + file.error);
  // The file's result is kept in loaded_ for Save. A file read whole gives its nodes to nodes_ and
  // keeps none. A file read in part keeps its own copy beside the nodes the user edits, and both
  // are passed to SaveSearchTree.
  loaded_ = std::move(file);
  if (loaded_.complete) {
    nodes_ = std::move(loaded_.nodes);
  } else {
    nodes_ = loaded_.nodes;
  }
  Fill();
}

bool BookmarkTree::Save() {
  std::string kept;
  // Save fails only when SaveSearchTree fails. A non-empty kept is where a partial tree was
  // written; it is shown as a warning and the save still counts as done.
  if (!SaveSearchTree(nodes_, loaded_, &kept)) return false;
  if (!kept.empty()) ui::ShowMessage(parts_.window.Hwnd(), TreeKeptMessage(kept), MB_ICONWARNING | MB_OK);
  return true;
}

void BookmarkTree::Fill() {
  ui::FrozenDrawing frozen(Tree());
  // Expansion notifications raised while the view is cleared and refilled reach Activate with
  // quiet_ set. It then answers only whether the node is a request and fills nothing.
  FlagScope quiet(quiet_);
  View().Clear();
  // Items are appended in index order, so an item's position in the view is its path in nodes_.
  // PathOf relies on this.
  FillUnder(TVI_ROOT, nodes_);
}

void BookmarkTree::FillUnder(HTREEITEM parent, const SearchForest& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // The root always shows as the bookmarks, in the user's language of the moment.
    const bool root = parent == TVI_ROOT && i == 0;
    // Only the first top-level node is appended without text; its label comes from GiveDisplayInfo
    // each time it is drawn. Any further top-level nodes show their stored text.
    HTREEITEM item = View().Append(parent, root ? std::nullopt : std::optional<std::string_view>(nodes[i].text));
    FillUnder(item, nodes[i].children);
  }
}

NodePath BookmarkTree::PathOf(HTREEITEM item) const { return View().PathOf(item); }

NodePath BookmarkTree::Selected() const {
  HTREEITEM item = View().Selected();
  // An empty path stands for "nothing selected".
  return item ? PathOf(item) : NodePath{};
}

void BookmarkTree::Show(const std::optional<NodePath>& made) {
  // An edit that changed nothing gives nullopt, and the view is then neither rebuilt nor
  // reselected.
  if (!made) return;
  Fill();
  // Fill replaced every item handle, so the node is found again by its path. If the path no longer
  // exists, nothing is selected.
  if (HTREEITEM item = View().ItemAt(*made)) SelectQuietly(item);
}

void BookmarkTree::SelectQuietly(HTREEITEM item) {
  FlagScope quiet(quiet_);
  View().Select(item);
}

bool BookmarkTree::Activate(HTREEITEM item) {
  const NodePath path = PathOf(item);
  // A quiet selection must not fill the request line. It still returns true for a request, so the
  // view keeps refusing to expand it.
  if (quiet_) {
    const SearchNode* node = NodeAt(nodes_, path);
    return node && IsRequest(*node);
  }
  // Qualified so that it reaches the free function, not this member. nullopt means the node cannot
  // be activated, and its expansion is allowed.
  const std::optional<Activation> activation = qp::Activate(nodes_, path);
  if (!activation) return false;
  // A bookmark goes to the request line and list 1. A search template passes its prefix and suffix
  // to set_search and its two captions to buttons bb21 and bb22.
  if (activation->bookmark) {
    parts_.request_line.SetText(activation->address);
    parts_.lists.AppendToList1(activation->address);
  } else {
    parts_.set_search(activation->prefix, activation->suffix);
    parts_.window.Get(fmMain::Numbered(fmMain::bb, 21)).SetCaption(activation->caption1);
    parts_.window.Get(fmMain::Numbered(fmMain::bb, 22)).SetCaption(activation->caption2);
  }
  return true;
}

// The root's text and every picture are asked for when they are drawn, so they follow
// the language and the tree's state without being set at each change.
void BookmarkTree::GiveDisplayInfo(NMTVDISPINFOW& info) {
  TVITEMW& item = info.item;
  if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const std::wstring text = ui::Widen(LookupMessage("Закладки", "textBookmarks"));
    // lstrcpynW copies at most cchTextMax characters including the terminator, so a long
    // translation is cut rather than written past the view's buffer.
    lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
  }
  if (item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
    // The picture depends on the node at this path and on whether its item is expanded. The
    // selected picture is the same, so selecting a node does not change its picture.
    item.iImage = item.iSelectedImage = NodeImage(nodes_, PathOf(item.hItem), View().Expanded(item.hItem));
  }
}

bool BookmarkTree::EndLabelEdit(NMTVDISPINFOW& edit) {
  // Returning false makes the view keep the old label; so does every refusal below.
  if (!edit.item.pszText) return false;  // the edit was cancelled
  const std::string text = ui::Narrow(edit.item.pszText);
  SearchNode* node = NodeAt(nodes_, PathOf(edit.item.hItem));
  if (!node) return false;
  if (!SearchTextFits(text)) {  // the file could not hold it
    ui::ShowMessage(parts_.window.Hwnd(), BadNodeTextMessage(), MB_ICONWARNING | MB_OK);
    return false;
  }
  // The text is stored even for the root, but the root goes on showing the translated name.
  node->text = text;
  // The root keeps showing as the bookmarks: the view keeps asking for its text.
  return PathOf(edit.item.hItem) != NodePath{0};
}

LRESULT BookmarkTree::Notify(NMHDR& header) {
  switch (header.code) {
    // A request never opens: selecting it (which tries to) activates it instead.
    case TVN_ITEMEXPANDINGW: {
      auto& change = reinterpret_cast<NMTREEVIEWW&>(header);
      // Returning TRUE from TVN_ITEMEXPANDING stops the expansion. Collapsing is never refused.
      if (change.action & TVE_EXPAND) return Activate(change.itemNew.hItem) ? TRUE : FALSE;
      return FALSE;
    }
    case TVN_ITEMEXPANDEDW: {  // an open category shows an open folder
      if (std::optional<RECT> row = View().ItemRect(reinterpret_cast<NMTREEVIEWW&>(header).itemNew.hItem, false)) {
        // Only that row is redrawn, so its picture is asked for again with the new expanded state.
        InvalidateRect(Tree(), &*row, FALSE);
      }
      return 0;
    }
    case TVN_GETDISPINFOW: GiveDisplayInfo(reinterpret_cast<NMTVDISPINFOW&>(header)); return 0;
    case TVN_ENDLABELEDITW: return EndLabelEdit(reinterpret_cast<NMTVDISPINFOW&>(header)) ? TRUE : FALSE;
    case TVN_BEGINDRAGW: BeginDrag(reinterpret_cast<NMTREEVIEWW&>(header)); return 0;
    case TVN_KEYDOWN:
      // The Delete key goes through the same confirmation as the menu entry.
      if (reinterpret_cast<NMTVKEYDOWN&>(header).wVKey == VK_DELETE) miDeleteRequestClick();
      return 0;
    default: return 0;
  }
}

bool BookmarkTree::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CONTEXTMENU:
      // A context menu from another control is left to the caller.
      if (reinterpret_cast<HWND>(wparam) != Tree()) return false;
      ShowMenu(lparam);
      return true;
    case WM_MOUSEMOVE:
      // The main window holds the capture during a drag, so mouse messages arrive here with lparam
      // in the main window's client coordinates. DropTarget maps them into the tree.
      if (!dragged_) return false;
      View().SetDropTarget(DropTarget(lparam));
      SetCursor(LoadCursorW(nullptr, DropTarget(lparam) ? IDC_ARROW : IDC_NO));
      return true;
    case WM_LBUTTONUP:
      if (!dragged_) return false;
      EndDrag(true, lparam);
      return true;
    // Losing the capture to another window ends the drag without dropping.
    case WM_CAPTURECHANGED:
      if (!dragged_) return false;
      EndDrag(false, 0);
      return true;
    default: return false;
  }
}

void BookmarkTree::ShowMenu(LPARAM at) {
  HWND tree = Tree();
  POINT place{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // An lparam of -1 means the menu was asked for from the keyboard. The menu opens at the lower
  // left of the selected row's text, or at the tree's top-left corner when nothing is selected.
  if (at == -1) {  // from the keyboard: under the selected node
    HTREEITEM selected = View().Selected();
    place = {0, 0};
    if (std::optional<RECT> row = selected ? View().ItemRect(selected, true) : std::nullopt) place = {row->left, row->bottom};
    ClientToScreen(tree, &place);
  } else {  // the node clicked on is the one the commands act on
    POINT in_tree = place;
    ScreenToClient(tree, &in_tree);
    // Selecting quietly means a right-click on a request does not fill the request line.
    if (HTREEITEM item = View().ItemAtPoint(in_tree)) SelectQuietly(item);
  }
  const NodePath selected = Selected();
  const bool any = NodeAt(nodes_, selected) != nullptr;
  for (const char* entry :
       {fmMain::miInsertCategory, fmMain::miAddCategory, fmMain::miAddSubCategory, fmMain::miRenameRequest, fmMain::miDeleteRequest}) {
    parts_.window.Get(entry).SetEnabled(any);
  }
  // Add is enabled only where RequestTarget finds a place for a new request. Edit is enabled only
  // where the node has request fields.
  parts_.window.Get(fmMain::miAddRequest).SetEnabled(RequestTarget(nodes_, selected).has_value());
  parts_.window.Get(fmMain::miEditRequest).SetEnabled(FieldsOf(nodes_, selected).has_value());
  // The main window owns the menu, so the chosen entry's WM_COMMAND goes through its command
  // table.
  TrackPopupMenu(parts_.window.SubmenuOf(fmMain::PopupMenu2), TPM_RIGHTBUTTON, place.x, place.y, 0, parts_.window.Hwnd(), nullptr);
}

void BookmarkTree::miInsertCategoryClick() {
  Show(InsertCategory(nodes_, Selected(), LookupMessage("Новая категория", "textNewCategory")));
}

// "Добавить категорию" and "Добавить подкатегорию" name the new node in Russian whatever
// the language: so the design has it.
void BookmarkTree::miAddCategoryClick() { Show(AddCategory(nodes_, Selected(), "Новая категория")); }

void BookmarkTree::miAddSubCategoryClick() { Show(AddSubCategory(nodes_, Selected(), "Новая категория")); }

void BookmarkTree::miAddRequestClick() {
  if (const std::optional<NodePath> target = RequestTarget(nodes_, Selected())) EditInDialog(*target, {});
}

void BookmarkTree::miEditRequestClick() {
  const NodePath selected = Selected();
  if (const std::optional<RequestFields> fields = FieldsOf(nodes_, selected)) EditInDialog(selected, *fields);
}

void BookmarkTree::miRenameRequestClick() {
  if (HTREEITEM item = View().Selected()) {
    // The view must have the focus for the label editor to open.
    SetFocus(Tree());
    View().EditLabel(item);
  }
}

void BookmarkTree::miDeleteRequestClick() {
  const NodePath selected = Selected();
  const SearchNode* node = NodeAt(nodes_, selected);
  if (!node) return;
  // The root's stored text is not what the user sees, so the question names it by its translated
  // name.
  const std::string shown = selected == NodePath{0} ? LookupMessage("Закладки", "textBookmarks") : node->text;
  const std::string question = LookupMessage("Вы действительно хотите удалить ветвь/запрос: ", "textQuestion4") + shown + "?";
  if (ui::ShowMessage(parts_.window.Hwnd(), question, MB_ICONQUESTION | MB_OKCANCEL) != IDOK) return;
  if (!DeleteNode(nodes_, selected)) return;
  Fill();
  // The parent of the deleted node is selected quietly.
  if (HTREEITEM parent = View().ItemAt(ParentPath(selected))) SelectQuietly(parent);
}

void BookmarkTree::lbAddToFavoritesClick() {
  if (nodes_.empty()) return;  // the program never makes the root itself
  const std::string line = parts_.request_line.Text();
  // Adds under the root. The current request line fills the first two fields and the third is left
  // empty.
  EditInDialog({0}, {line, line, ""});
}

void BookmarkTree::EditInDialog(const NodePath& current, const RequestFields& fields) {
  // The dialog is kept after its first use, so CloseDialog can cancel it while Run is under way.
  if (!dialog_) dialog_ = std::make_unique<TfmSearchConstructor>();
  const TfmSearchConstructor::Result result = dialog_->Run(parts_.window.Hwnd(), fields);
  if (result.choice == TfmSearchConstructor::Choice::Create) {
    Show(CreateRequest(nodes_, current, result.fields));
  } else if (result.choice == TfmSearchConstructor::Choice::Change && ChangeRequest(nodes_, current, result.fields)) {
    Show(current);
  }
}

void BookmarkTree::CloseDialog() {
  if (dialog_) dialog_->Cancel();
}

void BookmarkTree::BeginDrag(const NMTREEVIEWW& drag) {
  dragged_ = drag.itemNew.hItem;
  // The capture goes to the main window, so moves and the release still arrive at HandleMessage
  // when the pointer leaves the tree.
  SetCapture(parts_.window.Hwnd());
}

// The node under the pointer (main window client coordinates) when the dragged node may go there.
HTREEITEM BookmarkTree::DropTarget(LPARAM at) const {
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  MapWindowPoints(parts_.window.Hwnd(), Tree(), &point, 1);
  HTREEITEM item = View().ItemAtPoint(point);
  // Relies on dragged_ being set; it is called only while a drag is under way.
  return item && CanDrop(nodes_, PathOf(dragged_), PathOf(item)) ? item : nullptr;
}

void BookmarkTree::EndDrag(bool drop, LPARAM at) {
  // The target is worked out before dragged_ is cleared, because DropTarget reads dragged_.
  HTREEITEM target = drop ? DropTarget(at) : nullptr;
  // dragged_ is cleared before ReleaseCapture. The WM_CAPTURECHANGED that the release sends then
  // finds no drag and does not end it a second time.
  HTREEITEM dragged = std::exchange(dragged_, nullptr);
  View().SetDropTarget(nullptr);
  if (GetCapture() == parts_.window.Hwnd()) ReleaseCapture();
  // DropNode gives the moved node's new path, and Show selects it.
  if (target) Show(DropNode(nodes_, PathOf(dragged), PathOf(target)));
}

bool BookmarkTree::CancelDrag() {
  if (!dragged_) return false;
  EndDrag(false, 0);
  return true;
}

}  // namespace qp
