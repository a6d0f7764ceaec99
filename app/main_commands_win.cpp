// The main window's command table: which handler each control and menu entry runs, and
// the small handlers of menu entries that open a box or a window and are done.
#include <algorithm>
#include <string>

#include "app/main_form.h"
#include "app/main_window_win.h"
#include "base/process.h"
#include "base/status_line.h"
#include "base/working_folder.h"
#include "dialogs/about_win.h"
#include "dialogs/button_editor_win.h"
#include "dialogs/options_win.h"
#include "dialogs/wizard_win.h"
#include "lang/help_win.h"
#include "lang/language.h"
#include "lang/language_template.h"
#include "organize/history.h"
#include "request/buttons.h"
#include "ui/input_box_win.h"
#include "ui/message_box_win.h"
#include "ui/module_win.h"

namespace qp {
namespace {

// The fixed requests of the "&+++" menu, numbers 31 to 36 in this order.
constexpr const char* kFixedRequests[] = {fmMain::miSubscribeToStatistic, fmMain::miRequestStatistic, fmMain::miSubscibeToQPTGroups,
                                          fmMain::miRequestVersion,       fmMain::miRequestQuillpost, fmMain::miRequestUpdate};
constexpr int kUserGroupRequest = 33;  // asks before subscribing
constexpr int kSupportRequest = 34;    // its address is also the one "Отзывы и предложения" writes to

// Switches that are a menu entry's tick and nothing more.
constexpr const char* kPlainSwitches[] = {fmMain::miAutoON,    fmMain::miAddCliptoList, fmMain::miAutoDecodeUrl,
                                          fmMain::miSwitchOff, fmMain::miRLDelay,       fmMain::miPopUps};

}  // namespace

// Commands that open a box, a dialog or a menu, or wait (a run, a grab), are modal: an exit
// asked for meanwhile follows once they have returned.
void TfmMain::BindCommands() {
  using namespace fmMain;
  ui::Commands& c = Commands();
  c.UseGuard(modal_);
  c.OnNotify(cbComboBox, [this](int code) { request_line_.Notify(code); })
      .OnLabel(lbEncode, [this] { request_line_.Encode(); })
      .OnLabel(lbDecode, [this] { request_line_.Decode(); })
      .OnLabel(lbAdd, [this] { lbAddClick(); })
      .OnLabel(lbList, [this] { lists_.ShowList2(); })
      .OnLabelModal(lbFavorites, [this] { browser_links_.lbFavoritesClick(ControlHwnd(fmMain::lbFavorites)); })
      .OnLabelModal(lbHookURL, [this] { browser_links_.lbHookURLClick(); })
      .OnEachModal(lb, 1, 3,
                   [this](int n, int code) {
                     if (code == ui::Commands::kClicked) mailbox_.Click(n);
                   })
      .OnEachModal(bb, 1, 22,
                   [this](int n, int code) {
                     if (code == BN_CLICKED) bbClick(n);
                   })
      .OnModal(sbGO, [this] { PressAutomaticButton(); })
      .On(btCsend,
          [this] {
            dispatcher_->Cancel();
            if (fetcher_->Running()) fetcher_->Cancel();
          })
      .OnEachModal(miEmail, 1, kProfileCount, [this](int n, int) { mailbox_.Click(n); })
      .OnEachModal(mi2Email, 1, kProfileCount, [this](int n, int) { mailbox_.Click(n); })
      .OnModal(miGetReplies, [this] { fetcher_->Fetch(true); })
      .OnModal(miGetReplies2, [this] { fetcher_->Fetch(true); })
      .On(miExit, [this] { miExitClick(); })
      .On(miExitQuillpost, [this] { miExitClick(); })
      .OnEach(miLang, 1, kLanguageCount, [this](int n, int) { miLangClick(n - 1); })
      .OnEach(mi, 1, kRequestButtonCount, [this](int n, int) { buttons_.ChooseAutomatic(n); })
      .On(miMonitorClipboard, [this] { monitor_switch_.Toggle(); })
      .On(miMonitorclipboard2, [this] { monitor_switch_.Toggle(); })
      .OnModal(miproxy, [this] { proxy_->Toggle(); })
      .OnModal(miProxy2, [this] { proxy_->Toggle(); })
      .On(miRQList1, [this] { lists_.List1Click(); })
      .On(miRQList2, [this] { lists_.List2Click(); })
      .On(miRequestList2, [this] { lists_.List2Click(); })
      .OnModal(miRequestList, [this] { lists_.ShowList2Modal(); })
      .OnModal(miRequestHistory, [this] { miRequestHistoryClick(); })
      .OnModal(miLibrary, [this] { miLibraryClick(); })
      .OnModal(miLibrary2, [this] { miLibraryClick(); })
      .OnModal(miClearHistory, [this] { ClearHistoryClick(false); })
      .OnModal(miClearInputHistory, [this] { ClearHistoryClick(true); })
      .OnModal(miCounterSet, [this] { miCounterSetClick(); })
      .On(miCounterReset, [this] { counter_.Reset(); })
      .OnModal(miSendRequestList, [this] { lists_.WithList1([this] { StartDispatch(buttons_.PopupButton()); }); })
      .OnModal(miHelpPopUp, [this] { StartDispatch(buttons_.PopupButton(), true); })
      .On(miInsertCategory, [this] { bookmarks_.miInsertCategoryClick(); })
      .On(miAddCategory, [this] { bookmarks_.miAddCategoryClick(); })
      .On(miAddSubCategory, [this] { bookmarks_.miAddSubCategoryClick(); })
      .On(miRenameRequest, [this] { bookmarks_.miRenameRequestClick(); })
      .OnModal(miDeleteRequest, [this] { bookmarks_.miDeleteRequestClick(); })
      .OnModal(miAddRequest, [this] { bookmarks_.miAddRequestClick(); })
      .OnModal(miEditRequest, [this] { bookmarks_.miEditRequestClick(); })
      .OnLabelModal(lbAddToFavorites, [this] { bookmarks_.lbAddToFavoritesClick(); })
      .On(miStayOnTop, [this] { presentation_.miStayOnTopClick(); })
      .On(miSugar, [this] { presentation_.miSugarClick(); })
      .OnModal(miTransp, [this] { presentation_.miTranspClick(); })
      .On(miHideWhenDone1, [this] { presentation_.miHideWhenDone1Click(); })
      .On(miHideWhenDone2, [this] { presentation_.miHideWhenDone1Click(); })
      .On(miShow, [this] { miShowClick(); })
      .On(miMinimize, [this] { miMinimizeClick(); })
      .On(miHide, [this] { tray_.HideToTray(); })
      .OnModal(miHelpContens, [this] { miHelpContensClick(); })
      .OnModal(miHelp2, [this] { miHelpContensClick(); })
      .OnModal(miBugsandquestions, [this] { miBugsandquestionsClick(); })
      .OnModal(miAbout, [this] { About1Click(); })
      // The shell tells of a missing file or editor in a box of its own.
      .OnModal(miEdit_www4mail_list, [] { OpenListFile("www4mail.ini"); })
      .OnModal(miEdit_www2mail_list, [] { OpenListFile("www2mail.ini"); })
      .OnModal(miEdit_www2mail_commands, [] { OpenListFile("commands.ini"); })
      .OnModal(miEdit_www2mail_endings, [] { OpenListFile("attr.ini"); })
      .OnModal(miEditButtonSettings, [this] { EditButton(buttons_.PopupButton()); })
      .OnEachModal(miRQ, 1, kSearchButton2, [this](int n, int) { EditButton(n); })
      .OnModal(miFill_Language, [this] { miFill_LanguageClick(); })
      .OnModal(miWizardRun, [this] { miWizardRunClick(); })
      .OnModal(miProgramSettings, [this] { miProgramSettingsClick(); });
  for (const ViewMode mode : kViewModes) c.On(std::string(ViewModeEntry(mode)), [this, mode] { presentation_.ViewModeClick(mode); });
  for (const char* entry : kPlainSwitches) {
    c.On(entry, [this, entry] {
      ui::Component& item = Get(entry);
      item.SetChecked(!item.Checked());
    });
  }
  for (int i = 0; i < static_cast<int>(std::size(kFixedRequests)); ++i) {
    c.OnModal(kFixedRequests[i], [this, i] { FixedRequestClick(kFirstFixedRequest + i); });
  }
}

void TfmMain::FixedRequestClick(int number) {
  if (number == kUserGroupRequest) {
    const std::string question = LookupMessage("Вы хотите подписаться на конференцию пользователей Quillpost?", "textQuestion");
    if (ui::ShowMessage(Hwnd(), question, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  }
  StartDispatch(number);
}

// The fixed requests and the support letter go to configured addresses: while one is not
// set its entries are disabled and their hint says why.
void TfmMain::RefreshServiceEntries() {
  const std::string why = ServiceNotSetMessage();
  auto refresh = [&](const char* entry, int number) {
    const bool set = !FixedServiceAddress(settings_, number).empty();
    ui::Component& item = Get(entry);
    item.SetEnabled(set);
    item.SetHint(set ? "" : why);
  };
  for (int i = 0; i < static_cast<int>(std::size(kFixedRequests)); ++i) refresh(kFixedRequests[i], kFirstFixedRequest + i);
  refresh(fmMain::miBugsandquestions, kSupportRequest);
}

// A menu entry's hint shows on the status line while the entry is highlighted.
void TfmMain::ShowMenuHint(UINT id) {
  const ui::Component* item = CommandComponent(id);
  if (item && ui::IsMenuKind(item->GetKind()) && !item->Hint().empty()) Get(fmMain::StatusBar).SetCaption(item->Hint());
}

void TfmMain::lbAddClick() {
  if (const std::string line = request_line_.Text(); !line.empty()) lists_.AppendToBoth(line);
}

void TfmMain::miHelpContensClick() { ShowHelp(Hwnd(), Name()); }

void TfmMain::miBugsandquestionsClick() {
  const std::string support = FixedServiceAddress(settings_, kSupportRequest);
  if (support.empty()) {
    ShowStatus(ServiceNotSetMessage());
  } else if (!ui::ShellOpen("mailto:" + support)) {
    ui::ShowMessage(Hwnd(), LookupMessage("Не удалось открыть почтовую программу", "textMailProgramFailed"), MB_ICONWARNING | MB_OK);
  }
}

void TfmMain::About1Click() {
  TfmAbout about(state_.starts, state_.letters);
  about.ShowModal(Hwnd());
}

// A window on top would hide the dialog: it steps aside while the dialog is open.
void TfmMain::miProgramSettingsClick() {
  const bool on_top = Get(fmMain::miStayOnTop).Checked();
  if (on_top) presentation_.miStayOnTopClick();
  OpenOptions();
  if (on_top && Hwnd()) presentation_.miStayOnTopClick();
}

// The translators' template "Custom.lng" from the windows there are now and "strings". The
// mini window and the button editor are made only when first asked for: those not made yet
// stand in unshown, in the current language, so that the template always holds them.
void TfmMain::miFill_LanguageClick() {
  std::vector<ui::Form*> windows;
  for (ui::Window* window : ui::Window::LiveWindows()) windows.push_back(window);
  auto stand_in = [&](ui::Form& form, std::size_t after) {
    const bool live = std::any_of(windows.begin(), windows.end(), [&](ui::Form* w) { return w->Name() == form.Name(); });
    if (live) return;
    TranslateToCurrentLanguage(form);
    windows.insert(windows.begin() + static_cast<std::ptrdiff_t>(std::min(after, windows.size())), &form);
  };
  TfmMiniQPT mini(TfmMiniQPT::Parts{});
  stand_in(mini, 1);  // made right after the main window
  TfmButton editor(settings_);
  stand_in(editor, 3);  // after the request list
  if (!WriteLanguageTemplate(windows)) ui::ShowMessage(Hwnd(), FileNotFoundMessage(ProgramFile("strings")), MB_ICONERROR | MB_OK);
}

// The editor of button n; the buttons show what was saved when it has closed.
void TfmMain::EditButton(int n) {
  if (n < 1 || n > kSearchButton2) return;
  TfmButton editor(settings_);
  editor.ShowModal(Hwnd(), n);
  buttons_.Load();
}

void TfmMain::RunFirstStartWizard() {
  if (state_.starts == 1) miWizardRunClick();
}

void TfmMain::miWizardRunClick() {
  TfmWizard wizard(settings_, [this](int language) { miLangClick(language); });
  // At the first start the main window is not there yet to own it.
  wizard.ShowModal(IsWindowVisible(Hwnd()) ? Hwnd() : nullptr);
}

void TfmMain::OpenOptions() {
  TfmOptions options({.settings = settings_,
                      .close_to_tray = [this](bool on) { close_to_tray_ = on; },
                      .mailbox = [this](int n, const std::string& address) { mailbox_.ShowAddress(n, address); }});
  options.ShowModal(Hwnd());
}

void TfmMain::miRequestHistoryClick() {
  if (!history_window_) {
    history_window_ = std::make_unique<TfmHistory>(Hwnd(), [this](const std::string& request) { request_line_.SetText(request); });
  }
  history_window_->ShowWindow();
}

// A request asked for again goes through the request line and the button, as a press would.
void TfmMain::miLibraryClick() {
  if (!library_window_) {
    library_window_ = std::make_unique<TfmLibrary>(
        Hwnd(), TfmLibrary::Parts{.settings = settings_,
                                  .send =
                                      [this](const std::string& request, int button) {
                                        request_line_.SetText(request);
                                        StartDispatch(button);
                                      },
                                  .shell_open = [](const std::string& target) { return ui::ShellOpen(target); },
                                  .fetch =
                                      [this] {
                                        const ui::ModalGuard::Scope look = modal_.Enter("miGetReplies");
                                        if (look) fetcher_->Fetch(true);
                                      }});
  }
  library_window_->ShowWindow();
}

void TfmMain::ClearHistoryClick(bool input_history) {
  const std::string question = input_history ? LookupMessage("Удалить историю ввода запросов?", "textQuestion5")
                                             : LookupMessage("Удалить историю запросов?", "textQuestion6");
  if (ui::ShowMessage(Hwnd(), question, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  if (input_history) {
    request_line_.ClearHistory();
    return;
  }
  // The open history window holds the rows too: it empties with the file, or its close
  // would write them back.
  const bool cleared = history_window_ ? history_window_->ClearAll() : ClearHistory();
  if (!cleared) ui::ShowMessage(Hwnd(), CannotWriteMessage(ProgramFile(kHistoryFile)), MB_ICONERROR | MB_OK);
}

void TfmMain::miCounterSetClick() {
  std::string text = std::to_string(counter_.start);
  if (ui::InputQuery(Hwnd(), "Set counter", "Counter value (number)", text)) counter_.Set(text);
}

void TfmMain::miLangClick(int number) {
  SetCurrentLanguage(number, OpenLanguageFile(number));
  Translate();
  TickLanguageItem();
  InvalidateRect(ControlHwnd(fmMain::JvSearchTreeView), nullptr, TRUE);  // the root's name
}

}  // namespace qp
