// The component table of the main window: names, kinds, Russian texts and design places.
#include "app/main_form.h"

#include <string>

namespace qp {

using ui::ControlDef;
using ui::Kind;

// Builds the main window's whole component table in one pass: every push below appends to
// form.controls in call order, and children name their parent by string. Here each parent is
// always pushed before its children, whether a group box, a menu or a popup menu.
ui::FormDef MainFormDef() {
  // The client area is 394 by 569. The bottom row checks against it: the status bar starts at top
  // 549 and is 20 high, so it ends at 569.
  ui::FormDef form{.name = "fmMain", .title = "Quillpost", .client_width = 394, .client_height = 569, .controls = {}};
  // c is a reference into form, so every helper lambda below appends straight into the table that
  // is returned at the end.
  auto& c = form.controls;
  // Every label sits on the top row at y 0 with height 15, so only left and width vary. The hint
  // may be left empty.
  auto label = [&](std::string name, std::string caption, int left, int width, std::string hint = "") {
    c.push_back({.name = std::move(name),
                 .kind = Kind::Label,
                 .caption = std::move(caption),
                 .hint = std::move(hint),
                 .bounds = {left, 0, width, 15}});
  };
  // Menu entries carry no bounds. The shortcut stays default-built, and radio and checked stay
  // false unless passed. Radio is passed for the mailbox, language and automatic-mode groups.
  auto item = [&](std::string name, std::string parent, std::string caption, ui::Shortcut shortcut = {}, bool radio = false,
                  bool checked = false) {
    c.push_back({.name = std::move(name),
                 .kind = Kind::MenuItem,
                 .parent = std::move(parent),
                 .caption = std::move(caption),
                 .shortcut = shortcut,
                 .radio = radio,
                 .checked = checked});
  };
  // An empty parent makes a top-level entry of the main menu, as with miMailBox, miView,
  // miSettings, miPlus and miHelp. A popup-menu name as parent nests the submenu inside that
  // popup, as miMailBox2 is in PopupMenu1.
  auto menu = [&](std::string name, std::string parent, std::string caption) {
    c.push_back({.name = std::move(name), .kind = Kind::Menu, .parent = std::move(parent), .caption = std::move(caption)});
  };
  // Separator names are literals, not fmMain constants. Each one used in this function is
  // distinct.
  auto separator = [&](std::string name, std::string parent) {
    c.push_back({.name = std::move(name), .kind = Kind::Separator, .parent = std::move(parent)});
  };

  // The top label row.
  label(fmMain::lbHookURL, "URL с броузера", 3, 92, "Копировать адрес активной страницы Интернет из броузера.");
  // The mailbox label spans x 98 to 196, just left of the numbered profile labels.
  label(fmMain::lbMailBox, "Почтовый ящик:", 98, 98, "Активный почтовый ящик");
  // The labels are lb1 to lb3 with captions "1" to "3". Left is 188 + 11n, giving 199, 210 and
  // 221. Each is 9 wide, so a 2-pixel gap stays between them, and the last ends at 230, before the
  // "+" label at 240.
  for (int n = 1; n <= 3; ++n) label(fmMain::Numbered(fmMain::lb, n), std::to_string(n), 188 + 11 * n, 9, "Не указан");
  label(fmMain::lbAddToFavorites, "+", 240, 10, "Добавить в закладки Quillpost");
  label(fmMain::lbFavorites, "И", 253, 14, "Избранное Internet Explorer");
  label(fmMain::lbEncode, "К", 270, 9, "Кодировать строку запроса");
  label(fmMain::lbDecode, "Д", 280, 12, "Декодировать строку запроса");
  label(fmMain::lbAdd, "Добавить в", 300, 63, "Добавить запрос в лист запросов");
  label(fmMain::lbList, "лист", 365, 25, "Открыть лист запросов");

  // The request line starts at y 16, just under the 15-high label row. Its left 4 and width 386
  // match the three group boxes below.
  c.push_back({.name = fmMain::cbComboBox,
               .kind = Kind::ComboBox,
               .hint = "Строка запроса/Путь к файлу/Ключевое слово поиска",
               .bounds = {4, 16, 386, 23}});
  // Request buttons: four columns, rows at 15, 45, 75, 105 and 135 inside their group.
  c.push_back({.name = fmMain::gbButtons, .kind = Kind::GroupBox, .caption = "Запрос веб-страницы/файла", .bounds = {4, 38, 386, 170}});
  // Lays bb1 to bb20 out four per row: row = (n-1)/4 and column = (n-1)%4. For example, n = 7
  // gives row 1, column 2, so left = 8 + 188 = 196 and top = 15 + 30 = 45. The last column ends at
  // 290 + 90 = 380, inside the group's width of 386. The last row ends at 135 + 25 = 160, inside
  // its height of 170.
  for (int n = 1; n <= 20; ++n) {
    const int row = (n - 1) / 4, column = (n - 1) % 4;
    c.push_back({.name = fmMain::Numbered(fmMain::bb, n),
                 .kind = Kind::BitButton,
                 .parent = fmMain::gbButtons,
                 .bounds = {8 + column * 94, 15 + row * 30, 90, 25}});
  }
  // The groups stack with no overlap. gbSearch starts at 208 = 38 + 170, gbList starts at 404 =
  // 208 + 196, and gbList ends at 545, before the status bar at 549.
  c.push_back({.name = fmMain::gbSearch, .kind = Kind::GroupBox, .caption = "Закладки и Поиск", .bounds = {4, 208, 386, 196}});
  // The tree view spans y 16 to 160, leaving room for the two search buttons at 164.
  c.push_back({.name = fmMain::JvSearchTreeView, .kind = Kind::TreeView, .parent = fmMain::gbSearch, .bounds = {6, 16, 374, 144}});
  // bb21 and bb22 continue the bb numbering past the grid but sit in gbSearch. Each takes half the
  // width: x 6 to 191 and x 195 to 380.
  c.push_back({.name = fmMain::Numbered(fmMain::bb, 21),
               .kind = Kind::BitButton,
               .parent = fmMain::gbSearch,
               .caption = "По&иск 1",
               .bounds = {6, 164, 185, 25}});
  c.push_back({.name = fmMain::Numbered(fmMain::bb, 22),
               .kind = Kind::BitButton,
               .parent = fmMain::gbSearch,
               .caption = "По&иск 2",
               .bounds = {195, 164, 185, 25}});
  // The request-list memo inside this group spans y 16 to 134 of the group's 141.
  c.push_back({.name = fmMain::gbList, .kind = Kind::GroupBox, .caption = "Лист запросов", .bounds = {4, 404, 386, 141}});
  c.push_back({.name = fmMain::JvmmList, .kind = Kind::Memo, .parent = fmMain::gbList, .bounds = {6, 16, 374, 118}});
  // The status bar follows the bottom edge; its one panel is 300 pixels wide.
  c.push_back({.name = fmMain::StatusBar, .kind = Kind::StatusBar, .bounds = {0, 549, 300, 20}});
  // Send progress and the cancel button lie over the status bar.
  c.push_back({.name = fmMain::ProgressBar1, .kind = Kind::ProgressBar, .bounds = {224, 555, 133, 10}});
  // The automatic-mode button as a control, for the mini window's send button.
  c.push_back({.name = fmMain::sbGO, .kind = Kind::Button, .bounds = {0, 0, 0, 0}, .visible = false});
  // The cancel button spans x 372 to 387 and y 553 to 567, and the progress bar spans x 224 to
  // 357. Both fall inside the status bar's 549 to 569 strip, which is why OnCreate raises them to
  // HWND_TOP.
  c.push_back(
      {.name = fmMain::btCsend, .kind = Kind::Button, .caption = "X", .hint = "Отмена отправки запроса", .bounds = {372, 553, 15, 14}});

  // The ten mailbox profiles, in the main menu and again in the tray menu.
  auto mailboxes = [&](const std::string& prefix, const std::string& parent) {
    // Profiles 1 to 10 get Ctrl with kKeyF1 + 0 through kKeyF1 + 9. All are radio entries, and
    // only profile 1 starts checked.
    for (int n = 1; n <= 10; ++n) {
      item(fmMain::Numbered(prefix, n), parent, "Почтовый ящик " + std::to_string(n), ui::Ctrl(static_cast<uint16_t>(ui::kKeyF1 + n - 1)),
           true, n == 1);
    }
  };

  // Main menu: mailboxes, the answers and exit.
  menu(fmMain::miMailBox, "", "&Почтовый ящик");
  // The same helper runs again at the tray menu with prefix mi2Email. Both sets of ten entries
  // therefore carry identical Ctrl shortcuts.
  mailboxes(fmMain::miEmail, fmMain::miMailBox);
  separator("miMailBoxSeparator", fmMain::miMailBox);
  // kKeyF1 + 4 is the fifth key counted from F1, the F5 noted on the miGetReplies constant.
  item(fmMain::miGetReplies, fmMain::miMailBox, "Получить ответы", ui::Key(ui::kKeyF1 + 4));
  item(fmMain::miLibrary, fmMain::miMailBox, "Полученные страницы", ui::Ctrl('G'));
  item(fmMain::miExit, fmMain::miMailBox, "Выход");

  menu(fmMain::miView, "", "Вид");
  menu(fmMain::miPanels, fmMain::miView, "Панели");
  item(fmMain::miSuperView, fmMain::miPanels, "Минимальный вид");
  item(fmMain::miSimple, fmMain::miPanels, "Простой вид");
  item(fmMain::miOriginal, fmMain::miPanels, "Оригинальный вид");
  item(fmMain::miSpecial, fmMain::miPanels, "Специальный вид");
  separator("miPanelsSeparator", fmMain::miPanels);
  item(fmMain::miMin, fmMain::miPanels, "Панель поиска Откл.");
  item(fmMain::miList, fmMain::miPanels, "Панель запросов Откл.");
  item(fmMain::miMinimize, fmMain::miView, "Минимизировать", ui::Ctrl('M'));
  item(fmMain::miStayOnTop, fmMain::miView, "Поверх окон", ui::Ctrl('A'));
  item(fmMain::miSugar, fmMain::miView, "Прилипание", ui::Ctrl('W'));
  item(fmMain::miTransp, fmMain::miView, "Прозрачность", ui::Ctrl('T'));
  separator("miViewSeparator", fmMain::miView);
  menu(fmMain::miLanguage, fmMain::miView, "Language");
  // These captions are index-aligned with fmMain::kLanguageItems, and both have four entries. None
  // is checked here; TickLanguageItem ticks the one matching CurrentLanguageNumber.
  const char* const language_captions[] = {"EN", "RU", "UA", "Custom"};
  for (int n = 0; n < 4; ++n) item(fmMain::kLanguageItems[n], fmMain::miLanguage, language_captions[n], {}, true);

  menu(fmMain::miSettings, "", "&Настройки");
  // kKeyF1 + 1 is the key after F1, with no Ctrl.
  item(fmMain::miProgramSettings, fmMain::miSettings, "Настройка программы", ui::Key(ui::kKeyF1 + 1));
  separator("miProgramSettingsSeparator", fmMain::miSettings);
  menu(fmMain::miAutomation, fmMain::miSettings, "Автоматический режим");
  item(fmMain::miAutoON, fmMain::miAutomation, "Активен");
  separator("miAutomationSeparator", fmMain::miAutomation);
  // mi1 to mi20 are radio entries with mi1 checked. miMinimizeClick reads the caption of mi n for
  // the automatic button n, so the count must match the twenty request buttons.
  for (int n = 1; n <= 20; ++n) item(fmMain::Numbered(fmMain::mi, n), fmMain::miAutomation, std::to_string(n), {}, true, n == 1);
  item(fmMain::miMonitorClipboard, fmMain::miSettings, "Следить за буфером обмена", ui::Ctrl('D'));
  item(fmMain::miproxy, fmMain::miSettings, "Режим Прокси", ui::Ctrl('P'));
  item(fmMain::miAddCliptoList, fmMain::miSettings, "Накопление ссылок в листе");
  item(fmMain::miAutoDecodeUrl, fmMain::miSettings, "Автоматически декодировать URL");
  item(fmMain::miSwitchOff, fmMain::miSettings, "Отключить обработку ввода");
  separator("miCaptureSeparator", fmMain::miSettings);
  item(fmMain::miRQList1, fmMain::miSettings, "Использовать лист запросов");
  item(fmMain::miRQList2, fmMain::miSettings, "Использовать лист запросов 2", ui::Ctrl('R'));
  item(fmMain::miRLDelay, fmMain::miSettings, "Отправка с задержкой");
  item(fmMain::miHideWhenDone1, fmMain::miSettings, "Свернуть после выполнения", ui::Ctrl('O'));
  item(fmMain::miPopUps, fmMain::miSettings, "Всплывающий отчет ;)");
  separator("miSettingsSeparator", fmMain::miSettings);
  menu(fmMain::miRQSettings, fmMain::miSettings, "Настройки запроса");
  // miRQ1 to miRQ20 follow the bb1 to bb20 numbering. miRQ21 and miRQ22, after the separator,
  // match the search buttons bb21 and bb22.
  for (int n = 1; n <= 20; ++n) item(fmMain::Numbered(fmMain::miRQ, n), fmMain::miRQSettings, std::to_string(n));
  separator("miRQSeparator", fmMain::miRQSettings);
  item(fmMain::Numbered(fmMain::miRQ, 21), fmMain::miRQSettings, "Поиск 1");
  item(fmMain::Numbered(fmMain::miRQ, 22), fmMain::miRQSettings, "Поиск 2");
  separator("miRQListsSeparator", fmMain::miRQSettings);
  item(fmMain::miEdit_www4mail_list, fmMain::miRQSettings, "Редактировать список серверов");
  item(fmMain::miEdit_www2mail_list, fmMain::miRQSettings, "Редактировать список www2mail серверов ");
  item(fmMain::miEdit_www2mail_commands, fmMain::miRQSettings, "Редактировать список команд www2mail");
  item(fmMain::miEdit_www2mail_endings, fmMain::miRQSettings, "Редактировать список дополнений www2mail");

  // Fixed service requests 31..36 and the "%counter%" counter.
  menu(fmMain::miPlus, "", "&+++");
  item(fmMain::miSubscribeToStatistic, fmMain::miPlus, "Подписаться на статистику ");
  item(fmMain::miRequestStatistic, fmMain::miPlus, "Заказать статистику по серверам ");
  item(fmMain::miSubscibeToQPTGroups, fmMain::miPlus, "Конференция пользователей Quillpost");
  item(fmMain::miRequestVersion, fmMain::miPlus, "Заказать номер последней версии Quillpost ");
  item(fmMain::miRequestQuillpost, fmMain::miPlus, "Заказать последнию версию Quillpost (дистрибутив)");
  item(fmMain::miRequestUpdate, fmMain::miPlus, "Заказать последнию версию Quillpost (обновление)");
  item(fmMain::miWizardRun, fmMain::miPlus, "Помощник первого запуска");
  separator("miPlusSeparator", fmMain::miPlus);
  item(fmMain::miRequestList, fmMain::miPlus, "Лист запросов", ui::Ctrl('L'));
  item(fmMain::miRequestHistory, fmMain::miPlus, "История запросов", ui::Ctrl('H'));
  item(fmMain::miClearHistory, fmMain::miPlus, "Очистить историю запросов");
  item(fmMain::miClearInputHistory, fmMain::miPlus, "Очистить историю ввода запросов");
  separator("miHistorySeparator", fmMain::miPlus);
  // The caption keeps "%counter%" literally. The live value is shown instead by miCounterCurrent.
  menu(fmMain::miCounter, fmMain::miPlus, "Счетчик %counter%");
  item(fmMain::miCounterSet, fmMain::miCounter, "Установить (set)");
  item(fmMain::miCounterReset, fmMain::miCounter, "Сбросить (reset)");
  // This caption only takes effect until the + menu opens. On WM_INITMENUPOPUP for miPlus, the
  // window replaces it with the looked-up text plus counter_.value.
  item(fmMain::miCounterCurrent, fmMain::miCounter, "Текущее значение:");

  menu(fmMain::miHelp, "", "Справка");
  // A plain kKeyF1 with no modifier.
  item(fmMain::miHelpContens, fmMain::miHelp, "Справка по Quillpost", ui::Key(ui::kKeyF1));
  item(fmMain::miBugsandquestions, fmMain::miHelp, "Отзывы и предложения");
  separator("miHelpSeparator", fmMain::miHelp);
  item(fmMain::miAbout, fmMain::miHelp, "О программе");
  // Hidden: the translators reach it by its shortcut.
  c.push_back({.name = fmMain::miFill_Language,
               .kind = Kind::MenuItem,
               .parent = fmMain::miHelp,
               .caption = "Fill language",
               .shortcut = {'L', ui::Shortcut::kCtrl | ui::Shortcut::kShift},
               .visible = false});

  // Right-click menu of the bookmark tree.
  c.push_back({.name = fmMain::PopupMenu2, .kind = Kind::PopupMenu});
  // The bookmark-tree entries hang directly off PopupMenu2, with no submenu level.
  item(fmMain::miInsertCategory, fmMain::PopupMenu2, "Вставить категорию");
  item(fmMain::miAddCategory, fmMain::PopupMenu2, "Добавить категорию");
  item(fmMain::miAddSubCategory, fmMain::PopupMenu2, "Добавить подкатегорию");
  item(fmMain::miAddRequest, fmMain::PopupMenu2, "Добавить запрос ");
  item(fmMain::miEditRequest, fmMain::PopupMenu2, "Редактировать запрос");
  item(fmMain::miRenameRequest, fmMain::PopupMenu2, "Переименовать");
  item(fmMain::miDeleteRequest, fmMain::PopupMenu2, "Удалить");

  // Right-click menu of the 22 buttons.
  c.push_back({.name = fmMain::PopupMenu3, .kind = Kind::PopupMenu});
  // OnCreate makes the entry at index 2 of this popup its default item. In the order pushed here,
  // that is miEditButtonSettings, so reordering these three lines changes the default.
  item(fmMain::miSendRequestList, fmMain::PopupMenu3, "Отправить запросы из листа");
  item(fmMain::miHelpPopUp, fmMain::PopupMenu3, "Запросить помощь по сервису");
  item(fmMain::miEditButtonSettings, fmMain::PopupMenu3, "Настроить параметры запроса");

  // Tray menu.
  c.push_back({.name = fmMain::PopupMenu1, .kind = Kind::PopupMenu});
  // Inside the tray popup, the mailbox entries nest one level down under miMailBox2. The switches
  // that follow hang directly off PopupMenu1.
  menu(fmMain::miMailBox2, fmMain::PopupMenu1, "&Почтовый ящик");
  mailboxes(fmMain::mi2Email, fmMain::miMailBox2);
  item(fmMain::miGetReplies2, fmMain::PopupMenu1, "Получить ответы");
  item(fmMain::miLibrary2, fmMain::PopupMenu1, "Полученные страницы");
  separator("miTraySeparator", fmMain::PopupMenu1);
  item(fmMain::miProxy2, fmMain::PopupMenu1, "Режим Прокси");
  item(fmMain::miRequestList2, fmMain::PopupMenu1, "Использовать лист запросов");
  item(fmMain::miMonitorclipboard2, fmMain::PopupMenu1, "Следить за буфером обмена");
  item(fmMain::miHideWhenDone2, fmMain::PopupMenu1, "Свернуть после выполнения");
  separator("miTraySeparator2", fmMain::PopupMenu1);
  item(fmMain::miShow, fmMain::PopupMenu1, "Показать");
  item(fmMain::miHide, fmMain::PopupMenu1, "Спрятать");
  item(fmMain::miHelp2, fmMain::PopupMenu1, "Справка");
  item(fmMain::miExitQuillpost, fmMain::PopupMenu1, "Выход");
  // The table is returned by value; nothing else in this function keeps a reference to it.
  return form;
}

}  // namespace qp
