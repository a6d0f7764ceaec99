// Fuzzes the putting together of answers that came in pieces, as any gateway or stranger may
// send them: letters (cut from the input at each "\x1e") gathered into sets as the intake
// does, and piece names and subject markers read from every line. A set's state must add up,
// a complete set must give its document, and the state line must read back as it was made.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/lines.h"
#include "delivery/mail_reader.h"
#include "organize/piece_state.h"
#include "organize/reply_assembly.h"
#include "organize/reply_pieces.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string_view> Letters(std::string_view input) {
  std::vector<std::string_view> letters;
  for (std::size_t at = 0; at <= input.size() && letters.size() < 64;) {
    const std::size_t end = std::min(input.find('\x1e', at), input.size());
    letters.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  return letters;
}

void CheckState(const qp::PieceSetState& state) {
  Check(state.total >= 0 && state.total <= qp::kMaxPieces && state.received >= 0);
  for (std::size_t i = 0; i < state.missing.size(); ++i) {
    Check(state.missing[i] >= 1 && (state.total == 0 || state.missing[i] <= state.total));
    Check(i == 0 || state.missing[i] > state.missing[i - 1]);
  }
  const qp::MissingPieces missing{state.missing, state.complete ? 0 : state.total, {qp::ResendRequest("id", 1)}};
  Check(qp::ParseMissingState(qp::FormatMissingState(missing)) == missing);
}

void CheckNames(std::string_view line) {
  if (const auto piece = qp::PieceFromFileName(line)) Check(piece->number >= 1 && piece->number <= qp::kMaxPieces);
  if (const auto part = qp::PartOfSubject(line)) Check(part->first >= 1 && part->first <= part->second && part->second <= qp::kMaxPieces);
  Check(qp::SubjectWithoutPart(line).size() <= line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::map<qp::PieceSetKey, qp::PieceSet> sets;
  for (std::string_view raw : Letters(input)) {
    const qp::ReadMail letter = qp::ReadMailMessage(raw);
    if (const auto key = qp::PieceSetOf(letter)) sets.try_emplace(*key, *key).first->second.Add(letter, raw);
  }
  for (const auto& [key, set] : sets) {
    const qp::PieceSetState state = set.State();
    CheckState(state);
    Check(set.Document({}).has_value() == state.complete);
  }
  qp::NumberedPieces pieces;
  for (std::string_view line : qp::SplitLines(input.substr(0, 4096))) {
    CheckNames(line);
    if (const auto part = qp::PartOfSubject(line)) pieces.Add(part->first, part->second, std::string(line));
  }
  CheckState(pieces.State());
  Check(pieces.Join().has_value() == pieces.State().complete);
  return 0;
}
