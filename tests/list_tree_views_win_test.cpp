// A list view's rows and a tree view's items read and changed through their ui/ accessors,
// on real controls of a table-built window.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/list_view_win.h"
#include "ui/tree_view_win.h"
#include "ui/window_win.h"

namespace qp {
namespace {

using ui::Kind;

// A window built from a form table, with one list view and one tree view, shared by every view
// test. The list starts with no rows, its three items notwithstanding.
class ViewsWindow : public ui::Window {
 public:
  ViewsWindow()
      : Window(ui::FormDef{.name = "fmViews",
                           .title = "Views",
                           .client_width = 400,
                           .client_height = 300,
                           .controls = {
                               {.name = "lvRows", .kind = Kind::ListView, .bounds = {0, 0, 400, 100}, .items = {"А", "Б", "В"}},
                               {.name = "tvItems", .kind = Kind::TreeView, .bounds = {0, 100, 400, 200}},
                           }}) {}

 protected:
  // The text of an item made without one is asked for here.
  LRESULT OnNotify(ui::Component& /*component*/, NMHDR& header) override {
    // Only tree display-info requests are answered here, and every other notification returns 0.
    if (header.code != TVN_GETDISPINFOW) return 0;
    TVITEMW& item = reinterpret_cast<NMTVDISPINFOW&>(header).item;
    // lstrcpynW copies at most cchTextMax characters, counting the terminating null, into the
    // control's buffer.
    if (item.mask & TVIF_TEXT) lstrcpynW(item.pszText, L"спрошено", item.cchTextMax);
    return 0;
  }
};

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the list and tree view classes before the window creates its controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window.Create(nullptr, WS_OVERLAPPED | WS_CAPTION, 0, 10, 10));
    // SW_SHOWNOACTIVATE shows the window without taking activation, so tests do not depend on
    // focus.
    ShowWindow(window.Hwnd(), SW_SHOWNOACTIVATE);
  }

  // Reads column 0 of every row, from top to bottom.
  std::vector<std::string> FirstColumn() {
    std::vector<std::string> texts;
    for (int row = 0; row < list.Count(); ++row) texts.push_back(list.Text(row, 0));
    return texts;
  }

  ViewsWindow window;
  // Both accessors start bound to no control. Each derived fixture binds the one it tests in
  // SetUp.
  ui::ListView list{nullptr};
  ui::TreeView tree{nullptr};
};

class ListViewTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    list = ui::ListView(window.ControlHwnd("lvRows"));
  }
};

TEST_F(ListViewTest, RowsAreAddedAfterTheLastAndReadBackCellByCell) {
  const std::string long_text(1000, 'x');  // longer than a first read takes
  list.AddRow({"один", "two", long_text});
  // Text of a column never set reads as an empty string.
  list.AddRow({"второй"});  // the columns it does not give stay empty
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Text(0, 0), "один");
  EXPECT_EQ(list.Text(0, 1), "two");
  EXPECT_EQ(list.Text(0, 2), long_text);
  EXPECT_EQ(list.Text(1, 0), "второй");
  EXPECT_EQ(list.Text(1, 1), "");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// Deleting a row leaves the others in their order; the selection follows its row.
class ListViewDeleteTest : public ListViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(ListViewDeleteTest, ADeletedRowLeavesTheOthersInOrder) {
  std::vector<std::string> rows = {"a", "b", "c"};
  for (const std::string& row : rows) list.AddRow({row});
  // Rows added by AddRow start unselected.
  EXPECT_EQ(list.FirstSelected(), -1);
  list.Select(2);
  list.Select(1);
  EXPECT_EQ(list.FirstSelected(), 1);

  const int deleted = GetParam();
  list.DeleteRow(deleted);
  rows.erase(rows.begin() + deleted);
  EXPECT_EQ(FirstColumn(), rows);
  const int selected = list.FirstSelected();
  // With row 1 deleted, nothing may stay selected, which shows that Select(1) also cleared row 2.
  // With row 0 deleted, "b" moves from index 1 to 0 and stays selected.
  EXPECT_EQ(selected == -1 ? "" : list.Text(selected, 0), deleted == 1 ? "" : "b");
}

