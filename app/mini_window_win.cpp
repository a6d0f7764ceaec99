// The mini request window.
#include "app/mini_window_win.h"

#include "app/mini_form.h"
#include "lang/help_win.h"
#include "lang/language.h"
#include "ui/edge_snap.h"
#include "ui/placement_win.h"
#include "ui/text_win.h"

namespace qp {
namespace {

ui::FormDef MiniDef() {
  using ui::Kind;
  return ui::FormDef{
      .name = "fmMiniQPT",
      .title = "Quillpost",
      .client_width = 615,
      .client_height = 31,
      .controls = {
          {.name = fmMiniQPT::bbGetURL, .kind = Kind::Button, .caption = "@", .hint = "Вставить URL из броузера", .bounds = {3, 3, 26, 25}},
          {.name = fmMiniQPT::bbPaste,
           .kind = Kind::Button,
           .caption = "<",
           .hint = "Вставить URL из буфера обмена",
           .bounds = {31, 3, 26, 25}},
          {.name = fmMiniQPT::cbComboBox, .kind = Kind::ComboBox, .hint = "Строка запроса", .bounds = {60, 4, 459, 23}},
          {.name = fmMiniQPT::bbStart, .kind = Kind::Button, .caption = ">>", .hint = "Выполнить запрос", .bounds = {522, 3, 62, 25}},
          {.name = fmMiniQPT::bbExit, .kind = Kind::Button, .caption = "X", .hint = "Выход в полный режим", .bounds = {587, 3, 26, 25}},
      }};
}

}  // namespace

// Each command is bound by the control's name from mini_form.h. Paste puts the clipboard text
// straight into this line, and the exit button hides the strip and brings the main window back.
// Typing in the combo box keeps its hint equal to the full text, so a long address can be read in
// the tooltip.
TfmMiniQPT::TfmMiniQPT(Parts parts) : Window(MiniDef()), parts_(std::move(parts)) {
  Commands()
      .On(fmMiniQPT::bbGetURL, [this] { bbGetURLClick(); })
      .On(fmMiniQPT::bbPaste, [this] { SetRequestLine(ui::ClipboardText(Hwnd())); })
      .On(fmMiniQPT::bbStart, [this] { bbStartClick(); })
      .On(fmMiniQPT::bbExit, [this] { CloseMini(); })
      .OnNotify(fmMiniQPT::cbComboBox, [this](int code) {
        // The whole address shows as the line's hint.
        if (code == CBN_EDITCHANGE) Get(fmMiniQPT::cbComboBox).SetHint(RequestLine());
      });
}

// The window is made only on the first call. If Create fails, nothing is shown and the call simply
// returns. Later calls reuse the same window, so the position set just below applies once and
// afterwards the strip reopens wherever the user last dragged it.
void TfmMiniQPT::ShowMini(HWND owner, const std::optional<std::string>& start_caption, std::optional<int> opacity) {
  if (!Hwnd()) {
    if (!Create(owner, WS_POPUP | WS_CAPTION, WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, 0, 0)) return;
    // The corner once, when it is made: later it comes back where the user left it.
    RECT frame{};
    GetWindowRect(Hwnd(), &frame);
    // The outer frame size, including the caption, is what gets fitted into the work area's
    // corner, so the whole strip stays visible above the taskbar.
    const ui::ScreenRect place = ui::BottomRightOf(ui::WorkArea(), frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(Hwnd(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Every show puts the strip back at the top of the topmost band without activating it.
  // Activation and focus come afterwards from FocusRequestLine.
  SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Without a caption the start button keeps whatever it showed before, which at first is ">>".
  if (start_caption) Get(fmMiniQPT::bbStart).SetCaption(*start_caption);
  ui::SetWindowOpacity(Hwnd(), opacity);
  ShowWindow(Hwnd(), SW_SHOW);
  FocusRequestLine();
}

void TfmMiniQPT::CloseMini() {
  // The window is only hidden, never destroyed, so its text, position and snapped_ state carry
  // over to the next ShowMini. show_main runs even if the window was never made.
  if (Hwnd()) ShowWindow(Hwnd(), SW_HIDE);
  parts_.show_main();
}

void TfmMiniQPT::SetRequestLine(const std::string& text) {
  // Before the window exists the text is dropped.
  if (!Hwnd()) return;
  ui::SetText(ControlHwnd(fmMiniQPT::cbComboBox), text);
  Get(fmMiniQPT::cbComboBox).SetHint(text);
}

std::string TfmMiniQPT::RequestLine() const { return Hwnd() ? ui::GetText(ControlHwnd(fmMiniQPT::cbComboBox)) : std::string(); }

void TfmMiniQPT::SetSendEnabled(bool enabled) {
  if (Hwnd()) EnableWindow(ControlHwnd(fmMiniQPT::bbStart), enabled);
}

void TfmMiniQPT::FocusRequestLine() {
  // The strip is forced to the front first, so the focus set on the combo box lands in the active
  // window.
  ui::ForceForegroundWindow(Hwnd());
  SetFocus(ControlHwnd(fmMiniQPT::cbComboBox));
}

void TfmMiniQPT::OnShow() { TranslateToCurrentLanguage(*this); }

// The main window stays hidden: the letter goes out with the automatic-mode button.
void TfmMiniQPT::bbStartClick() {
  const std::string line = RequestLine();
  if (line.empty()) return;
  // The main request line is overwritten with this text before the automatic-mode button is
  // pressed, because that button sends from the main window's line.
  parts_.set_request_line(line);
  parts_.press_automatic();
}

// Into this line only: the request lists are not touched.
void TfmMiniQPT::bbGetURLClick() {
  if (const std::optional<std::string> address = parts_.grab_browser()) SetRequestLine(*address);
}

void TfmMiniQPT::Activated() {
  // The typed text is saved before the list is refilled from the main history and written back
  // afterwards, so refreshing the items does not lose the user's input.
  const std::string line = RequestLine();
  Get(fmMiniQPT::cbComboBox).SetItems(parts_.history());
  ui::SetText(ControlHwnd(fmMiniQPT::cbComboBox), line);
  parts_.hide_taskbar_entry();
}

bool TfmMiniQPT::OnKeyPreview(const MSG& msg) {
  // Only Enter inside the combo box, or its edit child, is handled here. Any other key, or Enter
  // elsewhere, goes on as usual.
  if (msg.wParam != VK_RETURN || !IsChild(ControlHwnd(fmMiniQPT::cbComboBox), msg.hwnd)) return false;
  if (msg.message == WM_KEYUP) bbStartClick();  // sent as the key is let go, as in the main window
  // All three Enter messages are swallowed so the combo box never sees the key. Only the key-up
  // sends, so a held key sends once.
  return msg.message == WM_KEYUP || msg.message == WM_KEYDOWN || msg.message == WM_CHAR;
}

// The sticky edges of the main window's switch, nearer: 10 pixels.
void TfmMiniQPT::Dock(WINDOWPOS& pos) {
  // snapped_ is passed by reference, so the snap routine can keep the docked state from one move
  // to the next.
  if (parts_.sticky()) ui::SnapWindowPos(Hwnd(), pos, ui::kMiniWindowSnap, snapped_);
}

void TfmMiniQPT::OnHelp() { ShowHelp(Hwnd(), Name()); }

LRESULT TfmMiniQPT::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    // Closing only hides the strip and returns 0 without calling the base handler, so the window
    // is not destroyed.
    case WM_CLOSE: CloseMini(); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) Activated();
      break;
    case WM_WINDOWPOSCHANGING: Dock(*reinterpret_cast<WINDOWPOS*>(lparam)); break;
    default: break;
  }
  return Window::HandleMessage(msg, wparam, lparam);
}

}  // namespace qp
