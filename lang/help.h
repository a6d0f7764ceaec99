// Which help topic each window and options page opens, in which language's help file, and
// the address the system's HTML Help is given for it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qp {

struct HelpTopic {
  std::string_view owner;               // a window ("fmOptions") or a page of one ("tbSend")
  std::string_view topic;               // its page in the help, without ".htm"
  std::string_view title_ru, title_en;  // the page's title, which the viewer's caption shows
};

// Every window and page with a topic of its own.
std::span<const HelpTopic> HelpTopics();
// The topic of a window or page; the help's first page for one without its own.
const HelpTopic& HelpTopicOf(std::string_view owner);
// The title in the help file of that language.
std::string_view HelpTitle(const HelpTopic& topic, int language);

// The help file of an interface language: Russian's for Russian and Ukrainian (not yet
// translated), English's for English and a language of the user's own.
std::string_view HelpFileOf(int language);

// What HTML Help opens a topic by: the file's path, "::/", the page.
std::string HelpAddress(std::string_view file_path, const HelpTopic& topic);

}  // namespace qp
