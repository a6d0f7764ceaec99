// Filing taken answers into the library.
#include "organize/reply_intake.h"

#include "delivery/mail_reader.h"
#include "organize/reply_document.h"

namespace qp {

ReplyIntake FileReplies(Library& library, const std::vector<TakenReply>& taken, const std::string& received) {
  ReplyIntake intake;
  for (const TakenReply& reply : taken) {
    LibraryEntry entry;
    entry.received = received;
    entry.request = reply.request.request;
    entry.service = reply.request.service;
    auto kept = library.Keep(ReplyDocument(ReadMailMessage(reply.raw), reply.raw, entry));
    if (!kept) {
      intake.error = library.error();
      break;
    }
    intake.kept.push_back(*kept);
  }
  return intake;
}

}  // namespace qp
