// Which set of pieces a letter belongs to, and the set put together.
#include "organize/reply_pieces.h"

#include "organize/reply_document.h"
#include "organize/unpack.h"

namespace qp {
namespace {

// Anything that is not multipart and has a file name counts, whatever its disposition.
bool IsAttachment(const MailEntity& e) { return !e.type.starts_with("multipart/") && !e.file_name.empty(); }

// Depth-first, the entity itself before its parts, in part order.
void CollectAttachments(const MailEntity& e, std::vector<const MailEntity*>& out) {
  if (IsAttachment(e)) out.push_back(&e);
  for (const MailEntity& part : e.parts) CollectAttachments(part, out);
}

std::vector<const MailEntity*> Attachments(const ReadMail& letter) {
  std::vector<const MailEntity*> found;
  CollectAttachments(letter.root, found);
  return found;
}

// The first text/plain with no file name and no attachment disposition, found depth-first.
const MailEntity* FirstText(const MailEntity& e) {
  if (e.type == "text/plain" && e.file_name.empty() && e.disposition != "attachment") return &e;
  for (const MailEntity& part : e.parts) {
    if (const MailEntity* text = FirstText(part)) return text;
  }
  return nullptr;
}

// The whole an attachment is a numbered piece of: by its name, else (the letter's only
// attachment) by the subject's part marker.
std::optional<std::string> WholeOf(const MailEntity& attachment, std::string_view subject, std::size_t attachments) {
  // A numbered file name decides on its own. A name read as a volume gives no whole, and the
  // subject is then not consulted.
  if (const std::optional<PieceName> piece = PieceFromFileName(attachment.file_name)) {
    return piece->volume ? std::nullopt : std::optional(piece->whole);
  }
  // "1/1" in a subject is a whole answer numbered, not a piece.
  const std::optional<std::pair<int, int>> part = PartOfSubject(subject);
  // Only a letter's single attachment under a subject like "2/3" is a piece; the whole is keyed by
  // the attachment's file name.
  if (attachments == 1 && part && part->second > 1) return attachment.file_name;
  return std::nullopt;
}

// A text-only letter with a section's place and encoded data in it, not a whole block.
bool IsSection(const ReadMail& letter, const MailEntity& text) {
  // Any complete encoded file in the text makes it a whole block rather than a section.
  if (!SectionPlace({letter.subject, text.body}) || !HoldsEncodedData(text.body)) return false;
  for (const DecodedFile& file : FindEncodedFiles(text.body)) {
    if (file.complete) return false;
  }
  return true;
}

}  // namespace

std::optional<PieceSetKey> PieceSetOf(const ReadMail& letter) {
  // Partial messages are checked first, then attachments, then text sections. Every key includes
  // the sender, so equal names from different senders are never joined.
  if (letter.is_partial) {
    // A partial without an id cannot be joined, so it is filed alone.
    if (letter.partial.id.empty()) return std::nullopt;
    return PieceSetKey{PieceKind::Partial, letter.from, letter.partial.id};
  }
  const std::vector<const MailEntity*> attachments = Attachments(letter);
  for (const MailEntity* attachment : attachments) {
    if (std::optional<std::string> whole = WholeOf(*attachment, letter.subject, attachments.size())) {
      return PieceSetKey{PieceKind::File, letter.from, std::move(*whole)};
    }
  }
  const MailEntity* text = FirstText(letter.root);
  // Sections are considered only in letters with no attachments.
  if (attachments.empty() && text && IsSection(letter, *text)) {
    return PieceSetKey{PieceKind::Sections, letter.from, SubjectWithoutPart(letter.subject)};
  }
  return std::nullopt;
}

LetterPiece PieceSet::Add(const ReadMail& letter, std::string_view raw) {
  LetterPiece piece;
  if (key_.kind == PieceKind::Partial) {
    piece = {partial_.Add({letter.partial.id, letter.partial.number, letter.partial.total, std::string(raw), letter.root.body}),
             letter.partial.number};
  } else if (key_.kind == PieceKind::Sections) {
    const MailEntity* text = FirstText(letter.root);
    EncodedSection section{letter.subject, text ? text->body : ""};
    const std::optional<std::pair<int, int>> place = SectionPlace(section);
    if (!place) return piece;
    // sections_ tracks only place numbers. The text goes to texts_ only when kept, so a duplicate
    // is never decoded twice.
    piece = {sections_.Add(place->first, place->second, ""), place->first};
    if (piece.added == PieceAdded::Kept) texts_.push_back(std::move(section));
  } else {
    const std::vector<const MailEntity*> attachments = Attachments(letter);
    for (const MailEntity* attachment : attachments) {
      // Only attachments that name this set's whole are added.
      if (WholeOf(*attachment, letter.subject, attachments.size()) != key_.name) continue;
      const PieceAdded added = files_.Add(attachment->file_name, letter.subject, attachment->body);
      const std::optional<PieceName> name = PieceFromFileName(attachment->file_name);
      const std::optional<std::pair<int, int>> part = PartOfSubject(letter.subject);
      // With several matching attachments, the first decides unless a later one is kept where the
      // first was not.
      if (piece.number == 0 || (added == PieceAdded::Kept && piece.added != PieceAdded::Kept)) {
        // The number comes from the file name, else the subject's part marker, else 0.
        piece = {added, name ? name->number : part ? part->first : 0};
      }
    }
  }
  return piece;
}

bool PieceSet::ArchiveWholeSoFar() const {
  const NumberedPieces* pieces = files_.Pieces(key_.name);
  const std::optional<std::string> joined = pieces ? pieces->JoinSoFar() : std::nullopt;
  if (!joined) return false;
  // The pieces joined so far count as whole if they unpack without error as a zip, or else as a
  // gzip.
  if (LooksLikeZip(*joined)) return UnpackZip(*joined).error == UnpackError::None;
  return LooksLikeGzip(*joined) && UnpackGzip(*joined, key_.name).error == UnpackError::None;
}

PieceSetState PieceSet::State() const {
  switch (key_.kind) {
    case PieceKind::Partial: return partial_.State(key_.name);
    case PieceKind::Sections: return sections_.State();
    case PieceKind::File: break;
  }
  PieceSetState state = files_.State(key_.name);
  // With no total known, pieces that already unpack as an archive make the set complete. Example:
  // 3 received and the joined zip unpacks, so the total becomes 3.
  if (!state.complete && state.total == 0 && ArchiveWholeSoFar()) {
    state.total = state.received;
    state.complete = true;
  }
  return state;
}

std::optional<NewDocument> PieceSet::Document(LibraryEntry entry) const {
  if (!State().complete) return std::nullopt;
  if (key_.kind == PieceKind::Partial) {
    // If the join gives nothing, an empty message is read.
    const std::string message = partial_.Join(key_.name).value_or("");
    return ReplyDocument(ReadMailMessage(message), message, std::move(entry));
  }
  std::vector<NewDocument::File> files;
  if (key_.kind == PieceKind::Sections) {
    for (DecodedFile& file : DecodeSections(texts_)) files.push_back({std::move(file.name), std::move(file.bytes)});
  } else {
    // A File set becomes one file: all of its pieces joined, named after the whole.
    files.push_back({SafeEntryName(key_.name), files_.Pieces(key_.name)->JoinSoFar().value_or("")});
  }
  return FilesDocument(files, std::move(entry));
}

}  // namespace qp
