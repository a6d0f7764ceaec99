// The button editor and the request builders.
#include "dialogs/button_editor_win.h"

#include <exception>
#include <string>

#include "base/file_io.h"
#include "base/text_codec.h"
#include "base/working_folder.h"
#include "dialogs/button_form.h"
#include "lang/language.h"
#include "request/buttons.h"
#include "ui/binding.h"
#include "ui/message_box_win.h"
#include "ui/message_loop_win.h"
#include "ui/module_win.h"
#include "ui/placement_win.h"

namespace qp {
namespace {

using ui::Kind;

// The template elements: button, caption, the text each puts at the caret.
struct TemplateElement {
  const char* name;
  const char* caption;
  const char* text;
};
// The order here sets each button's place in the template group: element i sits at y = 18 + i*25.
// Each text serves both as the button's hint and as what InsertTemplate puts into the body.
constexpr TemplateElement kTemplateElements[] = {{fmButton::bbwww4mail, "WWW4MAIL", "send %request%"},
                                                 {fmButton::bbRe, "Запрос/Ссылка", "%request%"},
                                                 {fmButton::bbPass, "Пароль", "%password%"},
                                                 {fmButton::bbSize, "Размер", "%size%"},
                                                 {fmButton::Button2, "Имя файла", "%filename%"},
                                                 {fmButton::Button1, "Хост", "%host%"},
                                                 {fmButton::Button3, "Путь", "%dir%"}};

// Controls that name a parent are placed inside that group box. The template buttons are generated
// from kTemplateElements rather than listed one by one.
ui::FormDef ButtonDef() {
  ui::FormDef form{
      .name = "fmButton", .title = "Редактирование параметров кнопки и запроса", .client_width = 520, .client_height = 544, .controls = {}};
  auto& c = form.controls;
  c.push_back({.name = fmButton::lbName, .kind = Kind::Label, .caption = "Название кнопки", .bounds = {8, 8, 160, 16}});
  c.push_back({.name = fmButton::edName, .kind = Kind::Edit, .bounds = {8, 26, 160, 22}});
  c.push_back(
      {.name = fmButton::bbExample, .kind = Kind::Button, .hint = "Так кнопка выглядит в главном окне", .bounds = {178, 24, 90, 25}});
  c.push_back({.name = fmButton::lbComment, .kind = Kind::Label, .caption = "Комментарий (Описание)", .bounds = {8, 56, 300, 16}});
  c.push_back({.name = fmButton::edComment, .kind = Kind::Edit, .bounds = {8, 74, 504, 22}});
  c.push_back({.name = fmButton::gbService, .kind = Kind::GroupBox, .caption = "Адрес сервиса", .bounds = {8, 102, 504, 50}});
  c.push_back({.name = fmButton::cbService, .kind = Kind::ComboBox, .parent = fmButton::gbService, .bounds = {8, 18, 396, 22}});
  c.push_back({.name = fmButton::bbEditService,
               .kind = Kind::Button,
               .parent = fmButton::gbService,
               .caption = "...",
               .hint = "Редактировать список серверов",
               .bounds = {410, 17, 40, 24}});
  c.push_back({.name = fmButton::bbHelp,
               .kind = Kind::Button,
               .parent = fmButton::gbService,
               .caption = "?",
               .hint = "Запросить помощь",
               .bounds = {456, 17, 40, 24}});
  c.push_back({.name = fmButton::gbSubject, .kind = Kind::GroupBox, .caption = "Тема запроса", .bounds = {8, 156, 504, 50}});
  c.push_back({.name = fmButton::cbSubject,
               .kind = Kind::ComboBox,
               .parent = fmButton::gbSubject,
               .bounds = {8, 18, 488, 22},
               .items = {"%request%", "help"}});
  c.push_back({.name = fmButton::gbMailBox, .kind = Kind::GroupBox, .caption = "Почтовый ящик", .bounds = {8, 210, 250, 50}});
  c.push_back({.name = fmButton::cbMailBoxSelected, .kind = Kind::ComboBox, .parent = fmButton::gbMailBox, .bounds = {8, 18, 234, 22}});
  c.push_back({.name = fmButton::gbConstructor, .kind = Kind::GroupBox, .caption = "Конструктор", .bounds = {266, 210, 246, 50}});
  c.push_back({.name = fmButton::bbWWW2MAIL,
               .kind = Kind::Button,
               .parent = fmButton::gbConstructor,
               .caption = "WWW2MAIL",
               .bounds = {8, 17, 110, 25}});
  c.push_back({.name = fmButton::bbFTP2MAIL,
               .kind = Kind::Button,
               .parent = fmButton::gbConstructor,
               .caption = "FTP2MAIL",
               .bounds = {128, 17, 110, 25}});
  c.push_back({.name = fmButton::cbMultiRequest,
               .kind = Kind::CheckBox,
               .caption = "Отправка листа запросов одним письмом. (команды в теле запроса)",
               .bounds = {8, 266, 504, 20}});
  c.push_back({.name = fmButton::lbMultiRequest,
               .kind = Kind::Label,
               .caption = " (Сервис поддерживает обработку нескольких запросов в одном письме)",
               .bounds = {24, 286, 488, 16}});
  c.push_back({.name = fmButton::gbBody, .kind = Kind::GroupBox, .caption = "Тело запроса", .bounds = {8, 306, 360, 196}});
  c.push_back({.name = fmButton::mmBody, .kind = Kind::Memo, .parent = fmButton::gbBody, .bounds = {8, 18, 344, 170}});
  c.push_back({.name = fmButton::gbTemplate, .kind = Kind::GroupBox, .caption = "Элементы шаблона", .bounds = {376, 306, 136, 196}});
  // The seventh element (i = 6) sits at y 168 and is 23 high, so it ends at 191, inside the
  // group's height of 196.
  for (int i = 0; i < static_cast<int>(std::size(kTemplateElements)); ++i) {
    c.push_back({.name = kTemplateElements[i].name,
                 .kind = Kind::Button,
                 .parent = fmButton::gbTemplate,
                 .caption = kTemplateElements[i].caption,
                 .hint = kTemplateElements[i].text,
                 .bounds = {8, 18 + i * 25, 120, 23}});
  }
  c.push_back({.name = fmButton::bbSave, .kind = Kind::Button, .caption = "Сохранить изменения и выйти", .bounds = {160, 510, 200, 26}});
  c.push_back({.name = fmButton::bbCancel, .kind = Kind::Button, .caption = "Выйти без изменений", .bounds = {368, 510, 144, 26}});
  return form;
}

// One form holds both builders as two sheets of the page control. Open chooses which sheet to show
// from page_, and each sheet has its own save and cancel buttons.
ui::FormDef ConstructorDef() {
  ui::FormDef form{.name = "fmConstructor", .title = "Помошник", .client_width = 408, .client_height = 306, .controls = {}};
  auto& c = form.controls;
  auto label = [&](const char* name, const char* parent, const char* caption, ui::Rect r) {
    c.push_back({.name = name, .kind = Kind::Label, .parent = parent, .caption = caption, .bounds = r});
  };
  // Its pages show one at a time, without tabs.
  c.push_back({.name = fmConstructor::pcConstructor, .kind = Kind::PageControl, .bounds = {0, 0, 408, 306}, .visible = false});
  c.push_back({.name = fmConstructor::ts2MAIL,
               .kind = Kind::TabSheet,
               .parent = fmConstructor::pcConstructor,
               .caption = "WWW2MAIL",
               .bounds = {0, 0, 408, 306}});
  label(fmConstructor::lbService, fmConstructor::ts2MAIL, "Service", {8, 10, 90, 16});
  c.push_back({.name = fmConstructor::cbService, .kind = Kind::ComboBox, .parent = fmConstructor::ts2MAIL, .bounds = {100, 6, 300, 22}});
  label(fmConstructor::lbCom, fmConstructor::ts2MAIL, "Команда:", {8, 40, 90, 16});
  c.push_back({.name = fmConstructor::cbCom,
               .kind = Kind::ComboBox,
               .parent = fmConstructor::ts2MAIL,
               .bounds = {100, 36, 300, 22},
               .max_length = 256});
  label(fmConstructor::lbEnd, fmConstructor::ts2MAIL, "Окончание", {8, 70, 90, 16});
  c.push_back({.name = fmConstructor::cbEnd,
               .kind = Kind::ComboBox,
               .parent = fmConstructor::ts2MAIL,
               .bounds = {100, 66, 300, 22},
               .max_length = 256});
  c.push_back({.name = fmConstructor::rgRequestIn,
               .kind = Kind::RadioGroup,
               .parent = fmConstructor::ts2MAIL,
               .caption = "Строка запроса:",
               .bounds = {8, 98, 392, 60},
               .items = {"Тема письма", "Тело письма"}});
  c.push_back({.name = fmConstructor::cbReqConst,
               .kind = Kind::CheckBox,
               .parent = fmConstructor::ts2MAIL,
               .caption = "Всегда использовать следующую строку запроса:",
               .bounds = {8, 166, 392, 20}});
  c.push_back({.name = fmConstructor::cbReq, .kind = Kind::ComboBox, .parent = fmConstructor::ts2MAIL, .bounds = {8, 190, 392, 22}});
  c.push_back({.name = fmConstructor::bbOpenList,
               .kind = Kind::Button,
               .parent = fmConstructor::ts2MAIL,
               .caption = "Список серверов",
               .bounds = {8, 272, 134, 26}});
  c.push_back({.name = fmConstructor::bbW2Msave,
               .kind = Kind::Button,
               .parent = fmConstructor::ts2MAIL,
               .caption = "Сохранить изменения",
               .bounds = {150, 272, 150, 26}});
  c.push_back({.name = fmConstructor::bbCancel,
               .kind = Kind::Button,
               .parent = fmConstructor::ts2MAIL,
               .caption = "&Отмена",
               .bounds = {308, 272, 92, 26}});

  c.push_back({.name = fmConstructor::tsFTP,
               .kind = Kind::TabSheet,
               .parent = fmConstructor::pcConstructor,
               .caption = "FTP2MAIL",
               .bounds = {0, 0, 408, 306}});
  label(fmConstructor::lbFTPService, fmConstructor::tsFTP, "Service", {8, 10, 90, 16});
  c.push_back({.name = fmConstructor::cbFTPService, .kind = Kind::ComboBox, .parent = fmConstructor::tsFTP, .bounds = {100, 6, 250, 22}});
  c.push_back({.name = fmConstructor::bbEditService,
               .kind = Kind::Button,
               .parent = fmConstructor::tsFTP,
               .caption = "...",
               .hint = "Редактировать список серверов",
               .bounds = {356, 5, 44, 24}});
  c.push_back({.name = fmConstructor::rgCommand,
               .kind = Kind::RadioGroup,
               .parent = fmConstructor::tsFTP,
               .caption = "Задание",
               .bounds = {8, 36, 392, 76},
               .items = {"Получить файл (get)", "Cодержание директории (dir)", "Краткое содержание директории (ls)"}});
  c.push_back({.name = fmConstructor::rgMode,
               .kind = Kind::RadioGroup,
               .parent = fmConstructor::tsFTP,
               .caption = "Режим",
               .bounds = {8, 116, 120, 76},
               .items = {"binary", "ascii"}});
  c.push_back({.name = fmConstructor::rgCompress,
               .kind = Kind::RadioGroup,
               .parent = fmConstructor::tsFTP,
               .caption = "Сжатие",
               .bounds = {136, 116, 130, 76},
               .items = {"compress", "gzip", "bzip"}});
  c.push_back({.name = fmConstructor::rgCode,
               .kind = Kind::RadioGroup,
               .parent = fmConstructor::tsFTP,
               .caption = "Кодирование",
               .bounds = {274, 116, 126, 76},
               .items = {"mime", "uuencode", "btoa"}});
  c.push_back({.name = fmConstructor::gbSize,
               .kind = Kind::GroupBox,
               .parent = fmConstructor::tsFTP,
               .caption = "Максимальный размер файла",
               .bounds = {8, 196, 392, 70}});
  // The edit starts at "500", the same as FtpChoices' default size.
  c.push_back({.name = fmConstructor::edSize,
               .kind = Kind::Edit,
               .parent = fmConstructor::gbSize,
               .caption = "500",
               .bounds = {8, 26, 80, 22},
               .max_length = 256});
  c.push_back({.name = fmConstructor::rgSize,
               .kind = Kind::RadioGroup,
               .parent = fmConstructor::gbSize,
               .caption = "Выбор",
               .bounds = {96, 10, 288, 56},
               .items = {"Кбайт", "Мбайт"}});
  c.push_back({.name = fmConstructor::bbSave2,
               .kind = Kind::Button,
               .parent = fmConstructor::tsFTP,
               .caption = "Сохранить изменения",
               .bounds = {150, 272, 150, 26}});
  c.push_back({.name = fmConstructor::bbCancel2,
               .kind = Kind::Button,
               .parent = fmConstructor::tsFTP,
               .caption = "&Отмена",
               .bounds = {308, 272, 92, 26}});
  return form;
}

// A list file's entries; nullopt when it is missing.
std::optional<std::vector<std::string>> ReadList(const char* name) {
  // The file is read with the system codec; ListEntries then trims the trailing empty lines.
  const TextFileState state = ReadTextFile(ProgramFile(name), SystemCodec());
  if (!state.exists) return std::nullopt;
  return ListEntries(state.text.utf8);
}

// The table maps each control to a field and is built once, on first use. bbExample has a show
// side only, so its caption is never read back into the fields. The body is read back through
// BodyLines, so showing a body and then reading it returns the same lines.
const ui::BindingTable<ButtonFields>& ButtonBindings() {
  using namespace fmButton;
  using F = ButtonFields;
  static const ui::BindingTable<F> table{
      ui::Text(edName, &F::name),
      {bbExample, [](ui::Component& c, const F& f) { c.SetCaption(f.name); }, nullptr},  // the button as the main window shows it
      ui::Text(edComment, &F::comment),
      ui::Text(cbService, &F::service),
      ui::Text(cbSubject, &F::subject),
      ui::Text(cbMailBoxSelected, &F::mailbox),
      ui::Flag(cbMultiRequest, &F::multi_request),
      {mmBody, [](ui::Component& c, const F& f) { ui::ShowLines(c, f.body); },
       [](const ui::Component& c, F& f) { f.body = BodyLines(c.Caption()); }}};
  return table;
}

// The WWW2MAIL builder's page as it is read.
struct WwwChoices {
  std::string service, command, ending;
  int request_in = 0;  // the subject, the body
  bool fixed = false;  // the request below always, instead of the one sent
  std::string request;
};

// The radio group gives request_in as an item index: 0 for the subject, 1 for the body.
const ui::BindingTable<WwwChoices>& WwwBindings() {
  using namespace fmConstructor;
  using W = WwwChoices;
  static const ui::BindingTable<W> table{
      ui::Text(cbService, &W::service),        ui::Text(cbCom, &W::command),    ui::Text(cbEnd, &W::ending),
      ui::Choice(rgRequestIn, &W::request_in), ui::Flag(cbReqConst, &W::fixed), ui::Text(cbReq, &W::request),
  };
  return table;
}

// cbFTPService is not in this table; bbSave2Click reads it directly.
const ui::BindingTable<FtpChoices>& FtpBindings() {
  using namespace fmConstructor;
  using C = FtpChoices;
  static const ui::BindingTable<C> table{
      ui::Choice(rgCommand, &C::command), ui::Choice(rgMode, &C::mode), ui::Choice(rgCompress, &C::compress),
      ui::Choice(rgCode, &C::code),       ui::Text(edSize, &C::size),   ui::Choice(rgSize, &C::size_unit),
  };
  return table;
}

}  // namespace

// The file path goes to the shell unchanged, and the result of the open is not checked.
void OpenListFile(const char* name) { ui::ShellOpen(ProgramFile(name)); }  // a missing file or editor is the shell's to tell

// ---- the editor

TfmButton::TfmButton(const IniFile& settings) : Dialog(ButtonDef()), settings_(settings) { BindCommands(); }

// Called from the constructor, so every command is wired before the window exists.
void TfmButton::BindCommands() {
  ui::Commands& c = Commands();
  c.On(fmButton::bbSave, [this] { bbSaveClick(); })
      .On(fmButton::bbCancel, [this] { Close(); })
      .On(fmButton::bbEditService, [] { OpenListFile("www4mail.ini"); })
      .On(fmButton::bbHelp, [this] { ui::ShellOpen("mailto:" + Get(fmButton::cbService).Caption() + "?subject=help&body=help"); })
      .On(fmButton::bbWWW2MAIL, [this] { Construct(TfmConstructor::Page::Www2Mail); })
      .On(fmButton::bbFTP2MAIL, [this] { Construct(TfmConstructor::Page::Ftp2Mail); })
      .OnNotify(fmButton::edName, [this](int code) {
        // Keeps the example button's caption matching the name as it is typed.
        if (code == EN_CHANGE) Get(fmButton::bbExample).SetCaption(Get(fmButton::edName).Caption());
      });
  for (const TemplateElement& element : kTemplateElements) {
    // Each lambda holds its own copy of the element's text.
    c.On(element.name, [this, text = std::string(element.text)] { InsertTemplate(text); });
  }
}

bool TfmButton::Open(HWND owner, int number) {
  // Stored before Create because Load, called below, reads the button with this number.
  number_ = number;
  if (!Create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, 0, 0)) return false;
  ui::CenterWindow(Hwnd(), owner);
  SetDefaultButton(fmButton::bbSave);
  ShowWindow(Hwnd(), SW_SHOW);
  Load();
  SetForegroundWindow(Hwnd());
  return true;
}

