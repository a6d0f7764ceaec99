// A table-built window's component bound to its control or menu entry.
#include "ui/component_win.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/lines.h"
#include "ui/text_win.h"

namespace qp::ui {

const std::wstring& WinComponent::WideHint() {
  // Widened again on every call, so a SetHint since the last request shows in the next tooltip.
  wide_hint_ = Widen(hint_);
  return wide_hint_;
}

std::string WinComponent::Caption() const {
  // Menu kinds have no window text, so the stored caption answers; a status bar's text is read
  // from the bar, and another control's from its window once made, else the stored caption.
  if (IsMenuKind(def_.kind)) return caption_;
  if (def_.kind == Kind::StatusBar) return StatusText();
  return hwnd_ ? GetText(hwnd_) : caption_;
}

void WinComponent::SetCaption(std::string_view text) {
  // Stored first in every case, so a control made later starts with it through InitialCaption.
  caption_ = std::string(text);
  if (InMenu()) {
    std::wstring label = Widen(MenuLabel());
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STRING;
    info.dwTypeData = label.data();
    SetMenuItemInfoW(parent_menu_, position_, TRUE, &info);
    // Only a title on the owner's own menu bar needs the bar redrawn before the change shows.
    if (parent_menu_ == GetMenu(owner_)) DrawMenuBar(owner_);
  } else if (def_.kind == Kind::StatusBar) {
    SendMessageW(hwnd_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
  } else if (hwnd_) {
    SetText(hwnd_, text);
    // A label's new text may be wider or narrower, so its whole row is fitted again.
    if (def_.kind == Kind::Label) FitLabelRow(hwnd_);
  }
}

namespace {

bool IsLabel(HWND control) {
  // A row label is a static control that sends notifications and draws left-aligned text; the
  // class name is read into 16 characters, so a longer name is cut and does not compare equal.
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  return lstrcmpiW(cls, L"STATIC") == 0 && (style & SS_NOTIFY) && (style & SS_TYPEMASK) == SS_LEFT;
}

RECT PlaceInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // The window rect comes in screen coordinates; mapping its two corners gives the place in the
  // parent's client area.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A label's place in the table, kept with it the first time it is fitted.
struct DesignPlace {
  int left, width;
};
DesignPlace DesignOf(HWND label) {
  // The design place is packed into the window's user data: the left plus one in the high 16 bits
  // and the width in the low 16, so 0 means not yet kept. Left 0 and width 50 keep (1 << 16) | 50,
  // which is nonzero and unpacks to left 0, width 50.
  auto kept = static_cast<uint32_t>(GetWindowLongPtrW(label, GWLP_USERDATA));
  if (kept == 0) {
    const RECT r = PlaceInParent(label);
    kept = static_cast<uint32_t>(r.left + 1) << 16 | static_cast<uint16_t>(r.right - r.left);
    SetWindowLongPtrW(label, GWLP_USERDATA, kept);
  }
  return {static_cast<int>(kept >> 16) - 1, static_cast<int>(kept & 0xFFFF)};
}

// Labels' texts are measured in one memory DC in their fonts: a label's own DC would cost a
// round trip to the window system for each measure, with the same result.
class TextMeasure {
 public:
  // The DC's first font is kept so the destructor can select it back before deleting the DC.
  TextMeasure() : dc_(CreateCompatibleDC(nullptr)), original_(GetCurrentObject(dc_, OBJ_FONT)) {}
  ~TextMeasure() {
    SelectObject(dc_, original_);
    DeleteDC(dc_);
  }
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  HDC In(HWND label) const {
    // Each call selects the label's own font into the shared DC, so every measure that follows
    // uses that font.
    SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    return dc_;
  }

 private:
  HDC dc_;
  HGDIOBJ original_;
};

// A label as tall as two lines of its font is a note that wraps: it keeps its place.
bool Wraps(HWND label, const TextMeasure& measure) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(measure.In(label), &metrics);
  const RECT r = PlaceInParent(label);
  // With a font 13 pixels tall, a label 26 tall wraps and one 21 tall does not.
  return r.bottom - r.top >= 2 * metrics.tmHeight;
}

// Labels on different pages of a page control share neither a row nor the screen.
bool OnOnePage(HWND a, HWND b) { return GetPropW(a, kPageProperty) == GetPropW(b, kPageProperty); }

// The width of the label's text and of a blank, in its font.
std::pair<int, int> TextAndBlank(HWND label, const TextMeasure& measure) {
  HDC dc = measure.In(label);
  const std::wstring text = Widen(GetText(label));
  SIZE needed{}, blank{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
  GetTextExtentPoint32W(dc, L" ", 1, &blank);
  return {needed.cx, blank.cx};
}

void FitRow(HWND label, const TextMeasure& measure) {
  HWND parent = GetParent(label);
  const int top = PlaceInParent(label).top;
  struct Entry {
    DesignPlace design;
    HWND control;
    int text, blank, left;
  };
  std::vector<Entry> row;
  // The row is the one-line labels with the same top on the same page, the label itself among
  // them; children come in z order, so the sort below sets their order.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsLabel(c) || PlaceInParent(c).top != top || !OnOnePage(c, label) || Wraps(c, measure)) continue;
    const auto [text, blank] = TextAndBlank(c, measure);
    row.push_back({DesignOf(c), c, text, blank, 0});
  }
  std::sort(row.begin(), row.end(), [](const Entry& a, const Entry& b) { return a.design.left < b.design.left; });
  // Left to right: at design, or a blank after the text before.
  int text_end = INT_MIN;
  // text_end starts at INT_MIN, so the leftmost label keeps its design left. With design lefts 10
  // and 60, texts 60 and 30 and blanks 4, the first stays at 10 with its text and blank ending at
  // 74, so the second moves to 74.
  for (Entry& e : row) {
    e.left = std::max(e.design.left, text_end);
    text_end = e.left + e.text + e.blank;
  }
  // Right to left, where the row would pass the window's edge: closer together, a pixel apart
  // at the least.
  RECT client{};
  GetClientRect(parent, &client);
  int limit = client.right;
  // Labels move from the right only while their text passes the limit; the loop stops at the first
  // that fits. With a client right of 100, the second above (74 + 30 > 100) goes to 70 and the
  // limit to 69, so the first (10 + 60 > 69) goes to 9.
  for (auto e = row.rbegin(); e != row.rend() && e->left + e->text > limit; ++e) {
    e->left = limit - e->text;
    limit = e->left - 1;
  }
  for (const Entry& e : row) {
    const RECT r = PlaceInParent(e.control);
    // A label grows to its text where that is wider but never shrinks below its design width; its
    // top and height stay.
    const int width = std::max(e.design.width, e.text);
    if (r.left == e.left && r.right - r.left == width) continue;  // moving it costs, to no change
    SetWindowPos(e.control, nullptr, e.left, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

void FitLabelRow(HWND label) {
  // Only a one-line row label has a row to fit; any other label leaves its row as it is.
  const TextMeasure measure;
  if (IsLabel(label) && !Wraps(label, measure)) FitRow(label, measure);
}

void FitLabelRows(HWND parent) {
  const TextMeasure measure;
  std::vector<std::pair<int, HANDLE>> fitted;  // rows by height and page
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsLabel(c) || Wraps(c, measure)) continue;
    const std::pair<int, HANDLE> row{PlaceInParent(c).top, GetPropW(c, kPageProperty)};
    // A row with several labels is met once per label; the (top, page) pair keeps it to one fit.
    if (std::find(fitted.begin(), fitted.end(), row) != fitted.end()) continue;
    fitted.push_back(row);
    FitRow(c, measure);
  }
}

std::vector<std::string> WinComponent::Lines() const {
  // Before the control is made, the table's items answer.
  if (!hwnd_) return def_.items;
  if (def_.kind == Kind::Memo) {
    const std::string text = GetText(hwnd_);
    const std::vector<std::string_view> lines = SplitLines(text);
    return std::vector<std::string>(lines.begin(), lines.end());
  }
  // Other kinds, such as a radio group, answer from the table's items, which SetLine keeps in step
  // with the buttons.
  if (def_.kind != Kind::ComboBox) return def_.items;
  std::vector<std::string> items;
  const LRESULT count = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The reported length leaves out the terminator, hence the extra character; the resize then
    // cuts the string to the count actually copied.
    std::wstring item(static_cast<size_t>(SendMessageW(hwnd_, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    item.resize(static_cast<size_t>(SendMessageW(hwnd_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(Narrow(item));
  }
  return items;
}

void WinComponent::SetLine(std::size_t index, std::string_view text) {
  if (def_.kind == Kind::Memo && hwnd_) {
    std::vector<std::string> lines = Lines();
    // An index past the last line changes nothing; otherwise the whole text is rebuilt and set
    // again.
    if (index < lines.size()) {
      lines[index] = std::string(text);
      SetText(hwnd_, JoinLines(lines));
    }
  } else if (def_.kind == Kind::ComboBox && hwnd_) {
    // Replacing an item must not disturb the text the user has typed.
    std::string edit = GetText(hwnd_);
    SendMessageW(hwnd_, CB_DELETESTRING, index, 0);
    SendMessageW(hwnd_, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(Widen(text).c_str()));
    SetText(hwnd_, edit);
  } else if (index < def_.items.size()) {
    // Other kinds change the table's item, and a radio group's button as well when one exists at
    // that index; an index past the items changes nothing.
    def_.items[index] = std::string(text);
    if (index < radio_items_.size()) SetText(radio_items_[index], text);
  }
}

int WinComponent::ItemIndex() const {
  if (def_.kind == Kind::ComboBox) return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)) : -1;
  // A radio group answers with its first checked button, and with -1 when none is checked.
  for (std::size_t i = 0; i < radio_items_.size(); ++i) {
    if (SendMessageW(radio_items_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  }
  return -1;
}

void WinComponent::SetItemIndex(int index) {
  if (def_.kind == Kind::ComboBox && hwnd_) SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  for (std::size_t i = 0; i < radio_items_.size(); ++i) {
    // Only the button at index is checked and every other one unchecked, so -1 or an index past
    // the buttons clears them all.
    SendMessageW(radio_items_[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void WinComponent::SetItems(const std::vector<std::string>& items) {
  if (def_.kind == Kind::ComboBox && hwnd_) SetComboItems(hwnd_, items);
}

void WinComponent::SetMaxLength(int count) {
  if (hwnd_) SendMessageW(hwnd_, def_.kind == Kind::ComboBox ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
}

Component::Selection WinComponent::GetSelection() const {
  DWORD start = 0, end = 0;
  if (hwnd_) {
    // Both positions come back through pointers; without a control the selection is 0, 0.
    SendMessageW(hwnd_, def_.kind == Kind::ComboBox ? CB_GETEDITSEL : EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  }
  return {static_cast<int>(start), static_cast<int>(end)};
}

void WinComponent::SetSelection(Selection selection) {
  if (!hwnd_) return;
  if (def_.kind == Kind::ComboBox) {
    // The combo box takes start and end packed as the low and high halves of one parameter; an
    // edit takes them as two.
    SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(selection.start, selection.end));
  } else {
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(selection.start), selection.end);
  }
}

void WinComponent::ReplaceSelection(std::string_view text) {
  if (hwnd_) SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

bool WinComponent::DroppedDown() const { return hwnd_ && SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

void WinComponent::SetDroppedDown(bool open) {
  if (hwnd_) SendMessageW(hwnd_, CB_SHOWDROPDOWN, open, 0);
}

void WinComponent::SetRange(int high, int step) {
  if (!hwnd_) return;
  // The range runs from 0, the low end passed as zero, up to high.
  SendMessageW(hwnd_, PBM_SETRANGE32, 0, high);
  SendMessageW(hwnd_, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

int WinComponent::Position() const { return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)) : 0; }

void WinComponent::SetPosition(int position) {
  if (hwnd_) SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void WinComponent::Step() {
  if (hwnd_) SendMessageW(hwnd_, PBM_STEPIT, 0, 0);
}

// Redraw stays off from construction until destruction, so the refill in between shows none of its
// steps.
FrozenDrawing::FrozenDrawing(HWND control) : control_(control) { SendMessageW(control_, WM_SETREDRAW, FALSE, 0); }

FrozenDrawing::~FrozenDrawing() {
  // Turning redraw back on does not repaint by itself, so the whole control is invalidated and its
  // background erased.
  SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(control_, nullptr, TRUE);
}

void SetControlFont(HWND control, HFONT font, bool redraw) { SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }

bool WinComponent::Checked() const {
  // A menu entry's tick is read from the menu and a check box's from the control; other components
  // answer with the flag SetChecked stores.
  if (InMenu()) return (GetMenuState(parent_menu_, position_, MF_BYPOSITION) & MF_CHECKED) != 0;
  if (hwnd_ && def_.kind == Kind::CheckBox) return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return def_.checked;
}

void WinComponent::SetChecked(bool checked) {
  def_.checked = checked;
  if (InMenu()) {
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STATE;
    // The current state is read first, so only the checked bit changes and a grayed entry stays
    // grayed.
    GetMenuItemInfoW(parent_menu_, position_, TRUE, &info);
    info.fState = checked ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    SetMenuItemInfoW(parent_menu_, position_, TRUE, &info);
  } else if (hwnd_ && def_.kind == Kind::CheckBox) {
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

bool WinComponent::Enabled() const {
  // A grayed or disabled entry counts as not enabled, and a control not yet made counts as
  // enabled.
  if (InMenu()) return (GetMenuState(parent_menu_, position_, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
  return hwnd_ ? IsWindowEnabled(hwnd_) != FALSE : true;
}

void WinComponent::SetEnabled(bool enabled) {
  if (InMenu()) {
    EnableMenuItem(parent_menu_, position_, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  } else if (hwnd_) {
    EnableWindow(hwnd_, enabled);
  }
}

std::string WinComponent::MenuLabel() const {
  std::string shortcut = def_.shortcut.Text();
  // The tab puts the shortcut in the menu's right column: "Open" with Ctrl+F1 gives
  // "Open\tCtrl+F1".
  return shortcut.empty() ? caption_ : caption_ + "\t" + shortcut;
}

std::string WinComponent::StatusText() const {
  // The length sits in the low word of the answer, and the buffer holds one more character for the
  // terminator.
  std::wstring text(LOWORD(SendMessageW(hwnd_, SB_GETTEXTLENGTHW, 0, 0)) + 1, L'\0');
  text.resize(LOWORD(SendMessageW(hwnd_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()))));
  return Narrow(text);
}

}  // namespace qp::ui
