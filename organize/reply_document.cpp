// One complete answer letter made a document of the library.
#include "organize/reply_document.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text_codec.h"
#include "organize/unpack.h"
#include "organize/uudecode.h"

namespace qp {
namespace {

using File = NewDocument::File;

bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && EqualsIgnoreCase(name.substr(name.size() - extension.size()), extension);
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Names as Windows compares them, for the ASCII letters that matter here.
std::string Folded(std::string name) {
  for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return name;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool IsMultipart(const MailEntity& e) { return e.type.starts_with("multipart/"); }

// A body part is read as the letter's text; one with a name or marked as an attachment is a
// file the gateway sent.
bool IsBody(const MailEntity& e) {
  return e.disposition != "attachment" && e.file_name.empty() && (e.type == "text/plain" || e.type == "text/html");
}

std::string AttachmentName(const MailEntity& e) {
  if (!e.file_name.empty()) return e.file_name;
  if (e.type == "message/rfc822") return "message.eml";
  const std::size_t slash = e.content_location.find_last_of("/\\");
  return SafeFileName(slash == std::string::npos ? e.content_location : e.content_location.substr(slash + 1));
}

// multipart/alternative: the page if there is one, else the text, else the richest (last).
const MailEntity& PreferredAlternative(const MailEntity& alternative) {
  const MailEntity* text = nullptr;
  for (const MailEntity& part : alternative.parts) {
    if (part.type == "text/html" || part.type == "multipart/related") return part;
    if (part.type == "text/plain" && !text) text = &part;
  }
  return text ? *text : alternative.parts.back();
}

class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::string_view raw) : raw_(raw) {}

  void Walk(const MailEntity& e);
  void Keep(std::string name, const std::string& bytes);
  NewDocument Finish(LibraryEntry entry);

 private:
  void Related(const MailEntity& related);
  void Page(const MailEntity& root, const MailEntity& related);
  void Text(const MailEntity& e);
  void KeepUnpacked(const std::string& name, const std::string& bytes, const Unpacked& unpacked);
  std::size_t MainFile() const;

