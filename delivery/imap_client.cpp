// The client side of IMAP.
#include "delivery/imap_client.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/text_codec.h"
#include "delivery/mail_message.h"
#include "lang/language.h"

namespace qp {
namespace {

// The headers a gateway's answer is matched and shown by.
constexpr const char* kHeaderFields = "BODY.PEEK[HEADER.FIELDS (FROM SUBJECT MESSAGE-ID IN-REPLY-TO REFERENCES DATE)]";
// 1200 UIDs go out as three commands of 500, 500 and 200.
constexpr std::size_t kUidsPerCommand = 500;  // keeps each command line short
// Fetch writes its commands in groups that stay under this many bytes before it reads their
// answers.
constexpr std::size_t kAheadBytes = 16 * 1024;

// Error messages name a command by its first word: "UID SEARCH ALL" gives "UID", and a command
// without a space is returned whole.
std::string FirstWord(const std::string& command) { return command.substr(0, command.find(' ')); }

// The data of one "* n FETCH (...)" response, when it is one.
const ImapValue* FetchData(const ImapResponse& response) {
  // The parser reads "* 12 FETCH (UID 7 ...)" as three values: the number, the atom FETCH and the
  // list. Any other shape is not a fetch.
  if (response.tag != "*" || response.values.size() != 3 || !response.values[1].IsAtom("FETCH")) return nullptr;
  const ImapValue& data = response.values[2];
  return data.kind == ImapValue::Kind::kList ? &data : nullptr;
}

// Fills the letter from a FETCH response's name and value pairs; false without a UID.
bool ReadFetch(const ImapValue& data, ImapLetter& letter) {
  bool has_uid = false;
  // Walks name and value pairs, passing over a trailing name without a value and any name that is
  // not an atom. A section arrives as one atom, e.g. "BODY[HEADER.FIELDS (FROM ...)]", hence the
  // prefix match below.
  for (std::size_t i = 0; i + 1 < data.items.size(); i += 2) {
    const ImapValue& name = data.items[i];
    const ImapValue& value = data.items[i + 1];
    if (name.kind != ImapValue::Kind::kAtom) continue;
    const std::string key = AsciiUpper(name.text);
    // A UID of 0 or one above 32 bits leaves has_uid false, so the whole response is dropped.
    if (key == "UID" && value.Number() && *value.Number() <= UINT32_MAX) {
      letter.uid = static_cast<std::uint32_t>(*value.Number());
      has_uid = letter.uid != 0;
    } else if (key == "RFC822.SIZE" && value.Number()) {
      letter.size = *value.Number();
    } else if (key.starts_with("BODY[HEADER.FIELDS") && value.kind == ImapValue::Kind::kString) {
      letter.headers = value.text;
    } else if (key == "BODY[]" && value.kind == ImapValue::Kind::kString) {
      letter.text = value.text;
    }
  }
  return has_uid;
}

// Adds what a FETCH response tells of a letter asked for. A FETCH the server sends of its own
// (flags another client changed) carries no text asked for and is passed over.
void KeepFetched(const ImapResponse& response, const std::set<std::uint32_t>& asked, std::map<std::uint32_t, ImapLetter>& letters) {
  ImapLetter letter;
  const ImapValue* data = FetchData(response);
  if (!data || !ReadFetch(*data, letter) || !asked.count(letter.uid)) return;
  // Several responses for one UID merge into one entry, and only the fields that arrived overwrite
  // it.
  ImapLetter& kept = letters[letter.uid];
  kept.uid = letter.uid;
  if (letter.size) kept.size = letter.size;
  if (!letter.headers.empty()) kept.headers = std::move(letter.headers);
  if (!letter.text.empty()) kept.text = std::move(letter.text);
}

}  // namespace

ImapResponse ImapClient::ReadResponse() {
  if (!connection_) throw GracefulCloseError();
  ImapResponse response;
  std::size_t needed = 0;
  for (;;) {
    // needed is the input length the parser last asked for. Parsing waits until the buffer reaches
    // it, so a large literal is not parsed again after every read.
    if (buffer_.size() >= needed) {
      const ImapParseResult result = ParseImapResponse(buffer_, response);
      if (result.outcome == ImapParse::kComplete) {
        // Bytes after a complete response stay in buffer_ for the next call, as pipelined answers
        // need.
        buffer_.erase(0, result.used);
        return response;
      }
      if (result.outcome == ImapParse::kInvalid) Fail("invalid response (" + result.error + ")");
      needed = result.needed;
    }
    try {
      buffer_ += connection_->Read();
    } catch (const GracefulCloseError&) {
      // An orderly close goes to Fail, with a reason that depends on whether part of a response
      // had already arrived.
      Fail(buffer_.empty() ? "the server closed the connection" : "the server closed the connection in the middle of a response");
    } catch (...) {
      // Any other read failure drops the connection before the error passes on.
      DropConnection();
      throw;
    }
    events_->Work(true);
  }
}

// Tags run Q1, Q2, ... per client, so each tagged answer can be matched to its command.
std::string ImapClient::NextTag() { return "Q" + std::to_string(++next_tag_); }

void ImapClient::Capabilities(const ImapResponse& response) {
  const std::vector<ImapValue>* list = nullptr;
  // Capabilities come either as an untagged "* CAPABILITY ..." or as a "[CAPABILITY ...]" code on
  // a greeting or tagged OK. Either one replaces the whole set, upper-cased, without its first
  // word.
  if (response.tag == "*" && !response.values.empty() && response.values[0].IsAtom("CAPABILITY")) list = &response.values;
  if (!response.code.empty() && response.code[0].IsAtom("CAPABILITY")) list = &response.code;
  if (!list) return;
  capabilities_.clear();
  for (std::size_t i = 1; i < list->size(); ++i) capabilities_.insert(AsciiUpper((*list)[i].text));
}

ImapResponse ImapClient::ReadUntilTagged(const std::string& tag, const std::string& command, const Untagged& untagged) {
  std::string farewell;
  for (;;) {
    ImapResponse response = ReadResponse();
    Capabilities(response);
    if (response.tag == "*") {
      // A BYE's text is kept so that a failure whose tagged answer has no text still says why the
      // server left.
      if (response.status == "BYE") farewell = response.text;
      if (untagged) untagged(response);
      continue;
    }
    // Any other tag, a "+" continuation included, is reported as unexpected.
    if (response.tag != tag) Fail("unexpected response to " + command + ": " + response.tag + " " + response.text);
    if (response.status != "OK") Fail(command + " failed: " + (response.text.empty() ? farewell : response.text));
    return response;
  }
}

ImapResponse ImapClient::Command(const std::string& command, const Untagged& untagged) {
  if (!connection_) throw GracefulCloseError();
  const std::string tag = NextTag();
  connection_->Write(tag + " " + command + "\r\n");
  events_->Work(false);
  return ReadUntilTagged(tag, FirstWord(command), untagged);
}

void ImapClient::AskCapabilities() { Command("CAPABILITY"); }

void ImapClient::Connect(const std::string& host, int port, const TlsOptions& tls) {
  Open(host, port, tls);
  try {
    const ImapResponse greeting = ReadResponse();
    // Only an untagged OK or PREAUTH greeting is accepted. Capabilities it carries in a code are
    // taken, and they are then asked for explicitly as well.
    if (greeting.tag != "*" || (greeting.status != "OK" && greeting.status != "PREAUTH")) Fail("refused the connection: " + greeting.text);
    Capabilities(greeting);
    events_->Status("Connected.");
    AskCapabilities();
    // Whether to upgrade is decided from the configured mode and from whether STARTTLS is offered.
    if (StartTlsNow(tls, Offers("STARTTLS"))) StartTls();
  } catch (...) {
    DropConnection();
    throw;
  }
}

void ImapClient::StartTls() {
  Command("STARTTLS");
  // Anything after the answer came before the channel was secure: someone in between may
  // have put it there, so it must not be read as the server's word (RFC 3501, 6.2.1).
  if (!buffer_.empty()) throw TlsError(host_);
  // Secure takes over the plain connection. Capabilities heard before the handshake are then
  // discarded and asked for again over the secure channel.
  connection_ = connector_.Secure(std::move(connection_), peer_);
  encrypted_ = true;
  capabilities_.clear();
  AskCapabilities();
}

void ImapClient::SendArgument(std::string& line, const std::string& text) {
  // Text that ImapQuoted accepts (ASCII without NUL, CR or LF) joins the line as a quoted string.
  if (const std::optional<std::string> quoted = ImapQuoted(text)) {
    line += *quoted;
    return;
  }
  // A synchronizing literal: the server says go ahead before the bytes are sent.
  connection_->Write(line + "{" + std::to_string(text.size()) + "}\r\n");
  events_->Work(false);
  const ImapResponse go_ahead = ReadResponse();
  // The message names LOGIN because LoginCommand is this method's only caller.
  if (go_ahead.tag != "+") Fail("LOGIN failed: " + go_ahead.text);
  line = text;
}

void ImapClient::LoginCommand(const std::string& user, const std::string& password) {
  const std::string tag = NextTag();
  // With quotable arguments the whole command is one write: Q3 LOGIN "user" "secret" followed by
  // CR LF.
  std::string line = tag + " LOGIN ";
  SendArgument(line, user);
  line += ' ';
  SendArgument(line, password);
  connection_->Write(line + "\r\n");
  events_->Work(false);
  ReadUntilTagged(tag, "LOGIN", {});
}

void ImapClient::AuthenticatePlain(const std::string& user, const std::string& password) {
  // The PLAIN message (RFC 4616) is an empty authorization identity, NUL, the user, NUL and the
  // password, encoded in Base64.
  const std::string credentials = EncodeBase64(std::string(1, '\0') + user + std::string(1, '\0') + password);
  // With SASL-IR the credentials ride on the command line itself. Otherwise the server's "+" is
  // awaited, and they follow as a line of their own.
  if (Offers("SASL-IR")) {
    Command("AUTHENTICATE PLAIN " + credentials);
    return;
  }
  const std::string tag = NextTag();
  connection_->Write(tag + " AUTHENTICATE PLAIN\r\n");
  events_->Work(false);
  const ImapResponse go_ahead = ReadResponse();
  if (go_ahead.tag != "+") Fail("AUTHENTICATE failed: " + go_ahead.text);
  connection_->Write(credentials + "\r\n");
  ReadUntilTagged(tag, "AUTHENTICATE", {});
}

void ImapClient::Login(const std::string& user, const std::string& password) {
  if (!connection_) throw GracefulCloseError();
  // Logging in without TLS to a server that offers STARTTLS would send the password in plain text,
  // so it is refused before anything is written.
  if (!encrypted_ && Offers("STARTTLS")) {
    throw SmtpTlsUnavailable(
        host_ + ": " +
        LookupMessage("сервер предлагает STARTTLS, а шифрование выключено: пароль открытым текстом не посылается", "textPasswordNeedsTls"));
  }
  const bool plain = Offers("AUTH=PLAIN");
  // AUTH=PLAIN is preferred even when LOGINDISABLED is set. The log-in fails here only when
  // neither route is open.
  if (!plain && Offers("LOGINDISABLED")) Fail("the server allows no log-in the program knows (AUTHENTICATE PLAIN or LOGIN)");
  // The set is cleared first so that a CAPABILITY code on the tagged OK refills it. They are asked
  // for only if none came.
  capabilities_.clear();
  if (plain) {
    AuthenticatePlain(user, password);
  } else {
    LoginCommand(user, password);
  }
  // What the server offers to a user logged in (UIDPLUS) may differ from what it offered before.
  if (capabilities_.empty()) AskCapabilities();
}

ImapMailbox ImapClient::Select(std::string_view mailbox) {
  ImapMailbox result;
  // The name must be quotable, so a mailbox name with non-ASCII or line-end characters is refused
  // rather than sent.
  const std::optional<std::string> name = ImapQuoted(mailbox);
  if (!name) throw MailboxError(host_ + ": invalid mailbox name");
  Command("SELECT " + *name, [&](const ImapResponse& r) {
    // "* 17 EXISTS" reads as the values [17, EXISTS], while UIDVALIDITY arrives as a response
    // code. Both are clamped to 32 bits.
    if (r.values.size() == 2 && r.values[1].IsAtom("EXISTS") && r.values[0].Number()) {
      result.exists = static_cast<std::uint32_t>(std::min<std::uint64_t>(*r.values[0].Number(), UINT32_MAX));
    }
    if (r.code.size() == 2 && r.code[0].IsAtom("UIDVALIDITY") && r.code[1].Number()) {
      result.uid_validity = static_cast<std::uint32_t>(std::min<std::uint64_t>(*r.code[1].Number(), UINT32_MAX));
    }
  });
  return result;
}

std::vector<std::uint32_t> ImapClient::Search(std::string_view criteria) {
  // A CR or LF in the criteria would end the command line and begin another, so such criteria are
  // refused.
  if (criteria.find_first_of("\r\n") != std::string_view::npos) throw MailboxError(host_ + ": invalid search criteria");
  std::vector<std::uint32_t> uids;
  Command("UID SEARCH " + std::string(criteria), [&](const ImapResponse& r) {
    if (r.values.empty() || !r.values[0].IsAtom("SEARCH")) return;
    for (std::size_t i = 1; i < r.values.size(); ++i) {
      const std::optional<std::uint64_t> uid = r.values[i].Number();
      // UIDs of 0 or above 32 bits are skipped, and the rest are returned in ascending order.
      if (uid && *uid > 0 && *uid <= UINT32_MAX) uids.push_back(static_cast<std::uint32_t>(*uid));
    }
  });
  std::sort(uids.begin(), uids.end());
  return uids;
}

std::vector<ImapLetter> ImapClient::Fetch(const std::vector<std::uint32_t>& uids, bool with_text) {
  if (!connection_) throw GracefulCloseError();
  // The commands go out together and their answers are read behind: one round trip for up to
  // kAheadBytes of commands, so that neither side waits on the other's full buffer.
  std::vector<std::string> commands;
  // BODY.PEEK fetches headers and text without setting \Seen. The server answers under BODY[...]
  // names, which ReadFetch matches by prefix.
  const std::string items = std::string("(UID RFC822.SIZE ") + kHeaderFields + (with_text ? " BODY.PEEK[])" : ")");
  for (std::size_t i = 0; i < uids.size(); i += kUidsPerCommand) {
    const std::vector<std::uint32_t> chunk(uids.begin() + i, uids.begin() + std::min(uids.size(), i + kUidsPerCommand));
    commands.push_back("UID FETCH " + ImapSequenceSet(chunk) + " " + items);
  }
  // Only the UIDs asked for are kept, so unsolicited FETCH responses mixed in with the answers are
  // ignored.
  const std::set<std::uint32_t> asked(uids.begin(), uids.end());
  std::map<std::uint32_t, ImapLetter> letters;
  const Untagged take = [&](const ImapResponse& r) { KeepFetched(r, asked, letters); };
  for (std::size_t i = 0; i < commands.size();) {
    std::vector<std::string> tags;
    std::string group;
    // A group always takes at least one command and adds more while it stays under kAheadBytes.
    // All its answers are then read in tag order.
    for (; i < commands.size() && (group.empty() || group.size() + commands[i].size() < kAheadBytes); ++i) {
      tags.push_back(NextTag());
      group += tags.back() + " " + commands[i] + "\r\n";
    }
    connection_->Write(group);
    events_->Work(false);
    for (const std::string& tag : tags) ReadUntilTagged(tag, "FETCH", take);
  }
  std::vector<ImapLetter> result;
  // The map yields letters in ascending UID order. UIDs the server no longer has are absent, and
  // an empty list sends nothing at all.
  for (auto& [uid, letter] : letters) result.push_back(std::move(letter));
  return result;
}

void ImapClient::Delete(const std::vector<std::uint32_t>& uids) {
  if (!connection_) throw GracefulCloseError();
  // This is checked before anything is stored, so no letter is left marked \Deleted when the
  // server cannot expunge by UID.
  if (!Offers("UIDPLUS")) throw MailboxError(host_ + ": the server cannot expunge single letters (no UIDPLUS)");
  for (std::size_t i = 0; i < uids.size(); i += kUidsPerCommand) {
    const std::string set = ImapSequenceSet({uids.begin() + i, uids.begin() + std::min(uids.size(), i + kUidsPerCommand)});
    const std::string store = NextTag(), expunge = NextTag();
    // STORE and EXPUNGE for the same set (e.g. "1:3,7") go out in one write. Their answers are
    // read in the same order, STORE's first.
    connection_->Write(store + " UID STORE " + set + " +FLAGS.SILENT (\\Deleted)\r\n" + expunge + " UID EXPUNGE " + set + "\r\n");
    events_->Work(false);
    ReadUntilTagged(store, "STORE", {});
    ReadUntilTagged(expunge, "EXPUNGE", {});
  }
}

void ImapClient::Logout() {
  // Without a connection there is nothing to log out of. Otherwise the connection is dropped
  // either way, and the error from a failed LOGOUT passes on after that.
  if (!connection_) return;
  try {
    Command("LOGOUT");
  } catch (...) {
    DropConnection();
    throw;
  }
  DropConnection();
}

}  // namespace qp
