// What the first-run wizard decides and writes.
#include "dialogs/wizard.h"

#include "base/settings_schema.h"

namespace qp {

// Names must match exactly. Unknown text gives 0, the same number as "English", and the array
// index is the language number.
int WizardLanguageNumber(std::string_view text) {
  constexpr std::string_view kNames[] = {"English", "Russian", "Ukraine", "Custom"};
  for (int n = 0; n < 4; ++n) {
    if (text == kNames[n]) return n;
  }
  return 0;
}

// Every numbered setting goes to row 1. The SMTP port takes the schema's default rather than a
// wizard value, and mailbox 1 is pointed at server "1".
void ApplyWizard(IniFile& settings, const WizardValues& values, int language) {
  WriteSetting(settings, setting::kSmtpHost, values.smtp_host, 1);
  WriteSetting(settings, setting::kSmtpPort, setting::kSmtpPort.def, 1);
  WriteSetting(settings, setting::kMailboxServer, "1", 1);
  WriteSetting(settings, setting::kEmail, values.email, 1);
  WriteSetting(settings, setting::kIncomingHost, values.incoming_host, 1);
  WriteSetting(settings, setting::kIncomingPort, values.incoming_port, 1);
  WriteIntegerSetting(settings, setting::kIncomingProtocol, values.incoming_protocol, 1);
  WriteSetting(settings, setting::kIncomingTls, "", 1);  // the wizard asks none: the port's default
  WriteIntegerSetting(settings, setting::kSendBy, kSendBySmtp);
  WriteIntegerSetting(settings, setting::kLanguage, language);
}

}  // namespace qp