  std::string_view raw_;
  std::vector<File> page_;           // the page to open and the pictures it shows, first so their names stay
  std::vector<File> files_;          // everything else
  std::optional<std::size_t> text_;  // the letter's text among files_
  std::set<std::size_t> unpacked_;   // files_ taken out of an archive
  std::vector<std::string> notes_;
  bool unread_ = false;  // a part left as it came: the raw letter is kept too
};

void DocumentBuilder::Walk(const MailEntity& e) {
  if (IsMultipart(e)) {
    if (e.parts.empty()) {
      if (!IsBlank(e.body)) notes_.push_back(e.type + " not read"), unread_ = true;
    } else if (e.type == "multipart/alternative") {
      Walk(PreferredAlternative(e));
    } else if (e.type == "multipart/related") {
      Related(e);
    } else {
      for (const MailEntity& part : e.parts) Walk(part);
    }
  } else if (IsBody(e) && e.type == "text/html" && page_.empty()) {
    Page(e, e);
  } else if (IsBody(e)) {
    Text(e);
  } else {
    Keep(AttachmentName(e), e.body);
  }
}

// The root is the part the "start" parameter names, else the first.
void DocumentBuilder::Related(const MailEntity& related) {
  const MailEntity* root = &related.parts.front();
  const auto start = related.parameters.find("start");
  if (start != related.parameters.end()) {
    std::string id = start->second;
    if (id.size() > 1 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
    const auto parts = RelatedParts(related);
    if (const auto found = parts.find(id); found != parts.end()) root = found->second;
  }
  if (root->type == "text/html" && page_.empty()) return Page(*root, related);
  for (const MailEntity& part : related.parts) Walk(part);
}

// The page as "page.html" with the parts beside it, its "cid:" references pointed at them.
void DocumentBuilder::Page(const MailEntity& root, const MailEntity& related) {
  if (root.charset_unknown) notes_.push_back("page in the unknown charset " + root.charset), unread_ = true;
  page_.push_back({std::string(kAnswerPageFile), ""});
  std::set<std::string> taken = {std::string(kAnswerPageFile)};
  std::map<std::string, std::string> ids;
  for (const MailEntity& part : related.parts) {
    if (&part == &root) continue;
    std::string name = SafeFileName(AttachmentName(part));
    for (int n = 2; !taken.insert(Folded(name)).second; ++n) name = std::to_string(n) + "-" + SafeFileName(AttachmentName(part));
    if (!part.content_id.empty()) ids[part.content_id] = name;
    page_.push_back({name, part.body});
  }
  page_.front().bytes = RewriteCidReferences(root.body, ids);
}

void DocumentBuilder::Text(const MailEntity& e) {
  if (IsBlank(e.body)) return;
  if (e.charset_unknown) notes_.push_back("text in the unknown charset " + e.charset), unread_ = true;
  if (!text_) text_ = files_.size();
  files_.push_back({std::string(e.type == "text/html" ? kAnswerPageFile : kAnswerTextFile), e.body});
  if (e.type != "text/plain") return;
  for (const DecodedFile& file : FindEncodedFiles(e.body)) {
    if (!file.complete) notes_.push_back(file.name + " cut short");
    Keep(file.name, file.bytes);
  }
}

// An archive is kept unpacked: its one file alone, or its files in a folder named after it.
void DocumentBuilder::Keep(std::string name, const std::string& bytes) {
  if (LooksLikeZip(bytes) || HasExtension(name, ".zip")) return KeepUnpacked(name, bytes, UnpackZip(bytes));
  if (LooksLikeGzip(bytes)) {
    return KeepUnpacked(name, bytes, UnpackGzip(bytes, HasExtension(name, ".gz") ? WithoutExtension(name) : name));
  }
  files_.push_back({std::move(name), bytes});
}

void DocumentBuilder::KeepUnpacked(const std::string& name, const std::string& bytes, const Unpacked& unpacked) {
  std::vector<const UnpackedFile*> kept;
  for (const UnpackedFile& file : unpacked.files) {
    if (!file.name.ends_with('/')) kept.push_back(&file);
  }
  if (unpacked.error != UnpackError::None || kept.empty()) {
    notes_.push_back(name + " kept packed: " + (kept.empty() && unpacked.message.empty() ? "no files in it" : unpacked.message));
    files_.push_back({name, bytes});
    return;
  }
  const std::string folder = kept.size() > 1 ? SafeFileName(WithoutExtension(name)) + "/" : "";
  for (const UnpackedFile* file : kept) {
    unpacked_.insert(files_.size());
    files_.push_back({folder + file->name, file->bytes});
  }
}

// The page, else the letter's text, else a page or text out of an archive, else the first file.
std::size_t DocumentBuilder::MainFile() const {
  if (!page_.empty()) return 0;
  if (text_) return *text_;
  for (const std::string_view extension : {".html", ".htm", ".txt"}) {
    for (const std::size_t i : unpacked_) {
      if (HasExtension(files_[i].name, extension)) return i;
    }
  }
  return 0;
}

NewDocument DocumentBuilder::Finish(LibraryEntry entry) {
  NewDocument document;
  document.main = MainFile();  // the page is the first file when there is one
  document.files = std::move(page_);
  document.files.insert(document.files.end(), files_.begin(), files_.end());
  if (document.files.empty() && !unread_) notes_.push_back("nothing could be read"), unread_ = true;
  // Nothing is lost: what could not be read is there in the letter as it came.
  if (unread_) {
    notes_.push_back("raw letter kept");
    document.files.push_back({std::string(kRawLetterFile), std::string(raw_)});
  }
  std::string state;
  for (const std::string& note : notes_) state += (state.empty() ? "" : "; ") + note;
  entry.state = state.empty() ? std::string(kCompleteState) : state;
  document.entry = std::move(entry);
  return document;
}

}  // namespace

NewDocument ReplyDocument(const ReadMail& answer, std::string_view raw, LibraryEntry entry) {
  DocumentBuilder builder(raw);
  builder.Walk(answer.root);
  return builder.Finish(std::move(entry));
}

NewDocument FilesDocument(const std::vector<NewDocument::File>& files, LibraryEntry entry) {
  if (files.empty()) {
    entry.state = "nothing could be read";
    return {.entry = std::move(entry)};
  }
  DocumentBuilder builder("");
  for (const NewDocument::File& file : files) builder.Keep(file.name, file.bytes);
  return builder.Finish(std::move(entry));
}

}  // namespace qp
