// Request button definitions of "Buttons.ini".
#include "request/buttons.h"

#include <algorithm>

#include "base/lines.h"
#include "lang/language.h"

namespace qp {

std::string ButtonSection(int number) { return "Button " + std::to_string(number); }
std::string BodySection(int number) { return "body " + std::to_string(number); }

std::vector<std::string> ReadBodyTemplate(const IniFile& buttons, int number) {
  const std::string section = BodySection(number);
  // Lines "0" to "Count" inclusive are read, so there are Count+1 of them: a "Count" of 2 reads
  // "0", "1" and "2", and a missing "Count" reads as 0 and gives one line. The cap of
  // kMaxBodyLines-1 keeps the result at kMaxBodyLines lines at most.
  const int last = std::min(buttons.ReadInteger(section, "Count", 0), kMaxBodyLines - 1);
  std::vector<std::string> lines;
  for (int i = 0; i <= last; ++i) lines.push_back(buttons.ReadString(section, std::to_string(i), ""));
  return lines;
}

ButtonDefinition ReadButtonDefinition(const IniFile& buttons, int number) {
  const std::string section = ButtonSection(number);
  ButtonDefinition d;
  d.name = buttons.ReadString(section, "Name", "");
  d.service = buttons.ReadString(section, "Service", "");
  d.subject = buttons.ReadString(section, "Subject", "");
  d.comment = buttons.ReadString(section, "Comment", "");
  // A button without "Mailbox" gets "Selected", the same value the struct starts with.
  d.mailbox = buttons.ReadString(section, "Mailbox", "Selected");
  d.multi_request = buttons.ReadBool(section, "MultiRequest", false);
  d.body = ReadBodyTemplate(buttons, number);
  return d;
}

const SettingKey* FixedServiceSetting(int number) {
  switch (number) {
    case 31: return &setting::kStatisticsSubscription;
    case 32: return &setting::kServerStatistics;
    case 33: return &setting::kUserGroup;
    // Numbers 34, 35 and 36 all go to the one support address; the dispatch tells them apart only
    // by the subject it sets.
    case 34:
    case 35:
    case 36: return &setting::kSupport;
    default: return nullptr;
  }
}

std::string FixedServiceAddress(const IniFile& settings, int number) {
  const SettingKey* key = FixedServiceSetting(number);
  // Blanks are trimmed, so an address made only of blanks reads empty and counts as not set.
  return key ? std::string(TrimBlanks(ReadSetting(settings, *key))) : std::string();
}

std::string ServiceNotSetMessage() {
  return LookupMessage("Адрес этой службы не задан: раздел [Services] файла settings.ini", "textServiceNotSet");
}

}  // namespace qp
