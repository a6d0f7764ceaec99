// Filing the answers taken from the mailbox into the library: each complete answer becomes a
// document; pieces of a whole that came split across letters wait until their set is whole.
#pragma once

#include <string>
#include <vector>

#include "organize/library.h"
#include "organize/reply_fetch.h"

namespace qp {

struct ReplyIntake {
  std::vector<LibraryEntry> kept;  // the documents added to the library by this intake
  std::string error;               // empty, or why an answer could not be kept (nothing is dropped)
};

// received: local time of the fetch, "2026-12-13 08:40:12".
ReplyIntake FileReplies(Library& library, const std::vector<TakenReply>& taken, const std::string& received);

}  // namespace qp
