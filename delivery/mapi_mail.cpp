// Simple MAPI submission.
#include "delivery/mapi_mail.h"

#include <algorithm>

#include "base/file_system.h"
#include "base/lines.h"
#include "lang/language.h"

namespace qp {
namespace {

// Cap in bytes for the profile, subject and attachment paths passed through Cut; longer text is
// cut at 255 bytes.
constexpr std::size_t kMaxField = 255;

std::string Cut(std::string_view text) { return std::string(text.substr(0, kMaxField)); }

}  // namespace

std::string AttachmentDisplayName(std::string_view path, bool truncate) {
  // Backslash, slash and colon all count as separators, so "C:report.txt" gives "report.txt".
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (!truncate || name.size() <= 12) return name;
  const std::size_t dot = name.find('.');  // positions counted from 1 below
  // Where the first dot sits at position 10 or later, counted from 1, only the 8 characters before
  // it are kept: "verylongname.txt" has its dot at 0-based 12, so 4 characters go and
  // "longname.txt" remains.
  if (dot != std::string::npos && dot + 1 >= 10) name.erase(0, dot - 8);
  // Still too long, because there is no dot, the dot comes early or the extension is long: the
  // last 12 characters are kept.
  if (name.size() > 12) name.erase(0, name.size() - 12);
  // If the name is all dots, find_first_not_of gives npos, min turns that into the size, and the
  // name comes out empty.
  name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
  return name;
}

std::optional<std::string> BracketedRecipient(std::string_view line, std::string_view resolved_name) {
  const auto holds_both = [](std::string_view text) {
    return text.find('[') != std::string_view::npos && text.find(']') != std::string_view::npos;
  };
  const auto holds_either = [](std::string_view text) {
    return text.find('[') != std::string_view::npos || text.find(']') != std::string_view::npos;
  };
  if (!holds_both(line) || holds_either(resolved_name)) return std::nullopt;
  std::string address(line);
  // Only the first of each bracket goes, so "[[x]]" gives "[x]".
  address.erase(address.find(']'), 1);
  address.erase(address.find('['), 1);
  return address;
}

TEmail::TEmail(SimpleMapi* mapi, std::function<std::string()> default_profile)
    : mapi_(mapi), default_profile_(std::move(default_profile)) {}

TEmail::~TEmail() {
  // Any exception from the mail program's logoff is swallowed so that none leaves the destructor.
  try {
    if (mapi_) Logoff();
  } catch (...) {  // a mail program that fails at the end changes nothing
  }
}

void TEmail::Require() const {
  if (!mapi_) throw MapiUnavailableError();
}

void TEmail::Error(unsigned code) {
  if (OnMapiError) OnMapiError(code);
}

// Both options on give kMapiForceDownload | kMapiNewSession, 0x1002.
unsigned TEmail::Flags() const { return (DownLoadFirst ? kMapiForceDownload : 0) | (NewSession ? kMapiNewSession : 0); }

unsigned TEmail::Logon() {
  Require();
  // A session already open is reused, so repeated Logon calls open only one session.
  if (session_) return kMapiSuccess;
  // UseDefProfile replaces Profile with the supplied default, cut to 255 bytes; with no supplier
  // Profile becomes empty.
  if (UseDefProfile) Profile = default_profile_ ? Cut(default_profile_()) : std::string();
  Fire(OnBeforeLogon);
  unsigned code = mapi_->Logon(Profile, Password, Flags(), session_);
  // The second attempt has no profile or password and adds kMapiLogonUi.
  if (code != kMapiSuccess) code = mapi_->Logon("", "", Flags() | kMapiLogonUi, session_);  // the mail program may ask
  if (code != kMapiSuccess) {
    // Clearing session_ makes LoggedOn() false, so the next Logon tries again.
    session_ = 0;
    Error(code);
  } else {
    Fire(OnAfterLogon);
  }
  return code;
}

unsigned TEmail::Logoff() {
  Require();
  if (!session_) return kMapiSuccess;
  Fire(OnBeforeLogoff);
  const unsigned code = mapi_->Logoff(session_);
  // session_ is cleared even when the mail program's Logoff fails.
  session_ = 0;
  Fire(OnAfterLogoff);
  return code;
}

void TEmail::ClearMessage() {
  Acknowledge = false;
  Attachment.clear();
  Bcc.clear();
  CC.clear();
  Recipient.clear();
  Subject.clear();
  // The long text goes too, so the next message uses Text unless SetLongText is called again.
  long_text_.reset();
  Text.clear();
}

std::size_t TEmail::SetLongText(std::optional<std::string> text) {
  Text.clear();
  long_text_ = std::move(text);
  return long_text_ ? long_text_->size() : 0;
}

std::optional<MapiLetter> TEmail::Build(unsigned& code) {
  MapiLetter letter;
  letter.subject = Subject;
  // A long text, when set, takes the place of Text.
  letter.text = long_text_ ? *long_text_ : Text;
  letter.message_type = message_type_;
  letter.receipt_requested = Acknowledge;
  // Recipients are resolved class by class, To, then CC, then Bcc, each line against the current
  // session.
  for (auto [list, recipient_class] : {std::pair{&Recipient, kMapiTo}, {&CC, kMapiCc}, {&Bcc, kMapiBcc}}) {
    for (std::string& line : *list) {
      if (line.empty()) continue;
      SimpleMapi::Resolved resolved = mapi_->ResolveName(session_, line, 0);
      // An ambiguous or unknown name gets a second resolve with kMapiDialog.
      if (resolved.code == kMapiAmbiguousRecipient || resolved.code == kMapiUnknownRecipient) {
        resolved = mapi_->ResolveName(session_, line, kMapiDialog);  // the user picks
      }
      // A recipient that still fails raises OnMapiError and is left out, and the letter goes on
      // without it.
      if (resolved.code != kMapiSuccess) {
        Error(resolved.code);
        continue;
      }
      if (std::optional<std::string> as_is = BracketedRecipient(line, resolved.name)) {
        letter.recipients.push_back({recipient_class, *as_is, *as_is, {}});
      } else {
        // The list line is overwritten with the resolved name, so Recipient, CC and Bcc hold
        // resolved names afterwards; an empty resolved address falls back to the name.
        line = resolved.name;
        letter.recipients.push_back(
            {recipient_class, resolved.name, resolved.address.empty() ? resolved.name : resolved.address, resolved.entry_id});
      }
    }
  }
  for (const std::string& path : Attachment) {
    const std::string file = Cut(path);
    // One missing attachment stops the build: code becomes kMapiAttachmentNotFound and nothing is
    // sent or saved.
    if (!FileExists(file)) {
      Error(kMapiAttachmentNotFound);
      code = kMapiAttachmentNotFound;
      return std::nullopt;
    }
    letter.files.push_back({file, AttachmentDisplayName(file, TruncAttFN)});
  }
  return letter;
}

unsigned TEmail::Hand(bool send) {
  Require();
  // Remembered so that a session opened here is closed at the end, while one the caller opened
  // stays open.
  const bool was_logged_on = session_ != 0;
  if (Logon() != kMapiSuccess) {
    // Reported as kMapiLogonFailure whatever code Logon got; Logon has already raised its own code
    // through OnMapiError.
    Error(kMapiLogonFailure);
    return kMapiLogonFailure;
  }
  unsigned code = kMapiSuccess;
  if (std::optional<MapiLetter> letter = Build(code)) {
    if (send) {
      // The mail program's dialog is shown when ShowDialog asks for it or when no recipient
      // resolved.
      const unsigned flags = letter->recipients.empty() || ShowDialog ? kMapiDialog : 0;
      Fire(OnBeforeSendMail);
      code = mapi_->SendMail(session_, *letter, flags);
      if (code == kMapiSuccess) Fire(OnAfterSendMail);
    } else {
      Fire(OnBeforeSaveMail);
      code = mapi_->SaveMail(session_, *letter, message_id_);
      if (code == kMapiSuccess) Fire(OnAfterSaveMail);
    }
    if (code != kMapiSuccess) Error(code);
  }
  if (!was_logged_on) Logoff();
  return code;
}

unsigned TEmail::SendMail() { return Hand(true); }
unsigned TEmail::SaveMail() { return Hand(false); }

MapiSendMethod::MapiSendMethod(TEmail& mail, SendProgress& progress, std::function<std::string()> why_unavailable)
    : mail_(mail), progress_(progress), why_unavailable_(std::move(why_unavailable)) {}

std::string MapiSendMethod::Refusal(const ActiveProfile& /*profile*/) const {
  // An empty string means nothing stops sending.
  if (mail_.MapiAvail()) return {};
  const std::string why = why_unavailable_ ? why_unavailable_() : std::string();
  // The loader's reason, when there is one, follows on its own line.
  return LookupMessage(MapiUnavailableError().what(), "textMapiUnavailable") + (why.empty() ? "" : "\r\n" + why);
}

void MapiSendMethod::Advance() {
  progress_.StepProgress();
  progress_.StepProgress();
}

bool MapiSendMethod::Prepare(const ActiveProfile& /*profile*/) {
  Advance();
  // A failed logon is only shown and the result is still true, so the run goes on to Send.
  if (mail_.Logon() != kMapiSuccess) progress_.Status(LookupMessage("Ошибка входа MAPI.", "MapiLogonError"));
  Advance();
  return true;
}

bool MapiSendMethod::Send(const ActiveProfile& /*profile*/, const MailMessage& letter, std::string_view /*date*/,
                          std::string_view /*message_id*/) {
  mail_.ClearMessage();
  // The whole recipients string becomes a single line in Recipient, to be resolved as one name.
  mail_.Recipient = {letter.recipients};
  mail_.Subject = Cut(letter.subject);
  // The whole body: a letter of several requests must not lose those past 255 characters.
  mail_.SetLongText(letter.body);
  // A cancelled run counts the letter as handled, and SendMail is never called.
  if (progress_.Cancelled()) return true;
  Advance();
  const unsigned code = mail_.SendMail();
  Advance();
  if (code == kMapiSuccess) return true;
  // MAPI's numeric result code is appended to the message.
  progress_.Status(LookupMessage("Почтовая программа не отправила письмо (MAPI)", "textMapiSendFailed") + ": " + std::to_string(code));
  return false;
}

void MapiSendMethod::Finish(bool /*keep_connection*/) {
  // keep_connection is ignored: the session always ends after a run.
  mail_.Logoff();
  mail_.ClearMessage();
}

void MapiSendMethod::Disconnect() {
  // Guarded because Logoff throws MapiUnavailableError when there is no Simple MAPI.
  if (mail_.MapiAvail()) mail_.Logoff();
}

}  // namespace qp
