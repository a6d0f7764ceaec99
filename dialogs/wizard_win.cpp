// The first-run wizard.
#include "dialogs/wizard_win.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "base/file_io.h"
#include "base/text_codec.h"
#include "base/working_folder.h"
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
  static const ui::BindingTable<WizardValues> table{ui::Text(fmWizard::edMail, &WizardValues::email),
                                                    ui::Text(fmWizard::edSMTP, &WizardValues::smtp_host)};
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
      .OnNotify(cbLanguage, [this](int code) {
        if (code != CBN_SELCHANGE) return;
        const int chosen = Get(cbLanguage).ItemIndex();
        if (chosen >= 0) cbLanguageSelect(Get(cbLanguage).Lines()[static_cast<std::size_t>(chosen)]);
      });
}

bool TfmWizard::Open(HWND owner) {
  // A frame and a caption, no buttons on it: the wizard ends by its own buttons.
  if (!Create(owner, WS_POPUP | WS_CAPTION | WS_DLGFRAME, WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, 0, 0)) return false;
  ui::CenterWindow(Hwnd(), nullptr);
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
    ApplyWizard(settings_, values.email, values.smtp_host, language_);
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
