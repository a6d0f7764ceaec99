// The library of documents the gateways sent back: "library\N\" holds the files of document
// N, and "library\index.txt" lists them, one tab-separated line a document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

inline constexpr std::string_view kLibraryFolder = "library";
inline constexpr std::string_view kLibraryIndexFile = "index.txt";
// The state of an index line of a document that came whole.
inline constexpr std::string_view kCompleteState = "complete";

// One line of the index.
struct LibraryEntry {
  std::string received;  // "2026-12-13 08:40:12", local time
  std::string request;   // the address the document answers
  std::string service;   // the gateway that sent it
  std::uint64_t bytes = 0;
  int folder = 0;         // N of "library\N\"
  std::string main_file;  // the file to open, relative to its folder ("page.html", "images/a.png")
  std::string state;      // "complete", or what is missing or why the raw letter was kept
};

// The index in its file's form (UTF-8 with a byte-order mark, CR LF) and back. A line that is
// not one entry is passed over; tabs and line breaks in a field become spaces.
std::string FormatLibraryIndex(const std::vector<LibraryEntry>& entries);
std::vector<LibraryEntry> ParseLibraryIndex(std::string_view text);

// A name the document's files may be kept under: a relative path ("/" or "\" between its
// parts) whose parts "." and ".." are dropped and every other part made a plain file name
// Windows takes (SafeFileName); "document" where nothing is left.
std::string SafeRelativePath(std::string_view name);

// A document to keep: its files (relative names, made safe when kept) and its index line.
struct NewDocument {
  struct File {
    std::string name;
    std::string bytes;
  };
  LibraryEntry entry;  // folder, bytes and main_file are filled in when kept
  std::vector<File> files;
  std::size_t main = 0;  // index of the file to open
};

class Library {
 public:
  // folder: UTF-8 path of "library" in the working folder.
  explicit Library(std::string folder) : folder_(std::move(folder)) {}

  // Reads the index; a missing one is an empty library. false when it is there but could
  // not be read whole: it is then never rewritten, and Keep refuses.
  bool Load();
  const std::vector<LibraryEntry>& Entries() const { return entries_; }

  // Writes the document's files into a folder of its own and adds its line to the index
  // (loaded first if it was not).
  // The entry as kept, or nullopt with error() saying why (a folder or file that could not
  // be written, an index that must not be rewritten); files written before a failure stay.
  std::optional<LibraryEntry> Keep(const NewDocument& document);
  const std::string& error() const { return error_; }

  // A kept document changed in place, for a set of pieces still waiting for some: files added
  // under names not taken in its folder yet (the names written; nullopt when one could not
  // be), then its line replaced by entry's (the line of the same folder). Files come first, so
  // a line never names more than is there.
  std::optional<std::vector<std::string>> AddFiles(int folder, const std::vector<NewDocument::File>& files);
  bool Update(const LibraryEntry& entry);
  // The document's line dropped from the index, then its files and folder. Only for flat
  // folders: a document with subfolders keeps them (and is still dropped from the index).
  bool Remove(int folder);

  std::string IndexPath() const;
  std::string FolderPath(int n) const;

 private:
  int NextFolderNumber() const;
  bool WriteFiles(const NewDocument& document, const std::string& folder, LibraryEntry& entry);
  bool Writable();
  bool WriteIndex(std::vector<LibraryEntry> entries);

  std::string folder_;
  std::vector<LibraryEntry> entries_;
  bool loaded_ = false;
  bool index_whole_ = true;
  std::string error_;
};

}  // namespace qp
