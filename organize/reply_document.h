// One complete answer letter made a document of the library: its page or text, the page's
// pictures, attachments with their archives unpacked, uuencoded files, and the raw letter
// when nothing in it could be read.
#pragma once

#include <string_view>
#include <vector>

#include "delivery/mail_reader.h"
#include "organize/library.h"

namespace qp {

inline constexpr std::string_view kAnswerTextFile = "answer.txt";
inline constexpr std::string_view kAnswerPageFile = "page.html";
inline constexpr std::string_view kRawLetterFile = "letter.eml";
// entry: received, request and service as the caller knows them; the state is filled in
// here ("complete", or what was kept as it came and why). raw: the letter as fetched, kept
// whole when no part of it could be read. Pieces of a message/partial set are joined before.
NewDocument ReplyDocument(const ReadMail& answer, std::string_view raw, LibraryEntry entry);

// Files put together from pieces across letters made a document as a letter's attachments
// are: archives unpacked. Empty files: the document says nothing could be read (the caller
// keeps the letters).
NewDocument FilesDocument(const std::vector<NewDocument::File>& files, LibraryEntry entry);

}  // namespace qp
