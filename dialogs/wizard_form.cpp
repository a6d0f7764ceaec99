// The component table of the first-run wizard: four pages shown one at a time over a button bar.
#include "dialogs/wizard_form.h"

#include <string>
#include <vector>

namespace qp {
namespace {

// The settings page's incoming server: guessed from the address until its host is typed.
void IncomingServerRow(std::vector<ui::ControlDef>& c) {
  using namespace fmWizard;
  using ui::Kind;
  // The incoming server's row sits under the lbOther note (y 204): a label at y 232, then the
  // fields 18 pixels lower, as in the page's other label-and-field pairs.
  c.push_back({.name = lbIncoming,
               .kind = Kind::Label,
               .parent = wpSettings,
               .caption = "Сервер входящей почты, с которого Quillpost забирает ответы:",
               .bounds = {12, 232, 473, 16}});
  // The host field ends at x 289 (12 + 277), which leaves room on the same row for the port label
  // (297), the port field (339 to 389) and the protocol list (397 to 485). The list's right edge,
  // 485, matches the 12 + 473 edge of the full-width fields above.
  c.push_back({.name = edIncoming,
               .kind = Kind::Edit,
               .parent = wpSettings,
               .hint = "Имя или адрес сервера IMAP или POP3, куда приходят ответы",
               .bounds = {12, 250, 277, 22},
               .max_length = 256});
  // The label's top is 4 pixels below the field's (254 against 250), so its text lines up with the
  // text inside the port field.
  c.push_back({.name = lbIncomingPort, .kind = Kind::Label, .parent = wpSettings, .caption = "Порт", .bounds = {297, 254, 40, 16}});
  c.push_back({.name = edIncomingPort, .kind = Kind::Edit, .parent = wpSettings, .bounds = {339, 250, 50, 22}, .max_length = 32});
  // The list is read-only, so only its two items can be picked. Their order is the index the
  // wizard reads: 0 is IMAP and 1 is POP3, as in WizardValues::incoming_protocol and the
  // ItemIndex() == 1 test in GuessIncoming.
  c.push_back({.name = cbIncomingProtocol,
               .kind = Kind::ComboBox,
               .parent = wpSettings,
               .bounds = {397, 250, 88, 22},
               .items = {"IMAP", "POP3"},
               .read_only = true});
  // The note is 32 pixels high to hold two lines. Its bottom, 312, stays inside the page's 341
  // pixels.
  c.push_back({.name = lbIncomingNote,
               .kind = Kind::Label,
               .parent = wpSettings,
               .caption = "Логин и пароль те же, что у SMTP сервера; их можно изменить в настройках (F2).",
               .bounds = {12, 280, 473, 32}});
}

}  // namespace

// The four pages are added in the order welcome, licence, settings, ready. The last one added is
// the page on which the wizard's GoTo swaps Next for Finish.
ui::FormDef WizardFormDef() {
  using namespace fmWizard;
  using ui::Kind;
  // The page area is 341 pixels high. The button bar at y 350 with 25-pixel buttons ends at 375,
  // which leaves 8 pixels to the 383-pixel client bottom.
  ui::FormDef form{.name = "fmWizard", .title = "Quillpost", .client_width = 497, .client_height = 383, .controls = {}};
  // c is a reference into form.controls, so every push_back below lands in the returned form.
  auto& c = form.controls;
  // The page sequence: pages without tabs, one shown at a time.
  c.push_back({.name = JvWizard1, .kind = Kind::PageControl, .bounds = {0, 0, 497, 341}, .visible = false});
  // Each page gets a sheet and two labels named after it: for example, wpWelcome also gets
  // wpWelcomeTitle and wpWelcomeSubtitle. The subtitle ends at y 72 (28 + 44), so each page's own
  // content starts at y 76.
  auto page = [&](const std::string& name, const std::string& title, const std::string& subtitle) {
    // The sheet's caption repeats the title because the pages show no tabs; the title label
    // carries it on screen.
    c.push_back({.name = name, .kind = Kind::TabSheet, .parent = JvWizard1, .caption = title, .bounds = {0, 0, 497, 341}});
    c.push_back({.name = name + "Title", .kind = Kind::Label, .parent = name, .caption = title, .bounds = {12, 10, 473, 16}});
    c.push_back({.name = name + "Subtitle", .kind = Kind::Label, .parent = name, .caption = subtitle, .bounds = {24, 28, 461, 44}});
  };
  page(wpWelcome, "Setup wizard", "This wizard will help your to setup Quillpost.");
  // The memo starts empty here and is filled from welcome.txt when the dialog is shown, only if
  // that file exists.
  c.push_back({.name = mmWelcome, .kind = Kind::Memo, .parent = wpWelcome, .bounds = {12, 76, 473, 196}, .read_only = true});
  c.push_back({.name = lbLanguage,
               .kind = Kind::Label,
               .parent = wpWelcome,
               .caption = "Choose your language from list",
               .bounds = {12, 284, 300, 16}});
  // The list is not read-only, and Finish reads its caption. The four items give numbers 0 to 3
  // through WizardLanguageNumber, and any typed text outside them gives 0.
  c.push_back({.name = cbLanguage,
               .kind = Kind::ComboBox,
               .parent = wpWelcome,
               .caption = "English",
               .bounds = {12, 302, 200, 22},
               .items = {"English", "Russian", "Ukraine", "Custom"}});
  page(wpLicence, "Лицензионное соглашение (License)",
       "Установка и использование Quillpost означает, что вы понимаете положения настоящего лицензионного соглашения и "
       "согласны с ними.");
  // The memo ends at y 332 (76 + 256), inside the 341-pixel page. It is filled from license.txt.
  c.push_back({.name = mmLicence, .kind = Kind::Memo, .parent = wpLicence, .bounds = {12, 76, 473, 256}, .read_only = true});
  page(wpSettings, "Основные настройки (Main settings)",
       "Введите данные e-mail и адрес почтового сервера. Этот адрес Вам предоставляет системный администратор или провайдер "
       "Интернета. SMTP сервер используеться для отправки писем.");
  c.push_back({.name = lbMail,
               .kind = Kind::Label,
               .parent = wpSettings,
               .caption = "Ваш адрес электронной почты (например, ivan@example.org):",
               .bounds = {12, 90, 473, 16}});
  // Each settings field allows at most 256 characters.
  c.push_back({.name = edMail,
               .kind = Kind::Edit,
               .parent = wpSettings,
               .hint = "Ваш адрес электронной почты",
               .bounds = {12, 108, 473, 22},
               .max_length = 256});
  c.push_back({.name = lbSMTP,
               .kind = Kind::Label,
               .parent = wpSettings,
               .caption = "Адрес SMTP сервера вашего провайдера (например, smtp.example.org):",
               .bounds = {12, 146, 473, 16}});
  c.push_back({.name = edSMTP,
               .kind = Kind::Edit,
               .parent = wpSettings,
               .hint = "Имя или адрес SMTP сервера для отправки запросов",
               .bounds = {12, 164, 473, 22},
               .max_length = 256});
  // This note about senders other than SMTP sits between the SMTP field (ending at y 186) and the
  // incoming row (starting at y 232).
  c.push_back({.name = lbOther,
               .kind = Kind::Label,
               .parent = wpSettings,
               .caption = "If your will use other than SMTP for sending just left it blank",
               .bounds = {12, 204, 473, 16}});
  IncomingServerRow(c);
  page(wpReady, "Ready!", "All main settings are set and program is ready for work.");
  // The memo is filled from advice.txt, like the other two memos.
  c.push_back({.name = mmLastAdvice, .kind = Kind::Memo, .parent = wpReady, .bounds = {12, 76, 473, 256}, .read_only = true});
  // The button bar.
  c.push_back({.name = btBack, .kind = Kind::Button, .caption = "< &Back", .bounds = {166, 350, 75, 25}});
  // Next and Finish share the same bounds because only one of them shows at a time. Finish starts
  // hidden, and GoTo shows it only on the last page.
  c.push_back({.name = btNext, .kind = Kind::Button, .caption = "&Next >", .bounds = {245, 350, 75, 25}});
  c.push_back({.name = btFinish, .kind = Kind::Button, .caption = "&Finish!", .bounds = {245, 350, 75, 25}, .visible = false});
  // Cancel's right edge, 485 (410 + 75), lines up with the pages' content edge.
  c.push_back({.name = btCancel, .kind = Kind::Button, .caption = "Cancel", .bounds = {410, 350, 75, 25}});
  return form;
}

}  // namespace qp
