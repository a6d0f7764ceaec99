// The help's topics by window and page.
#include "lang/help.h"

#include <algorithm>
#include <iterator>

namespace qp {

namespace {

// The first row is the help's first page, which a window without a topic of its own opens.
constexpr HelpTopic kTopics[] = {
    {"", "index", "Справка Quillpost", "Quillpost Help"},
    {"fmMain", "main", "Главное окно", "The main window"},
    {"fmMiniQPT", "mini", "Мини-окно", "The mini window"},
    {"fmRequestList2", "request_list", "Лист запросов", "The request list"},
    {"fmHistory", "history", "История запросов", "The request history"},
    {"fmLibrary", "library", "Полученные страницы", "Received pages"},
    {"fmSearchConstructor", "search_constructor", "Закладки и шаблоны поиска", "Bookmarks and search templates"},
    {"fmButton", "button_editor", "Настройка кнопки запроса", "Setting up a request button"},
    {"fmConstructor", "button_editor", "Настройка кнопки запроса", "Setting up a request button"},
    {"fmAbout", "about", "О программе", "About Quillpost"},
    {"fmWizard", "wizard", "Помощник первого запуска", "The first-start wizard"},
    {"fmOptions", "options", "Окно настроек", "The settings window"},
    {"tbSend", "options_send", "Настройки — Отправка", "Settings — Sending"},
    {"tsEmails", "options_addresses", "Настройки — Адреса", "Settings — Addresses"},
    {"tsSMTP", "options_smtp", "Настройки — SMTP серверы", "Settings — SMTP servers"},
    {"tbOptions", "options_settings", "Настройки — Броузер, вид, DNS", "Settings — Browser, look, DNS"},
    {"tbExpert", "options_expert", "Настройки — Эксперт", "Settings — Expert"},
    {"tbTheBat", "options_thebat", "Настройки — The Bat!", "Settings — The Bat!"},
    {"tsIncoming", "options_incoming", "Настройки — Входящая почта", "Settings — Incoming mail"},
};

// The numbers follow the wizard's language list. 1 (Russian) and 2 (Ukraine) read the Russian
// help, while 0 (English), 3 (Custom) and any other number read the English help.
bool ReadsRussianHelp(int language) { return language == 1 || language == 2; }

}  // namespace

// The span views the static table, so it stays valid for the whole run. Row 0, the help's first
// page, is included in it.
std::span<const HelpTopic> HelpTopics() { return kTopics; }

const HelpTopic& HelpTopicOf(std::string_view owner) {
  // The search starts at row 1, so the first page's empty owner is never matched as a window name.
  // Any unknown owner, for example "fmFoo", falls through to row 0. Two owners can share a topic:
  // fmButton and fmConstructor both open button_editor.
  const auto found = std::find_if(std::begin(kTopics) + 1, std::end(kTopics), [owner](const HelpTopic& t) { return t.owner == owner; });
  return found == std::end(kTopics) ? kTopics[0] : *found;
}

// The same language test picks the file in HelpFileOf, so the caption's language always matches
// the file's.
std::string_view HelpTitle(const HelpTopic& topic, int language) { return ReadsRussianHelp(language) ? topic.title_ru : topic.title_en; }

std::string_view HelpFileOf(int language) { return ReadsRussianHelp(language) ? "quillpost.chm" : "quillpost_en.chm"; }

// Traced: the file "quillpost.chm" and the fmWizard row give "quillpost.chm::/wizard.htm".
std::string HelpAddress(std::string_view file_path, const HelpTopic& topic) {
  return std::string(file_path) + "::/" + std::string(topic.topic) + ".htm";
}

}  // namespace qp
