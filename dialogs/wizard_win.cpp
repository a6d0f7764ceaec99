// The first-run wizard.
#include "dialogs/wizard_win.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "base/file_io.h"
#include "base/scope_guard.h"
#include "base/text_codec.h"
#include "base/working_folder.h"
#include "delivery/mailbox_profiles.h"
#include "dialogs/options.h"
#include "dialogs/wizard.h"
#include "dialogs/wizard_form.h"
#include "lang/language.h"
#include "ui/binding.h"
#include "ui/message_box_win.h"
#include "ui/message_loop_win.h"
#include "ui/placement_win.h"

namespace qp {
namespace {

constexpr int kPages = 4;

const ui::BindingTable<WizardValues>& WizardBindings() {
  using V = WizardValues;
  static const ui::BindingTable<V> table{
      ui::Text(fmWizard::edMail, &V::email), ui::Text(fmWizard::edSMTP, &V::smtp_host), ui::Text(fmWizard::edIncoming, &V::incoming_host),
      ui::Text(fmWizard::edIncomingPort, &V::incoming_port), ui::Choice(fmWizard::cbIncomingProtocol, &V::incoming_protocol)};
  return table;
}

}  // namespace

TfmWizard::TfmWizard(SettingsFile& settings, std::function<void(int)> choose_language)
    : Dialog(WizardFormDef()), settings_(settings), choose_language_(std::move(choose_language)) {
  BindCommands();
}

void TfmWizard::BindCommands() {
  using namespace fmWizard;
  Commands()
      .On(btBack, [this] { GoTo(page_ - 1); })
      .On(btNext, [this] { GoTo(page_ + 1); })
      .On(btFinish, [this] { JvWizard1FinishButtonClick(); })
      .On(btCancel, [this] { JvWizard1CancelButtonClick(); })
      .OnNotify(cbLanguage,
                [this](int code) {
                  if (code != CBN_SELCHANGE) return;
                  const int chosen = Get(cbLanguage).ItemIndex();
                  if (chosen >= 0) cbLanguageSelect(Get(cbLanguage).Lines()[static_cast<std::size_t>(chosen)]);
                })
      .OnNotify(edMail,
                [this](int code) {
                  if (code == EN_CHANGE) GuessIncoming();
                })
      .OnNotify(edIncoming,
                [this](int code) {
                  // An emptied host is guessed again; one typed is the user's.
                  if (code == EN_CHANGE && !guessing_) incoming_typed_ = !Get(edIncoming).Caption().empty();
                })
      .OnNotify(cbIncomingProtocol, [this](int code) {
        if (code == CBN_SELCHANGE) IncomingProtocolChanged();
      });
}

bool TfmWizard::Open(HWND owner) {
  // A frame and a caption, no buttons on it: the wizard ends by its own buttons.
  if (!Create(owner, WS_POPUP | WS_CAPTION | WS_DLGFRAME, WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, 0, 0)) return false;
  ui::CenterWindow(Hwnd(), nullptr);
  // IMAP on its port of implicit TLS until the address says more.
  Get(fmWizard::cbIncomingProtocol).SetItemIndex(0);
  Get(fmWizard::edIncomingPort).SetCaption(DefaultIncomingPort(MailProtocol::kImap, TlsMode::kImplicit));
  GoTo(0);
  ShowWindow(Hwnd(), SW_SHOW);
  SetForegroundWindow(Hwnd());
  return true;
}

void TfmWizard::ShowModal(HWND owner) {
  if (!Open(owner)) return;
  RunModalAndDestroy(owner);
}

void TfmWizard::OnShow() {
  LoadMemos();
  // A language file's memo lines stand in for the texts' lines.
  Translate();
  language_ = 0;
  GoTo(page_);
}

// Each text only when its file is there.
void TfmWizard::LoadMemos() {
  const std::pair<const char*, const char*> texts[] = {
      {fmWizard::mmWelcome, "welcome.txt"}, {fmWizard::mmLicence, "license.txt"}, {fmWizard::mmLastAdvice, "advice.txt"}};
  for (const auto& [memo, file] : texts) {
    const TextFileState state = ReadTextFile(ProgramFile(file), SystemCodec());
    Get(memo).SetCaption(state.exists ? state.text.utf8 : "");
  }
}

// The incoming host as mail programs guess it from the address and the protocol, until it is
// typed; the port is the protocol's from the start.
void TfmWizard::GuessIncoming() {
  using namespace fmWizard;
  if (incoming_typed_) return;
  const auto protocol = Get(cbIncomingProtocol).ItemIndex() == 1 ? MailProtocol::kPop3 : MailProtocol::kImap;
  const FlagScope guessing(guessing_);
  Get(edIncoming).SetCaption(GuessIncomingServer(Get(edMail).Caption(), protocol).host);
}

// Another protocol: a port at the old one's default moves to the new one's, and a guessed host
// becomes the new protocol's guess.
void TfmWizard::IncomingProtocolChanged() {
  using namespace fmWizard;
  const int protocol = Get(cbIncomingProtocol).ItemIndex();
  if (protocol < 0) return;
  ui::Component& port = Get(edIncomingPort);
  const TlsMode tls = DefaultIncomingTls(port.Caption());
  port.SetCaption(IncomingPortFollowing(port.Caption(), {protocol_, tls}, {protocol, tls}));
  protocol_ = protocol;
  GuessIncoming();
}

void TfmWizard::GoTo(int page) {
  using namespace fmWizard;
  if (page < 0 || page >= kPages) return;
  page_ = page;
  ShowPage(JvWizard1, page);
  const bool last = page == kPages - 1;
  Get(btBack).SetEnabled(page > 0);
  ShowWindow(ControlHwnd(btNext), last ? SW_HIDE : SW_SHOW);
  ShowWindow(ControlHwnd(btFinish), last ? SW_SHOW : SW_HIDE);
  SetDefaultButton(last ? btFinish : btNext);
}

void TfmWizard::ChooseLanguage(const std::string& text) {
  language_ = WizardLanguageNumber(text);
  choose_language_(language_);
  if (CurrentLanguageFile()) {
    Translate();
    GoTo(page_);  // the page's texts in the new language
  }
}

void TfmWizard::cbLanguageSelect(const std::string& text) { ChooseLanguage(text); }

void TfmWizard::JvWizard1FinishButtonClick() {
  try {
    settings_.Reload();
    // The language first: its file may speak for the page's texts.
    ChooseLanguage(Get(fmWizard::cbLanguage).Caption());
    WizardValues values;
    ui::ReadValues(*this, WizardBindings(), values);
    ApplyWizard(settings_, values, language_);
    if (!settings_.UpdateFile()) throw std::runtime_error(CannotWriteMessage(settings_.Path()));
  } catch (const std::exception& e) {
    ui::ShowMessage(Hwnd(), e.what(), MB_ICONERROR | MB_OK);  // the wizard stays open
    return;
  }
  finished_ = true;
  Close();
}

void TfmWizard::JvWizard1CancelButtonClick() { Close(); }

// Enter goes on (or finishes), Escape cancels, as in the system's own wizards.
bool TfmWizard::OnKeyPreview(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == VK_ESCAPE) {
    JvWizard1CancelButtonClick();
    return true;
  }
  if (msg.wParam == VK_RETURN && GetDlgCtrlID(msg.hwnd) != GetDlgCtrlID(ControlHwnd(fmWizard::btBack))) {
    if (page_ == kPages - 1) {
      JvWizard1FinishButtonClick();
    } else {
      GoTo(page_ + 1);
    }
    return true;
  }
  return false;
}

void TfmWizard::OnCloseAsked() { JvWizard1CancelButtonClick(); }  // Alt+F4: as Cancel

}  // namespace qp
