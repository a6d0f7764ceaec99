// What the button editor and its request builders show and write.
#include "dialogs/button_editor.h"

#include "base/ini_edit.h"
#include "base/lines.h"
#include "base/settings_schema.h"
#include "request/buttons.h"

namespace qp {

ButtonFields LoadButtonFields(const IniFile& buttons, int number) {
  // As the dispatch reads it (buttons 1..22 have no fixed service), but an absent mailbox
  // shows as the menu's choice.
  const ButtonDefinition d = ReadButtonDefinition(buttons, number);
  // Mailbox is left out here, so it keeps the default "Выбор в меню" unless the next line finds
  // the key.
  ButtonFields f{
      .name = d.name, .comment = d.comment, .service = d.service, .subject = d.subject, .multi_request = d.multi_request, .body = d.body};
  if (buttons.ValueExists(ButtonSection(number), "Mailbox")) f.mailbox = d.mailbox;
  return f;
}

std::string SaveButtonFields(std::string_view buttons_text, int number, const ButtonFields& f) {
  // The button's own keys are set one by one in its section; the body is then written as a section
  // of its own.
  const std::string text = SetIniValues(buttons_text, ButtonSection(number),
                                        {{"Name", f.name},
                                         {"Service", f.service},
                                         {"Subject", f.subject},
                                         {"Comment", f.comment},
                                         {"Mailbox", f.mailbox},
                                         {"MultiRequest", f.multi_request ? "1" : "0"}});
  // Count holds the last index, not the number of lines. Three lines give Count 2 and keys 0, 1
  // and 2; an empty body gives Count -1 and no keys.
  IniEntries body{{"Count", std::to_string(static_cast<int>(f.body.size()) - 1)}};
  for (std::size_t i = 0; i < f.body.size(); ++i) body.emplace_back(std::to_string(i), f.body[i]);
  return ReplaceIniSection(text, BodySection(number), body);
}

std::vector<std::string> BodyLines(std::string_view memo_text) {
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(memo_text)) lines.emplace_back(line);
  // SplitLines drops what follows the last line end when it is empty: here it is a line.
  if (memo_text.empty() || memo_text.back() == '\n' || memo_text.back() == '\r') lines.emplace_back();
  return lines;
}

std::vector<std::string> MailboxChoices(const IniFile& settings) {
  std::vector<std::string> choices{kAnyMailbox};
  // Only profiles 1 to 10 are looked at, and one with no address is skipped, so the numbers can
  // have gaps, such as "1 : …" followed by "3 : …".
  for (int n = 1; n <= 10; ++n) {
    const std::string address = ReadSetting(settings, setting::kEmail, n);
    if (!address.empty()) choices.push_back(std::to_string(n) + " : " + address);
  }
  return choices;
}

std::string WwwRequest(std::string_view command, const std::string* fixed_request, std::string_view ending) {
  // With command "send", no fixed request and ending "end", the result is "send %request% end". An
  // empty ending still leaves the second space in place.
  return std::string(command) + " " + (fixed_request ? *fixed_request : std::string("%request%")) + " " + std::string(ending);
}

std::vector<std::string> FtpBody(const FtpChoices& c) {
  auto pick = [](int index, std::initializer_list<const char*> items) {
    // An index outside the list falls back to the first item, so -1 (nothing chosen) for compress
    // gives "compress".
    const int i = index >= 0 && index < static_cast<int>(items.size()) ? index : 0;
    return std::string(items.begin()[i]);
  };
  // The result always has eight lines. A mode of 0 means binary and any other value means ascii.
  // Size "500" with unit 0 gives "size 500K".
  return {"open %host%",
          "cd %dir%",
          c.mode == 0 ? "mode binary" : "mode ascii",
          pick(c.compress, {"compress", "gzip", "bzip"}),
          pick(c.code, {"mime", "uuencode", "btoa"}),
          "size " + c.size + (c.size_unit == 0 ? "K" : "M"),
          pick(c.command, {"get %filename%", "dir", "ls"}),
          "quit"};
}

std::vector<std::string> ListEntries(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::vector<std::string> entries(lines.begin(), lines.end());
  while (!entries.empty() && entries.back().empty()) entries.pop_back();
  return entries;
}

}  // namespace qp
