// The scaffolding every dialog shares.
#include "lang/dialog_win.h"

#include "lang/help_win.h"
#include "lang/language.h"

namespace qp {

void Dialog::Translate() { TranslateToCurrentLanguage(*this); }

void Dialog::OnHelp() { ShowHelp(Hwnd(), HelpSubject()); }

LRESULT Dialog::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  // A close request goes to OnCloseAsked, and returning 0 skips the default handling, so the
  // window hides rather than being destroyed.
  if (msg == WM_CLOSE) {
    OnCloseAsked();
    return 0;
  }
  return Window::HandleMessage(msg, wparam, lparam);
}

}  // namespace qp