// Each of the three rows is deleted in its own run.
INSTANTIATE_TEST_SUITE_P(Rows, ListViewDeleteTest, ::testing::Values(0, 1, 2));

class TreeViewTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    tree = ui::TreeView(window.ControlHwnd("tvItems"));
    // корень { а { а1, а2 { а21 } }, б }, второй
    HTREEITEM root = tree.Append(TVI_ROOT, "корень");
    HTREEITEM a = tree.Append(root, "а");
    tree.Append(a, "а1");
    // Append returns the new item, so nested calls put a child under a child.
    tree.Append(tree.Append(a, "а2"), "а21");
    tree.Append(root, "б");
    tree.Append(TVI_ROOT, "второй");
  }
};

struct PlacedItem {
  // Each index is a position among siblings, from the root level down. {0, 0, 1, 0} is корень, а,
  // а2, а21.
  ui::TreeView::Path path;
  std::optional<std::string> text;  // none: no item there
};

class TreeViewPathTest : public TreeViewTest, public ::testing::WithParamInterface<PlacedItem> {};

TEST_P(TreeViewPathTest, AnItemIsFoundByItsPathAndGivesItBack) {
  // An empty path, or any index past the last sibling, gives null.
  HTREEITEM item = tree.ItemAt(GetParam().path);
  if (!GetParam().text) {
    EXPECT_EQ(item, nullptr);
    return;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(tree.Text(item), *GetParam().text);
  // PathOf must give back the path that found the item.
  EXPECT_EQ(tree.PathOf(item), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Places, TreeViewPathTest,
                         ::testing::Values(PlacedItem{{0}, "корень"}, PlacedItem{{1}, "второй"}, PlacedItem{{0, 0}, "а"},
                                           PlacedItem{{0, 1}, "б"}, PlacedItem{{0, 0, 1}, "а2"}, PlacedItem{{0, 0, 1, 0}, "а21"},
                                           PlacedItem{{}, std::nullopt}, PlacedItem{{2}, std::nullopt}, PlacedItem{{0, 2}, std::nullopt},
                                           PlacedItem{{1, 0}, std::nullopt}));

TEST_F(TreeViewTest, AnItemWithoutItsOwnTextHasItAskedFor) {
  // An item made with nullopt text has its text asked for through TVN_GETDISPINFOW, which
  // ViewsWindow::OnNotify answers.
  HTREEITEM asked = tree.Append(TVI_ROOT, std::nullopt);
  EXPECT_EQ(tree.Text(asked), "спрошено");
  // It comes third at the root level, after корень and второй, so its path is {2}.
  EXPECT_EQ(tree.PathOf(asked), (ui::TreeView::Path{2}));
}

TEST_F(TreeViewTest, SelectingShowsTheItemUnfoldedWhereAPointFindsIt) {
  EXPECT_EQ(tree.Selected(), nullptr);
  HTREEITEM deep = tree.ItemAt({0, 0, 1, 0});
  // ItemRect gives nothing for an item hidden inside collapsed parents.
  EXPECT_FALSE(tree.ItemRect(deep, false));  // folded away
  // Selecting unfolds the parents, so the item becomes visible.
  tree.Select(deep);
  EXPECT_EQ(tree.Selected(), deep);
  EXPECT_TRUE(tree.Expanded(tree.ItemAt({0, 0, 1})));
  const std::optional<RECT> row = tree.ItemRect(deep, true);
  ASSERT_TRUE(row);
  // A point at the centre of the item's rectangle is found to be that item.
  EXPECT_EQ(tree.ItemAtPoint({(row->left + row->right) / 2, (row->top + row->bottom) / 2}), deep);
  EXPECT_EQ(tree.ItemAtPoint({1, 199}), nullptr);  // below the last row
  tree.Clear();
  // Clear removes every item and leaves nothing selected.
  EXPECT_EQ(tree.ItemAt({0}), nullptr);
  EXPECT_EQ(tree.Selected(), nullptr);
}

}  // namespace
}  // namespace qp
