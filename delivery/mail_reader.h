// Reading the gateways' answers: an Internet message as headers and a tree of MIME parts,
// bodies decoded, header texts and file names in UTF-8.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

struct MailHeader {
  std::string name;   // as written
  std::string value;  // unfolded, undecoded
};

// One MIME entity. A multipart one has its parts and an empty body; any other has its body
// with the transfer encoding undone: UTF-8 for text/plain and text/html in a charset known
// here, the bytes as they came otherwise.
struct MailEntity {
  std::vector<MailHeader> headers;
  std::string type;                               // "text/plain", lowercase; the default when none is given
  std::map<std::string, std::string> parameters;  // of Content-Type, names lowercase, values UTF-8
  std::string disposition;                        // "attachment", "inline" or ""
  std::string file_name;                          // safe to create, or "" when none is given
  std::string content_id;                         // without "<" and ">"
  std::string content_location;
  std::string charset;           // the declared one, lowercase
  bool charset_unknown = false;  // text kept in its own bytes: a charset not known here
  std::string body;
  std::vector<MailEntity> parts;
};

struct PartialMessage {
  std::string id;
  int number = 0;
  int total = 0;  // 0 when the part does not say
};

struct ReadMail {
  MailEntity root;
  std::string from;     // the address alone, its domain lowercase
  std::string subject;  // decoded
  std::string date;
  std::string message_id;  // without "<" and ">", as the ids below
  std::vector<std::string> in_reply_to;
  std::vector<std::string> references;
  bool is_partial = false;  // message/partial: root.body is the fragment
  PartialMessage partial;
};

// Never fails: what cannot be read stays as text. A multipart nested deeper than
// kMaxMailDepth keeps its parts as its undecoded body; parts past kMaxMailParts in the
// whole message are left out.
inline constexpr int kMaxMailDepth = 20;
inline constexpr std::size_t kMaxMailParts = 2000;
ReadMail ReadMailMessage(std::string_view raw);

// The first header of that name, regardless of case; "" when none.
std::string_view FindHeader(const MailEntity& entity, std::string_view name);

// RFC 2047 encoded words (B and Q) turned into UTF-8; adjacent words are joined without the
// blanks between them. Words in a charset not known here stay as written.
std::string DecodeHeaderText(std::string_view raw);

std::string DecodeBase64(std::string_view text);           // ignores what is not base64
std::string DecodeQuotedPrintable(std::string_view text);  // soft line breaks removed

// A name that can be created inside a folder as it stands: no folders, no "..", no control
// or reserved characters, no device names, at most kMaxFileNameChars characters; "noname"
// when nothing is left.
inline constexpr std::size_t kMaxFileNameChars = 120;
std::string SafeFileName(std::string_view name);

// The parts of a multipart/related entity by Content-ID and by Content-Location.
std::map<std::string, const MailEntity*> RelatedParts(const MailEntity& related);

// Every "cid:" reference of a page whose id is in files (ids without "<" and ">") pointed at
// the file of that name beside the page; other references stay.
std::string RewriteCidReferences(std::string_view html, const std::map<std::string, std::string>& files);

}  // namespace qp
