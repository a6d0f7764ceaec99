// The library of documents and its index.
#include "organize/library.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "base/file_io.h"
#include "base/lines.h"
#include "delivery/mail_reader.h"

namespace qp {
namespace {

// Each index line has exactly this many tab-separated fields (received, request, service, bytes,
// folder, main file, state); ParseLibraryIndex drops any line with more or fewer.
constexpr std::size_t kFields = 7;

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  // from_chars leaves value untouched on failure, so a caller's default stays when the text is
  // rejected.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepted only when the whole text is the number: "12" passes, while "12 " or "12a" fail
  // because end stops short, and "" fails outright.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "name.ext" taken: "name (2).ext", "name (3).ext", …
std::string Unused(const std::string& name, std::set<std::string>& taken) {
  // Names are compared case-folded, as Windows does: "A.TXT" taken also blocks "a.txt", though the
  // name returned keeps its own case.
  auto folded = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  std::string candidate = name;
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  // The number goes before the last dot only when that dot belongs to the last path part and is
  // not its first character: "a.txt" gives "a (2).txt", "img/.env" gives "img/.env (2)",
  // "dir.x/file" gives "dir.x/file (2)".
  const std::size_t split = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : name.size();
  // insert both tests and reserves the name, so two files in one call never get the same name.
  for (int n = 2; !taken.insert(folded(candidate)).second; ++n) {
    candidate = name.substr(0, split) + " (" + std::to_string(n) + ")" + name.substr(split);
  }
  return candidate;
}

}  // namespace

std::string FormatLibraryIndex(const std::vector<LibraryEntry>& entries) {
  std::string text(kUtf8Bom);
  for (const LibraryEntry& e : entries) {
    text += TabField(e.received) + "\t" + TabField(e.request) + "\t" + TabField(e.service) + "\t" + std::to_string(e.bytes) + "\t" +
            std::to_string(e.folder) + "\t" + TabField(e.main_file) + "\t" + TabField(e.state) + "\r\n";
  }
  return text;
}

// Lines with the wrong field count, a byte count or folder that is not a plain number, or a folder
// below 1 are skipped, so a damaged line costs only itself.
std::vector<LibraryEntry> ParseLibraryIndex(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  std::vector<LibraryEntry> entries;
  for (std::string_view line : SplitLines(text)) {
    const std::vector<std::string_view> f = SplitTabs(line);
    LibraryEntry e;
    if (f.size() != kFields || !ParseNumber(f[3], e.bytes) || !ParseNumber(f[4], e.folder) || e.folder < 1) continue;
    e.received = f[0];
    e.request = f[1];
    e.service = f[2];
    e.main_file = f[5];
    e.state = f[6];
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string SafeRelativePath(std::string_view name) {
  std::string path;
  std::size_t start = 0;
  // The <= lets the last part after the final separator be read; a trailing "/" only yields an
  // empty part that is skipped.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    // A part that would climb or stay where it is goes; every other one becomes a plain name.
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") path += (path.empty() ? "" : "/") + SafeFileName(part);
    start = end + 1;
  }
  // Example: "../a/./b.html" keeps "a" and "b.html" and gives "a/b.html"; "", "/" or "../.." leave
  // nothing and give "document".
  return path.empty() ? "document" : path;
}

bool Library::Load() {
  // Set before reading, so a failed read is not retried by Writable; index_whole_ then stays false
  // and blocks every write until Load succeeds.
  loaded_ = true;
  entries_.clear();
  error_.clear();
  const std::string path = IndexPath();
  const TextFileState index = ReadTextFile(path, SystemCodec());
  index_whole_ = index.whole;
  if (!index.whole) {
    error_ = "The library's index could not be read whole: " + path;
    return false;
  }
  entries_ = ParseLibraryIndex(index.text.utf8);
  return true;
}

// Never an index written from nothing over one that was not read.
bool Library::Writable() {
  error_.clear();
  // The index is read lazily, once, on the first change; error_ is cleared first so a later
  // failure message is the only one left.
  if (!loaded_ && !Load()) return false;
  if (!index_whole_) {
    error_ = "The library's index could not be read whole and is not rewritten: " + IndexPath();
    return false;
  }
  return true;
}

bool Library::WriteIndex(std::vector<LibraryEntry> entries) {
  if (!WriteFileAtomically(IndexPath(), FormatLibraryIndex(entries))) {
    error_ = "Cannot write " + IndexPath();
    return false;
  }
  // entries_ follows only after the file is written, so on failure memory still matches the index
  // on disk.
  entries_ = std::move(entries);
  return true;
}

std::optional<LibraryEntry> Library::Keep(const NewDocument& document) {
  if (!Writable()) return std::nullopt;
  LibraryEntry entry = document.entry;
  // Taken before any folder is made, so the number also skips folders already on disk without an
  // index line.
  entry.folder = NextFolderNumber();
  const std::string folder = FolderPath(entry.folder);
  // The library folder itself is made first, since the document's folder lies inside it.
  if (!CreateFolder(folder_) || !CreateFolder(folder)) {
    error_ = "Cannot create the folder " + folder;
    return std::nullopt;
  }
  if (!WriteFiles(document, folder, entry)) return std::nullopt;
  // A copy is extended so that entries_ changes only through WriteIndex, after the write
  // succeeded.
  std::vector<LibraryEntry> entries = entries_;
  entries.push_back(entry);
  if (!WriteIndex(std::move(entries))) return std::nullopt;
  return entry;
}

std::optional<std::vector<std::string>> Library::AddFiles(int folder, const std::vector<NewDocument::File>& files) {
  if (!Writable()) return std::nullopt;
  const std::string path = FolderPath(folder);
  std::set<std::string> taken;
  // The folder's present names are reserved first; the names they would get are thrown away, only
  // the reservation matters.
  for (const FolderEntry& f : ListFolder(path)) Unused(f.name, taken);
  std::vector<std::string> names;
  for (const NewDocument::File& file : files) {
    // Added files are flattened by SafeFileName into the folder itself; unlike Keep, they get no
    // subfolders.
    names.push_back(Unused(SafeFileName(file.name), taken));
    if (!WriteFileAtomically(JoinPath(path, names.back()), file.bytes)) {
      error_ = "Cannot write " + JoinPath(path, names.back());
      return std::nullopt;
    }
  }
  return names;
}

bool Library::Update(const LibraryEntry& entry) {
  if (!Writable()) return false;
  std::vector<LibraryEntry> entries = entries_;
  // Only the first line with that folder is replaced; the rest of entry, including its main file
  // and state, overwrites that line whole.
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const LibraryEntry& e) { return e.folder == entry.folder; });
  if (it == entries.end()) {
    error_ = "No document in the library's folder " + std::to_string(entry.folder);
    return false;
  }
  *it = entry;
  return WriteIndex(std::move(entries));
}

