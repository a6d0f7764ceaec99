// The close-time keys of section "Settings", in the order they are written.
#include "app/program_state.h"

#include <string_view>

#include "base/settings_schema.h"

namespace qp {
namespace {

// One close-time key: exactly one of flag or number is set; item names the menu entry
// whose tick holds a flag.
struct SavedKey {
  // A reference to the schema entry, which names the key and its section in "settings.ini".
  const SettingKey& key;
  bool SavedState::*flag;
  int32_t SavedState::*number;
  std::string_view item;
  bool tick_only = false;  // restored by setting the tick alone, without running its handler
};

// The order of this table is the order in which the keys are written. Number entries leave item
// empty and are never looked up in the menu. Entries marked true have their ticks set directly by
// RestoreMenuTicks; the others are skipped by it.
constexpr SavedKey kSavedKeys[] = {
    {setting::kOnTop, &SavedState::on_top, nullptr, "miStayOnTop"},
    {setting::kTop, nullptr, &SavedState::top, ""},
    {setting::kLeft, nullptr, &SavedState::left, ""},
    {setting::kStarts, nullptr, &SavedState::starts, ""},
    {setting::kLetters, nullptr, &SavedState::letters, ""},
    {setting::kAuto, nullptr, &SavedState::auto_button, ""},
    {setting::kAutoMode, &SavedState::auto_mode, nullptr, "miAutoON", true},
    {setting::kViewMode, nullptr, &SavedState::view_mode, ""},
    {setting::kSticky, &SavedState::sticky, nullptr, "miSugar"},
    {setting::kMonitor, &SavedState::monitor, nullptr, "miMonitorClipboard"},
    {setting::kAddClipToList, &SavedState::add_clip_to_list, nullptr, "miAddCliptoList", true},
    {setting::kProxy, &SavedState::proxy, nullptr, "miproxy"},
    {setting::kHide, &SavedState::hide, nullptr, "miHideWhenDone1"},
    {setting::kTransparent, &SavedState::transparent, nullptr, "miTransp"},
    {setting::kRequestList2, &SavedState::request_list2, nullptr, "miRQList2", true},
    {setting::kRequestList1, &SavedState::request_list1, nullptr, "miRQList1", true},
    {setting::kDelay, &SavedState::delay, nullptr, "miRLDelay", true},
    {setting::kPopUps, &SavedState::popups, nullptr, "miPopUps", true},
    {setting::kAutoDecodeUrl, &SavedState::auto_decode_url, nullptr, "miAutoDecodeUrl", true},
    {setting::kSwitchOff, &SavedState::switch_off, nullptr, "miSwitchOff", true},
    {setting::kLanguage, nullptr, &SavedState::language, ""},
};

}  // namespace

// Every key is read from the in-memory file: flags through ReadFlagSetting, numbers through
// ReadIntegerSetting, so a missing key falls back to whatever those readers return for it.
SavedState ReadSavedState(const IniFile& settings) {
  SavedState state;
  for (const SavedKey& k : kSavedKeys) {
    if (k.flag) {
      state.*k.flag = ReadFlagSetting(settings, k.key);
    } else {
      state.*k.number = ReadIntegerSetting(settings, k.key);
    }
  }
  return state;
}

// Only flag entries are refreshed from their menu ticks. Numbers, and flags whose menu item is not
// found, keep the values already in state.
void CaptureMenuSwitches(ui::Form& main_window, SavedState& state) {
  for (const SavedKey& k : kSavedKeys) {
    if (!k.flag) continue;
    if (ui::Component* item = main_window.Find(k.item)) state.*k.flag = item->Checked();
  }
}

void RestoreMenuTicks(ui::Form& main_window, const SavedState& state) {
  for (const SavedKey& k : kSavedKeys) {
    if (!k.tick_only) continue;
    // SetChecked changes only the tick; the item's click handler is not run.
    if (ui::Component* item = main_window.Find(k.item)) item->SetChecked(state.*k.flag);
  }
}

// All keys are written in table order into the in-memory file. Nothing here calls UpdateFile, so
// reaching the disk is left to the caller.
void WriteSavedState(IniFile& settings, const SavedState& state) {
  for (const SavedKey& k : kSavedKeys) {
    if (k.flag) {
      WriteFlagSetting(settings, k.key, state.*k.flag);
    } else {
      WriteIntegerSetting(settings, k.key, state.*k.number);
    }
  }
}

}  // namespace qp
