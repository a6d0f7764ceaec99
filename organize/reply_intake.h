// Filing the answers taken from the mailbox into the library: each complete answer becomes a
// document; pieces of a whole that came split across letters wait until their set is whole.
//
// A set still missing pieces is a document of its own: its letters as they came
// ("piece-2.eml", …) in its folder, its state the missing-pieces line of piece_state.h. Its
// later pieces, in this fetch or a later one, are added to that folder; once the set is whole
// it becomes one document (the enclosed message read as a letter, or the joined or decoded
// files, archives unpacked) and the waiting one is dropped. Nothing taken is lost if the
// program stops in between: the letters are on disk before any line names them, and a
// waiting set is dropped only after its whole document is listed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "organize/library.h"
#include "organize/reply_fetch.h"

namespace qp {

struct ReplyIntake {
  std::vector<LibraryEntry> kept;  // the documents added to the library or changed by this intake
  // Indices into taken, ascending, of the letters now kept on disk (in a document or a set
  // waiting for pieces): only these may be recorded as taken.
  std::vector<std::size_t> kept_letters;
  std::string error;  // empty, or why a letter could not be kept (the first such reason)
};

// received: local time of the fetch, "2026-12-13 08:40:12".
ReplyIntake FileReplies(Library& library, const std::vector<TakenReply>& taken, const std::string& received);

}  // namespace qp
