// Every key of "settings.ini" once: its section, name, type and the default its readers use.
// Readers and writers name a key only through these rows, so a misspelt key does not compile
// and a test can walk them all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ini_file.h"

namespace qp {

enum class SettingType {
  kText,     // verbatim; some hold a number as text ("pport", "RLDelay") and are read both ways
  kInteger,  // decimal, read also as "$1F", "0x1F"
  kFlag,     // "1" or "0", read as an integer
};

// One key, or a family numbered 1..rows ("EM" with rows 10: "EM1".."EM10").
struct SettingKey {
  std::string_view section;
  std::string_view name;
  SettingType type;
  std::string_view def;  // what a reader gets when the key is missing
  int rows = 0;
  // What the options dialog shows for a missing key where the design gives it a default of
  // its own; empty where it shows def.
  std::string_view shown = {};

  // The key as written: the name, and for a family the number behind it.
  std::string Name(int n = 0) const;
  // The key's default whichever reader asks: the options dialog's where it has one.
  std::string_view ShownDefault() const { return shown.empty() ? def : shown; }
};

// Values of "sendby".
enum SendBy : int32_t { kSendBySmtp = 0, kSendByMapi = 1, kSendByMailto = 2, kSendByRelay = 3, kSendByTheBat = 4 };

inline constexpr int kSettingRows = 10;  // mailbox profiles, SMTP server entries, The Bat! accounts

namespace setting {
using enum SettingType;

// Section "Settings", written by the main window when it closes (in the order it writes them).
inline constexpr SettingKey kOnTop{"Settings", "On_top", kFlag, "0"};
inline constexpr SettingKey kTop{"Settings", "Top", kInteger, "0"};
inline constexpr SettingKey kLeft{"Settings", "Left", kInteger, "0"};
inline constexpr SettingKey kStarts{"Settings", "C1", kInteger, "0"};
inline constexpr SettingKey kLetters{"Settings", "C2", kInteger, "0"};
inline constexpr SettingKey kAuto{"Settings", "Auto", kInteger, "1"};
inline constexpr SettingKey kAutoMode{"Settings", "AutoMode", kFlag, "0"};
inline constexpr SettingKey kViewMode{"Settings", "ViewMode", kInteger, "0"};
inline constexpr SettingKey kSticky{"Settings", "Sticy", kFlag, "0"};
inline constexpr SettingKey kMonitor{"Settings", "Mon", kFlag, "0"};
inline constexpr SettingKey kAddClipToList{"Settings", "AddClipToList", kFlag, "0"};
inline constexpr SettingKey kProxy{"Settings", "Proxy", kFlag, "0"};
inline constexpr SettingKey kHide{"Settings", "Hide", kFlag, "0"};
inline constexpr SettingKey kTransparent{"Settings", "Tran", kFlag, "0"};
inline constexpr SettingKey kRequestList2{"Settings", "RL2", kFlag, "0"};
inline constexpr SettingKey kRequestList1{"Settings", "RL1", kFlag, "0"};
inline constexpr SettingKey kDelay{"Settings", "Delay", kFlag, "0"};
inline constexpr SettingKey kPopUps{"Settings", "PopUps", kFlag, "0"};
inline constexpr SettingKey kAutoDecodeUrl{"Settings", "AutoDecodeURL", kFlag, "0"};
inline constexpr SettingKey kSwitchOff{"Settings", "SwitchOff", kFlag, "0"};
inline constexpr SettingKey kLanguage{"Settings", "lang", kInteger, "0"};

// Section "Settings", written by the options dialog (in the order it writes them).
inline constexpr SettingKey kBrowser{"Settings", "browser", kText, ""};
// The proxy listens on 8080 while the key is missing; the dialog offers 8088, also for an
// empty value, and writes it with the first "Применить".
inline constexpr SettingKey kProxyPort{"Settings", "pport", kText, "8080", 0, "8088"};
inline constexpr SettingKey kOpacity{"Settings", "Transp", kInteger, "200"};
inline constexpr SettingKey kMiniOpacity{"Settings", "transp2", kInteger, "200"};
inline constexpr SettingKey kCloseToTray{"Settings", "Close2Tray", kFlag, "0"};
inline constexpr SettingKey kDnsServer{"Settings", "DNS_IP", kText, ""};
inline constexpr SettingKey kDnsTimeout{"Settings", "DNS_To", kText, "10000"};
// The sending pauses 10 seconds while the key is missing; the dialog offers 60. The start-up
// only checks that a stored value is a whole number.
inline constexpr SettingKey kListDelay{"Settings", "RLDelay", kText, "10", 0, "60"};
inline constexpr SettingKey kContentType{"Settings", "ContentType", kText, "text/plain"};
inline constexpr SettingKey kCharset{"Settings", "CharSet", kText, "koi8-r"};
inline constexpr SettingKey kTransferEncoding{"Settings", "CTEncoding", kText, "7bit"};
inline constexpr SettingKey kXMailer{"Settings", "XMailer", kText, "Quillpost"};
inline constexpr SettingKey kDialUp{"Settings", "dialup", kFlag, "0"};
inline constexpr SettingKey kDontDisconnect{"Settings", "DontDisconnect", kFlag, "0"};
inline constexpr SettingKey kDontCheck{"Settings", "dntchk", kFlag, "0"};
inline constexpr SettingKey kErrorPopUp{"Settings", "erpopup", kFlag, "0"};
inline constexpr SettingKey kSendBy{"Settings", "sendby", kInteger, "0"};

// Section "Settings", written by others.
inline constexpr SettingKey kAutoLoadList{"Settings", "Autoloadlist", kFlag, "0"};  // the list window, in memory
// The browser's own proxy setting while the program's proxy stands in it.
inline constexpr SettingKey kUserProxyServer{"Settings", "UserProxyServer", kText, ""};
inline constexpr SettingKey kUserProxyEnable{"Settings", "UserProxyEnable", kFlag, "0"};

// Section "SMTP": server entries k and each mailbox's entry number.
inline constexpr SettingKey kSmtpHost{"SMTP", "SMTP", kText, "", kSettingRows};
inline constexpr SettingKey kSmtpPort{"SMTP", "Port", kText, "25", kSettingRows};
inline constexpr SettingKey kSmtpUser{"SMTP", "User", kText, "", kSettingRows};
inline constexpr SettingKey kSmtpPassword{"SMTP", "Pass", kText, "", kSettingRows};
// "0".."3"; missing: the port's and user name's default encryption.
inline constexpr SettingKey kSmtpTls{"SMTP", "TLS", kText, "", kSettingRows};
// "host:port:fingerprint" of a certificate the user trusted for entry k.
inline constexpr SettingKey kSmtpCertificate{"SMTP", "Cert", kText, "", kSettingRows};
inline constexpr SettingKey kMailboxServer{"SMTP", "SM", kText, "1", kSettingRows};

// Section "Emails": the mailbox profiles n and the one chosen.
inline constexpr SettingKey kEmail{"Emails", "EM", kText, "", kSettingRows};
inline constexpr SettingKey kTemplatePassword{"Emails", "DSP", kText, "", kSettingRows};
// "%size%" is 500 while the key is missing; the dialog offers and writes "500K".
inline constexpr SettingKey kFileSize{"Emails", "Size", kText, "500", kSettingRows, "500K"};
inline constexpr SettingKey kActive{"Emails", "Active", kInteger, "1"};

// Section "TheBat".
inline constexpr SettingKey kBatSend{"TheBat", "send", kInteger, "0"};
// A launch with an empty path starts The Bat! from where it installs itself, which the
// dialog shows for a missing key.
inline constexpr SettingKey kBatPath{"TheBat", "path", kText, "", 0, "C:\\Program Files\\The Bat!\\thebat.exe"};
inline constexpr SettingKey kBatAccount{"TheBat", "BatAcName", kText, "", kSettingRows};

// Section "Incoming": where the answers to profile n's requests are fetched from.
inline constexpr SettingKey kIncomingHost{"Incoming", "IN", kText, "", kSettingRows};
// Missing or empty: the protocol's port of implicit TLS, 993 or 995.
inline constexpr SettingKey kIncomingPort{"Incoming", "INPort", kText, "", kSettingRows};
inline constexpr SettingKey kIncomingProtocol{"Incoming", "INProto", kInteger, "0", kSettingRows};  // 0 IMAP, 1 POP3
// "0".."3" as "TLSk"; missing: implicit TLS on 993 and 995, STARTTLS required elsewhere.
inline constexpr SettingKey kIncomingTls{"Incoming", "INTLS", kText, "", kSettingRows};
// Empty: the user name and password of the profile's SMTP entry.
inline constexpr SettingKey kIncomingUser{"Incoming", "INUser", kText, "", kSettingRows};
inline constexpr SettingKey kIncomingPassword{"Incoming", "INPass", kText, "", kSettingRows};
inline constexpr SettingKey kIncomingFolder{"Incoming", "INFolder", kText, "INBOX", kSettingRows};
// The certificate the user chose to trust for the incoming server, as "Certk" keeps it.
inline constexpr SettingKey kIncomingCertificate{"Incoming", "INCert", kText, "", kSettingRows};

// Section "Settings": when and how much the answers are fetched.
inline constexpr SettingKey kFetchAfterSend{"Settings", "FetchAfterSend", kInteger, "0"};  // minutes after a run, 0 never
inline constexpr SettingKey kFetchEvery{"Settings", "FetchEvery", kInteger, "0"};          // minutes between looks, 0 never
inline constexpr SettingKey kFetchMaxKB{"Settings", "FetchMaxKB", kInteger, "2048"};       // larger answers wait to be asked for
inline constexpr SettingKey kFetchDelete{"Settings", "FetchDelete", kFlag, "0"};           // delete the answers taken
// Hours after which a request without an answer is shown as unanswered.
inline constexpr SettingKey kReplyOverdue{"Settings", "ReplyOverdue", kInteger, "24"};

// Section "Services": the addresses of the fixed requests and of "Отзывы и предложения",
// product configuration that ships unset; an entry whose address is empty is disabled.
inline constexpr SettingKey kStatisticsSubscription{"Services", "StatisticsSubscription", kText, ""};
inline constexpr SettingKey kServerStatistics{"Services", "ServerStatistics", kText, ""};
inline constexpr SettingKey kUserGroup{"Services", "UserGroup", kText, ""};
inline constexpr SettingKey kSupport{"Services", "Support", kText, ""};

}  // namespace setting

// The whole schema, for the checks that walk it.
inline constexpr const SettingKey* kSettingsSchema[] = {
    &setting::kOnTop,
    &setting::kTop,
    &setting::kLeft,
    &setting::kStarts,
    &setting::kLetters,
    &setting::kAuto,
    &setting::kAutoMode,
    &setting::kViewMode,
    &setting::kSticky,
    &setting::kMonitor,
    &setting::kAddClipToList,
    &setting::kProxy,
    &setting::kHide,
    &setting::kTransparent,
    &setting::kRequestList2,
    &setting::kRequestList1,
    &setting::kDelay,
    &setting::kPopUps,
    &setting::kAutoDecodeUrl,
    &setting::kSwitchOff,
    &setting::kLanguage,
    &setting::kBrowser,
    &setting::kProxyPort,
    &setting::kOpacity,
    &setting::kMiniOpacity,
    &setting::kCloseToTray,
    &setting::kDnsServer,
    &setting::kDnsTimeout,
    &setting::kListDelay,
    &setting::kContentType,
    &setting::kCharset,
    &setting::kTransferEncoding,
    &setting::kXMailer,
    &setting::kDialUp,
    &setting::kDontDisconnect,
    &setting::kDontCheck,
    &setting::kErrorPopUp,
    &setting::kSendBy,
    &setting::kAutoLoadList,
    &setting::kUserProxyServer,
    &setting::kUserProxyEnable,
    &setting::kSmtpHost,
    &setting::kSmtpPort,
    &setting::kSmtpUser,
    &setting::kSmtpPassword,
    &setting::kSmtpTls,
    &setting::kSmtpCertificate,
    &setting::kMailboxServer,
    &setting::kEmail,
    &setting::kTemplatePassword,
    &setting::kFileSize,
    &setting::kActive,
    &setting::kBatSend,
    &setting::kBatPath,
    &setting::kBatAccount,
    &setting::kIncomingHost,
    &setting::kIncomingPort,
    &setting::kIncomingProtocol,
    &setting::kIncomingTls,
    &setting::kIncomingUser,
    &setting::kIncomingPassword,
    &setting::kIncomingFolder,
    &setting::kIncomingCertificate,
    &setting::kFetchAfterSend,
    &setting::kFetchEvery,
    &setting::kFetchMaxKB,
    &setting::kFetchDelete,
    &setting::kStatisticsSubscription,
    &setting::kServerStatistics,
    &setting::kUserGroup,
    &setting::kSupport,
    &setting::kReplyOverdue,
};

// Reads with the key's default (def); n is the number within a family.
std::string ReadSetting(const IniFile& settings, const SettingKey& key, int n = 0);
int32_t ReadIntegerSetting(const IniFile& settings, const SettingKey& key, int n = 0);
bool ReadFlagSetting(const IniFile& settings, const SettingKey& key, int n = 0);
// Reads with the options dialog's default where it has one of its own.
std::string ReadShownSetting(const IniFile& settings, const SettingKey& key, int n = 0);
bool SettingExists(const IniFile& settings, const SettingKey& key, int n = 0);

void WriteSetting(IniFile& settings, const SettingKey& key, std::string_view value, int n = 0);
void WriteIntegerSetting(IniFile& settings, const SettingKey& key, int32_t value, int n = 0);
void WriteFlagSetting(IniFile& settings, const SettingKey& key, bool value, int n = 0);

}  // namespace qp
