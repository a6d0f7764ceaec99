// What the library window shows of a request: its cells, the state with its detail, the
// folders of its documents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "organize/request_states.h"

namespace qp {

// "45 мин", "2 ч 05 мин", "3 д 4 ч": how long a letter has waited.
std::string WaitedText(std::int64_t seconds);
// "812 Б", "13 КБ" (rounded up), "2,4 МБ".
std::string SizeText(std::uint64_t bytes);
// The state and its detail: how long it waits, the documents and their sizes, or what is missing.
std::string StateText(const RequestRow& row);
// The columns: sent, request, service, state.
std::vector<std::string> LibraryCells(const RequestRow& row);
// The "library\N\" numbers of the row's documents, in the order they came.
std::vector<int> DocumentFolders(const RequestRow& row);
// Whether a document's main file is one the shell may open: a page, a text, a picture or a
// PDF. Anything else a gateway sent (a program, a script, a shortcut) is shown in its folder
// rather than run.
bool OpensInShell(std::string_view main_file);

}  // namespace qp