// The editor is no system dialog, so its default button is pressed here: Enter saves,
// except in the body, where it starts a new line, on another button, which it presses, and
// in an open drop-down list, where it picks the entry.
bool TfmButton::OnKeyPreview(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  if (msg.hwnd == ControlHwnd(fmButton::mmBody)) return false;
  // The class name is compared without regard to case. A 16-character buffer holds "ComboBox" and
  // "Button" in full; longer names come back cut short and so cannot match either one.
  const auto of_class = [](HWND hwnd, const wchar_t* name) {
    wchar_t cls[16] = {};
    return hwnd && GetClassNameW(hwnd, cls, 16) && lstrcmpiW(cls, name) == 0;
  };
  // Check boxes and radio buttons are not push buttons, so Enter on them falls through and saves.
  const LONG type = GetWindowLongW(msg.hwnd, GWL_STYLE) & BS_TYPEMASK;
  if (of_class(msg.hwnd, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW)) {
    SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  // The edit field of a combo box is a child of the combo box, so its parent is checked as well.
  // An open drop-down list keeps the Enter key so it can pick an entry.
  const HWND combo = of_class(msg.hwnd, L"ComboBox") ? msg.hwnd : GetParent(msg.hwnd);
  if (of_class(combo, L"ComboBox") && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return false;
  bbSaveClick();
  return true;
}

void TfmButton::ShowModal(HWND owner, int number) {
  if (!Open(owner, number)) return;
  // Runs only when Open succeeded; otherwise nothing was created, so there is nothing to destroy.
  RunModalAndDestroy(owner);
}

void TfmButton::Load() {
  // The mailbox list is filled before the fields are shown.
  Get(fmButton::cbMailBoxSelected).SetItems(MailboxChoices(settings_));
  try {
    const SettingsFile buttons(ProgramFile("Buttons.ini"), SystemCodec());
    Show(LoadButtonFields(buttons, number_));
  } catch (const std::exception& e) {
    // If the file cannot be loaded, no fields are shown; the error text is put in the service box
    // instead. The service list is still loaded afterwards.
    SetService(std::string("Error loading button settings : ") + e.what());
  }
  if (const auto services = ReadList("www4mail.ini")) Get(fmButton::cbService).SetItems(*services);
}

void TfmButton::Show(const ButtonFields& f) { ui::ShowValues(*this, ButtonBindings(), f); }

ButtonFields TfmButton::Fields() {
  ButtonFields f;
  // The value of every binding with a reader is copied into a fresh ButtonFields; the defaults are
  // what the controls do not set.
  ui::ReadValues(*this, ButtonBindings(), f);
  return f;
}

void TfmButton::SetService(const std::string& text) { Get(fmButton::cbService).SetCaption(text); }
void TfmButton::SetSubject(const std::string& text) { Get(fmButton::cbSubject).SetCaption(text); }
void TfmButton::SetBody(const std::vector<std::string>& lines) { ui::ShowLines(Get(fmButton::mmBody), lines); }

void TfmButton::InsertTemplate(const std::string& text) {
  ui::Component& body = Get(fmButton::mmBody);
  // The selection shrinks to its start, so the template text goes in before whatever was selected
  // and the selection survives. Focus then goes back to the body.
  const int start = body.GetSelection().start;
  body.SetSelection({start, start});  // inserted, nothing selected replaced
  body.ReplaceSelection(text);
  SetFocus(ControlHwnd(fmButton::mmBody));
}

void TfmButton::bbSaveClick() {
  const std::string path = ProgramFile("Buttons.ini");
  // Written back as it is kept: its encoding, its comments, every other button. One that is
  // there but cannot be read whole is left as it is: saved over, it would hold this button alone.
  const TextFileState now = ReadTextFile(path, SystemCodec());
  if (!now.whole) {
    ui::ShowMessage(Hwnd(), CannotReadMessage(path), MB_ICONERROR | MB_OK);
    return;
  }
  // A file that does not exist yet starts empty and is written as UTF-8 with a BOM.
  const FileText text = now.exists ? now.text : FileText{"", TextEncoding::Utf8Bom};
  const std::string saved = SaveButtonFields(text.utf8, number_, Fields());
  if (!WriteFileAtomically(path, EncodeFileText(saved, text.encoding, SystemCodec()))) {
    ui::ShowMessage(Hwnd(), CannotWriteMessage(path), MB_ICONERROR | MB_OK);
    return;
  }
  // The editor closes only after a successful write; on any error it stays open with the user's
  // edits intact.
  Close();
}

void TfmButton::Construct(TfmConstructor::Page page) {
  // The builder runs modally on top of the editor and writes its result into it through
  // SetService, SetSubject and SetBody.
  TfmConstructor constructor(*this, page);
  constructor.ShowModal(Hwnd());
}

// ---- the builders

TfmConstructor::TfmConstructor(TfmButton& editor, Page page) : Dialog(ConstructorDef()), editor_(editor), page_(page) {
  // Each sheet's cancel button just closes the builder, leaving the editor as it was.
  Commands()
      .On(fmConstructor::bbW2Msave, [this] { bbW2MsaveClick(); })
      .On(fmConstructor::bbSave2, [this] { bbSave2Click(); })
      .On(fmConstructor::bbCancel, [this] { Close(); })
      .On(fmConstructor::bbCancel2, [this] { Close(); })
      .On(fmConstructor::bbOpenList, [] { OpenListFile("www2mail.ini"); })
      .On(fmConstructor::bbEditService, [] { OpenListFile("ftp2mail.ini"); });
}

bool TfmConstructor::Open(HWND owner) {
  // Every list it offers must be there; the first one missing is named.
  const std::vector<std::pair<const char*, const char*>> lists =
      page_ == Page::Www2Mail ? std::vector<std::pair<const char*, const char*>>{{fmConstructor::cbService, "www2mail.ini"},
                                                                                 {fmConstructor::cbCom, "commands.ini"},
                                                                                 {fmConstructor::cbEnd, "attr.ini"},
                                                                                 {fmConstructor::cbReq, "recent.cfg"}}
                              : std::vector<std::pair<const char*, const char*>>{{fmConstructor::cbFTPService, "ftp2mail.ini"}};
  std::vector<std::vector<std::string>> entries;
  for (const auto& [list, file] : lists) {
    auto read = ReadList(file);
    if (!read) {
      ui::ShowMessage(owner, FileNotFoundMessage(ProgramFile(file)), MB_ICONERROR | MB_OK);
      return false;
    }
    entries.push_back(std::move(*read));
  }
  if (!Create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, 0, 0)) return false;
  // entries follows the order of lists, so both are indexed with the same i.
  for (std::size_t i = 0; i < lists.size(); ++i) Fill(lists[i].first, entries[i]);
  // Sheet 0 is WWW2MAIL and sheet 1 is FTP2MAIL.
  ShowPage(fmConstructor::pcConstructor, page_ == Page::Www2Mail ? 0 : 1);
  // Every group starts at its first item each time the builder opens, including the groups on the
  // sheet that is not shown. For rgRequestIn, 0 means the subject.
  for (const char* group : {fmConstructor::rgRequestIn, fmConstructor::rgCommand, fmConstructor::rgMode, fmConstructor::rgCompress,
                            fmConstructor::rgCode, fmConstructor::rgSize})
    Get(group).SetItemIndex(0);
  ui::CenterWindow(Hwnd(), owner);
  ShowWindow(Hwnd(), SW_SHOW);
  SetForegroundWindow(Hwnd());
  return true;
}

bool TfmConstructor::ShowModal(HWND owner) {
  if (!Open(owner)) return false;
  RunModalAndDestroy(owner);
  return true;
}

void TfmConstructor::Fill(const char* list, const std::vector<std::string>& entries) {
  ui::Component& box = Get(list);
  box.SetItems(entries);
  // With at least one entry the box starts on the first one; an empty list leaves nothing
  // selected.
  if (!entries.empty()) box.SetItemIndex(0);
}

void TfmConstructor::bbW2MsaveClick() {
  WwwChoices w;
  ui::ReadValues(*this, WwwBindings(), w);
  const std::string request = WwwRequest(w.command, w.fixed ? &w.request : nullptr, w.ending);
  // For example, with command "send", no fixed request and an empty ending, the result is "send
  // %request% ". The body gets it as its only line when chosen, and otherwise the subject does;
  // the other of the two is cleared, and the service is replaced either way.
  if (w.request_in == 1) {
    editor_.SetBody({request});
    editor_.SetSubject("");
  } else {
    editor_.SetSubject(request);
    editor_.SetBody({});
  }
  editor_.SetService(w.service);
  Close();
}

void TfmConstructor::bbSave2Click() {
  FtpChoices choices;
  ui::ReadValues(*this, FtpBindings(), choices);
  // The service is taken from the box's text, so a name typed in rather than picked is used too.
  // The subject is cleared, and the body becomes the eight lines from FtpBody.
  editor_.SetService(Get(fmConstructor::cbFTPService).Caption());
  editor_.SetSubject("");
  editor_.SetBody(FtpBody(choices));
  Close();
}
}  // namespace qp
