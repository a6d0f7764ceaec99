// Reading and writing "settings.ini" by the rows of its schema.
#include "base/settings_schema.h"

#include "base/integer_text.h"

namespace qp {
namespace {

int32_t IntegerDefault(std::string_view def) {
  int32_t value = 0;
  // ParseInteger writes value only on success, so a default it cannot read stays 0.
  ParseInteger(def, value);  // the schema's own defaults are numbers; a test holds them to it
  return value;
}

}  // namespace

// A family appends the number: kEmail.Name(3) is "EM3"; a single key ignores n.
std::string SettingKey::Name(int n) const { return rows > 0 ? std::string(name) + std::to_string(n) : std::string(name); }

std::string ReadSetting(const IniFile& settings, const SettingKey& key, int n) {
  return settings.ReadString(key.section, key.Name(n), key.def);
}

int32_t ReadIntegerSetting(const IniFile& settings, const SettingKey& key, int n) {
  return settings.ReadInteger(key.section, key.Name(n), IntegerDefault(key.def));
}

bool ReadFlagSetting(const IniFile& settings, const SettingKey& key, int n) {
  // The default flag is the schema default read as an integer: any non-zero number means true.
  return settings.ReadBool(key.section, key.Name(n), IntegerDefault(key.def) != 0);
}

std::string ReadShownSetting(const IniFile& settings, const SettingKey& key, int n) {
  // Only this reader uses the dialog's default: for a missing "pport" it gives "8088", where
  // ReadSetting gives "8080".
  return settings.ReadString(key.section, key.Name(n), key.ShownDefault());
}

bool SettingExists(const IniFile& settings, const SettingKey& key, int n) { return settings.ValueExists(key.section, key.Name(n)); }

void WriteSetting(IniFile& settings, const SettingKey& key, std::string_view value, int n) {
  settings.WriteString(key.section, key.Name(n), value);
}

void WriteIntegerSetting(IniFile& settings, const SettingKey& key, int32_t value, int n) {
  settings.WriteInteger(key.section, key.Name(n), value);
}

void WriteFlagSetting(IniFile& settings, const SettingKey& key, bool value, int n) { settings.WriteBool(key.section, key.Name(n), value); }

}  // namespace qp
