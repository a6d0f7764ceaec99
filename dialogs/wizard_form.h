// The component table of the first-run wizard and the names the code uses. The names are part
// of the language files' format ("fmWizard.btFinish.Caption").
#pragma once

#include "ui/form.h"

namespace qp {

ui::FormDef WizardFormDef();

namespace fmWizard {

inline constexpr char JvWizard1[] = "JvWizard1";  // the page sequence
// The first page: welcome and the language.
inline constexpr char wpWelcome[] = "wpWelcome";
inline constexpr char mmWelcome[] = "mmWelcome";
inline constexpr char lbLanguage[] = "lbLanguage";
inline constexpr char cbLanguage[] = "cbLanguage";
// The licence.
inline constexpr char wpLicence[] = "wpLicence";
inline constexpr char mmLicence[] = "mmLicence";
// The address, the SMTP server and the incoming server the answers are fetched from.
inline constexpr char wpSettings[] = "wpSettings";
inline constexpr char lbMail[] = "lbMail";
inline constexpr char edMail[] = "edMail";
inline constexpr char lbSMTP[] = "lbSMTP";
inline constexpr char edSMTP[] = "edSMTP";
inline constexpr char lbOther[] = "lbOther";
inline constexpr char lbIncoming[] = "lbIncoming";
inline constexpr char edIncoming[] = "edIncoming";
inline constexpr char lbIncomingPort[] = "lbIncomingPort";
inline constexpr char edIncomingPort[] = "edIncomingPort";
inline constexpr char cbIncomingProtocol[] = "cbIncomingProtocol";  // IMAP, POP3
inline constexpr char lbIncomingNote[] = "lbIncomingNote";
// The last page: advice.
inline constexpr char wpReady[] = "wpReady";
inline constexpr char mmLastAdvice[] = "mmLastAdvice";
// The button bar.
inline constexpr char btBack[] = "btBack";
inline constexpr char btNext[] = "btNext";
inline constexpr char btFinish[] = "btFinish";
inline constexpr char btCancel[] = "btCancel";

}  // namespace fmWizard
}  // namespace qp
