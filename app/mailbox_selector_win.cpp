// The mailbox choice on the main window.
#include "app/mailbox_selector_win.h"

#include <exception>
#include <stdexcept>

#include "app/main_form.h"
#include "base/settings_schema.h"
#include "lang/language.h"
#include "ui/component_win.h"
#include "ui/message_box_win.h"

namespace qp {
namespace {

// Profiles above 3 have menu entries but no label to underline.
constexpr int kLabelCount = 3;  // lb1..lb3 stand for profiles 1..3

}  // namespace

MailboxSelector::MailboxSelector(ui::Window& window, SettingsFile& settings) : window_(window), settings_(settings) {}

MailboxSelector::~MailboxSelector() {
  // underlined_ exists only once Attach has run.
  if (underlined_) DeleteObject(underlined_);
}

void MailboxSelector::Attach() {
  LOGFONTW font{};
  // The window's font is copied with underlining added. Attach must run before Select, which gives
  // this font to the chosen label.
  GetObjectW(window_.Font(), sizeof font, &font);
  font.lfUnderline = TRUE;
  underlined_ = CreateFontIndirectW(&font);
  ui::SetControlFont(window_.ControlHwnd(fmMain::lbMailBox), underlined_, false);
}

void MailboxSelector::LoadStartupProfile() { qp::LoadStartupProfile(settings_, profile_); }

void MailboxSelector::TrustCertificate(int server_entry, const CertificatePin& pin) {
  // The active profile takes the fingerprint only when the pin is for its own entry and matches
  // its host and port. The setting is written for server_entry in any case.
  if (profile_.smtp_entry == server_entry && PinFits(pin, profile_.smtp_host, profile_.smtp_port)) {
    profile_.smtp_certificate = pin.fingerprint;
  }
  WriteSetting(settings_, setting::kSmtpCertificate, PinText(pin), server_entry);
  if (!settings_.UpdateFile()) throw std::runtime_error(CannotWriteMessage(settings_.Path()));
}

void MailboxSelector::Select(int n) {
  // The choice is written and saved first. If the file cannot be written, the exception leaves
  // labels, ticks and the profile unchanged.
  WriteIntegerSetting(settings_, setting::kActive, n);
  if (!settings_.UpdateFile()) throw std::runtime_error(CannotWriteMessage(settings_.Path()));
  for (int label = 1; label <= kLabelCount; ++label) {
    ui::SetControlFont(window_.ControlHwnd(fmMain::Numbered(fmMain::lb, label)), label == n ? underlined_ : window_.Font(), true);
  }
  for (int i = 1; i <= kProfileCount; ++i) {
    window_.Get(fmMain::Numbered(fmMain::miEmail, i)).SetChecked(i == n);
    window_.Get(fmMain::Numbered(fmMain::mi2Email, i)).SetChecked(i == n);
  }
  LoadProfile(settings_, n, profile_);
}

void MailboxSelector::Click(int n) {
  // While the entries are held disabled, clicks do nothing. A failed save is shown in a message
  // box.
  if (held_) return;
  try {
    Select(n);
  } catch (const std::exception& e) {
    ui::ShowMessage(window_.Hwnd(), e.what(), MB_ICONERROR | MB_OK);
  }
}

void MailboxSelector::RefreshMenus() {
  for (int n = 1; n <= kProfileCount; ++n) {
    const MailboxEntry entry = RefreshMailboxEntry(settings_, n);
    for (const char* menu : {fmMain::miEmail, fmMain::mi2Email}) {
      // An empty caption leaves the entry's current caption.
      if (!entry.caption.empty()) window_.Get(fmMain::Numbered(menu, n)).SetCaption(entry.caption);
    }
    // RefreshMenus only turns entries off, never on.
    if (entry.disable) SetEntryEnabled(n, false);
    if (n <= kLabelCount && !entry.label_hint.empty()) window_.Get(fmMain::Numbered(fmMain::lb, n)).SetHint(entry.label_hint);
  }
}

void MailboxSelector::ShowAddress(int n, const std::string& address) {
  for (const char* menu : {fmMain::miEmail, fmMain::mi2Email}) window_.Get(fmMain::Numbered(menu, n)).SetCaption(address);
  SetEntryEnabled(n, true);
}

void MailboxSelector::SetEnabled(bool enabled) {
  // held_ is set exactly while the entries are disabled, so asking for the current state does
  // nothing.
  if (enabled == !held_) return;
  std::array<bool, kProfileCount> states{};
  if (enabled) states = *held_;
  for (int n = 1; n <= kProfileCount; ++n) {
    // Each entry's own state is saved before disabling. If entry 2 was already off, states[1] is
    // false, and re-enabling leaves it off.
    if (!enabled) states[n - 1] = window_.Get(fmMain::Numbered(fmMain::miEmail, n)).Enabled();
    for (const char* menu : {fmMain::miEmail, fmMain::mi2Email}) {
      window_.Get(fmMain::Numbered(menu, n)).SetEnabled(enabled && states[n - 1]);
    }
  }
  for (int label = 1; label <= kLabelCount; ++label) window_.Get(fmMain::Numbered(fmMain::lb, label)).SetEnabled(enabled);
  held_.reset();
  if (!enabled) held_ = states;
}

void MailboxSelector::SetEntryEnabled(int n, bool enabled) {
  if (held_) {
    (*held_)[n - 1] = enabled;
    return;
  }
  for (const char* menu : {fmMain::miEmail, fmMain::mi2Email}) window_.Get(fmMain::Numbered(menu, n)).SetEnabled(enabled);
}

int MailboxSelector::Checked() const {
  for (int n = 1; n <= kProfileCount; ++n) {
    // Returns the first ticked profile, or 0 when none is ticked.
    if (window_.Get(fmMain::Numbered(fmMain::miEmail, n)).Checked()) return n;
  }
  return 0;
}

bool MailboxSelector::SetCursor(HWND control) {
  for (int n = 1; n <= kLabelCount; ++n) {
    if (control == window_.ControlHwnd(fmMain::Numbered(fmMain::lb, n))) {
      ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
      // true tells the caller the hand cursor is set. For the mailbox label, the hint is refreshed
      // and false is returned.
      return true;
    }
  }
  // Hovering the mailbox label shows the active profile's address.
  if (control == window_.ControlHwnd(fmMain::lbMailBox)) window_.Get(fmMain::lbMailBox).SetHint(profile_.email);
  return false;
}

}  // namespace qp
