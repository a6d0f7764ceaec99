// The message loops outside the main one.
#include "ui/message_loop_win.h"

#include <vector>

#include "ui/window_win.h"

namespace qp::ui {
namespace {

// The windows RunModal shows now, the innermost last.
std::vector<HWND>& ModalWindows() {
  static std::vector<HWND> windows;
  return windows;
}

}  // namespace

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the main loop must still see it
      return;
    }
    if (!Window::PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void RunModal(HWND window, HWND owner) {
  ModalWindows().push_back(window);
  EnableWindow(owner, FALSE);
  MSG msg{};
  while (IsWindow(window) && IsWindowVisible(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!Window::PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  ModalWindows().pop_back();
  if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
  EnableWindow(owner, TRUE);
  SetForegroundWindow(owner);
}

namespace {

// A box or a dialog of the system's own loop has disabled the window it is shown over. A
// named function: 32-bit Windows calls it stdcall, which a lambda does not convert to.
BOOL CALLBACK CancelSystemDialog(HWND window, LPARAM) {
  HWND owner = GetWindow(window, GW_OWNER);
  wchar_t cls[8] = {};
  GetClassNameW(window, cls, 8);
  if (IsWindowVisible(window) && owner && !IsWindowEnabled(owner) && lstrcmpW(cls, L"#32770") == 0) EndDialog(window, IDCANCEL);
  return TRUE;
}

}  // namespace

void EndModalRuns() {
  EndMenu();
  for (HWND window : ModalWindows()) ShowWindow(window, SW_HIDE);  // RunModal's loop ends with its window hidden
  EnumThreadWindows(GetCurrentThreadId(), CancelSystemDialog, 0);
}

}  // namespace qp::ui