bool Library::Remove(int folder) {
  if (!Writable()) return false;
  std::vector<LibraryEntry> entries = entries_;
  std::erase_if(entries, [&](const LibraryEntry& e) { return e.folder == folder; });
  // The index goes first: a document whose files could not all be removed is already out of the
  // list, never a line pointing at missing files.
  if (!WriteIndex(std::move(entries))) return false;
  const std::string path = FolderPath(folder);
  for (const FolderEntry& f : ListFolder(path)) {
    // Subfolders are left alone, and failures to delete a file are not reported; the result
    // depends only on the index write.
    if (!f.folder) RemoveFile(JoinPath(path, f.name));
  }
  RemoveFolder(path);
  return true;
}

bool Library::WriteFiles(const NewDocument& document, const std::string& folder, LibraryEntry& entry) {
  std::set<std::string> taken;
  // bytes is recomputed from the written files, whatever the entry carried in.
  entry.bytes = 0;
  for (std::size_t i = 0; i < document.files.size(); ++i) {
    const NewDocument::File& file = document.files[i];
    const std::string name = Unused(SafeRelativePath(file.name), taken);
    // Subfolders of a page's pictures or an archive's folders, one level at a time.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      CreateFolder(JoinPath(folder, name.substr(0, slash)));
    }
    const std::string path = JoinPath(folder, name);
    if (!WriteFileAtomically(path, file.bytes)) {
      error_ = "Cannot write " + path;
      return false;
    }
    entry.bytes += file.bytes.size();
    // main_file becomes the name as actually written, with its "(2)" suffix if one was added; a
    // main index past the last file leaves the entry's own main_file.
    if (i == document.main) entry.main_file = name;
  }
  return true;
}

int Library::NextFolderNumber() const {
  int last = 0;
  for (const LibraryEntry& e : entries_) last = std::max(last, e.folder);
  // A folder left by a keep whose index line never came is not reused.
  for (const FolderEntry& f : ListFolder(folder_)) {
    int n = 0;
    // Only numeric folder names count: "index.txt" is no folder and "tmp" is no number. Example:
    // index up to 3 and a folder "5" on disk give 6; an empty library gives 1.
    if (f.folder && ParseNumber(f.name, n)) last = std::max(last, n);
  }
  return last + 1;
}

std::string Library::IndexPath() const { return JoinPath(folder_, kLibraryIndexFile); }

std::string Library::FolderPath(int n) const { return JoinPath(folder_, std::to_string(n)); }

}  // namespace qp
