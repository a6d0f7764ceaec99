// Request button definitions of "Buttons.ini" and the numbers buttons go by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ini_file.h"
#include "base/settings_schema.h"

namespace qp {

inline constexpr int kRequestButtonCount = 20;  // bb1..bb20
inline constexpr int kSearchButton1 = 21, kSearchButton2 = 22;
inline constexpr int kFirstFixedRequest = 31, kLastFixedRequest = 36;

// A body template may not hold more lines than this: a hand-edited "Count" of two
// billion must neither hang the program nor exhaust its memory.
inline constexpr int kMaxBodyLines = 1000;

std::string ButtonSection(int number);  // "Button 7"
std::string BodySection(int number);    // "body 7"

struct ButtonDefinition {
  std::string name;
  std::string service;
  std::string subject;
  std::string comment;
  std::string mailbox = "Selected";
  bool multi_request = false;
  std::vector<std::string> body;  // the template lines, in order
};

// The definition of button N as the dispatch reads it (every press reads it afresh).
ButtonDefinition ReadButtonDefinition(const IniFile& buttons, int number);

// The body template lines of button N: lines "0" to "Count" (a missing line reads empty,
// a negative "Count" gives none, a missing one a single empty line), at most kMaxBodyLines.
std::vector<std::string> ReadBodyTemplate(const IniFile& buttons, int number);

// The fixed requests 31 to 36 go to addresses that are product configuration, kept in
// "settings.ini" (section "Services"); they replace "Service". The setting of number N; null
// for other numbers.
const SettingKey* FixedServiceSetting(int number);
// The address of fixed request N; empty for other numbers and while it is not set.
std::string FixedServiceAddress(const IniFile& settings, int number);
// Why a fixed request or the support letter cannot go out: its address is not set.
std::string ServiceNotSetMessage();

}  // namespace qp
