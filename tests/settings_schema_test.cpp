// The schema of "settings.ini": its rows, and each reader's and writer's defaults held to it.
#include "base/settings_schema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>

#include "app/program_state.h"
#include "base/integer_text.h"
#include "delivery/mailbox_profiles.h"
#include "dialogs/options.h"
#include "dialogs/wizard.h"

namespace qp {
namespace {

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The row of the schema that names this key of this section, numbered or not.
const SettingKey* RowOf(std::string_view section, std::string_view name, int* n) {
  for (const SettingKey* key : kSettingsSchema) {
    if (Folded(key->section) != Folded(section)) continue;
    for (int row = key->rows > 0 ? 1 : 0; row <= key->rows; ++row) {
      if (Folded(key->Name(row)) == Folded(name)) {
        *n = row;
        return key;
      }
    }
  }
  return nullptr;
}

TEST(SettingsSchema, EveryKeyIsNamedOnceAndItsDefaultsFitItsType) {
  std::set<std::string> names;
  for (const SettingKey* key : kSettingsSchema) {
    for (int n = key->rows > 0 ? 1 : 0; n <= key->rows; ++n) {
      EXPECT_TRUE(names.insert(Folded(key->section) + "/" + Folded(key->Name(n))).second) << key->Name(n) << " twice";
    }
    for (std::string_view def : {key->def, key->shown}) {
      int32_t value = 0;
      if (key->type != SettingType::kText) {
        EXPECT_TRUE(ParseInteger(def, value) || def.empty()) << key->name << ": " << def;
      }
      if (key->type == SettingType::kFlag) {
        EXPECT_TRUE(value == 0 || value == 1) << key->name;
      }
    }
    if (!key->shown.empty()) {
      EXPECT_NE(key->shown, key->def) << key->name << ": a shown default is only for one that differs";
    }
  }
  EXPECT_EQ(setting::kEmail.Name(10), "EM10");
  EXPECT_EQ(setting::kSendBy.Name(), "sendby");
}

// A writer starting from an empty file: every key it writes has its row in the schema and
// holds the default of that row its reader uses.
struct WriterCase {
  const char* name;
  std::function<void(IniFile&)> write;
  bool shown;  // the writer shows what the options dialog shows
};

class SettingsWriters : public testing::TestWithParam<WriterCase> {};

TEST_P(SettingsWriters, WriteOnlyKeysOfTheSchemaWithTheirDefaults) {
  IniFile file;
  GetParam().write(file);
  ASSERT_FALSE(file.Sections().empty());
  for (const IniFile::Section& section : file.Sections()) {
    for (const IniFile::Entry& entry : section.entries) {
      int n = 0;
      const SettingKey* key = RowOf(section.name, entry.key, &n);
      ASSERT_NE(key, nullptr) << "[" << section.name << "] " << entry.key << " is not in the schema";
      // The encryption written is the one the entry's port and user name give.
      if (key == &setting::kSmtpTls) continue;
      EXPECT_EQ(entry.value, GetParam().shown ? key->ShownDefault() : key->def) << section.name << "/" << entry.key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Defaults, SettingsWriters,
                         testing::Values(WriterCase{"OptionsDialog", [](IniFile& f) { ApplyOptions(LoadOptions(f), f); }, true},
                                         WriterCase{"MainWindowClose", [](IniFile& f) { WriteSavedState(f, ReadSavedState(f)); }, false},
                                         WriterCase{"Wizard", [](IniFile& f) { ApplyWizard(f, {}, 0); }, false}),
                         [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(SettingsReaders, TheProfileLoaderReadsTheSchemasDefaults) {
  const IniFile empty;
  ActiveProfile profile;
  LoadProfile(empty, 3, profile);
  EXPECT_EQ(profile.email, setting::kEmail.def);
  EXPECT_EQ(profile.template_password, setting::kTemplatePassword.def);
  EXPECT_EQ(profile.file_size, setting::kFileSize.def);
  EXPECT_EQ(profile.bat_account_name, setting::kBatAccount.def);
  EXPECT_EQ(profile.smtp_entry, std::stoi(std::string(setting::kMailboxServer.def)));
  EXPECT_EQ(profile.smtp_port, setting::kSmtpPort.def);
  EXPECT_EQ(profile.smtp_host + profile.smtp_user + profile.smtp_password + profile.smtp_tls, "");
}

}  // namespace
}  // namespace qp
