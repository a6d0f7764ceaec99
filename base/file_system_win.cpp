// The file operations through the Win32 file API.
#include "base/file_system.h"

#include <windows.h>

#include "base/text_codec.h"

namespace qp {
namespace {

std::wstring SystemPath(const std::string& utf8) {
  const std::u16string wide = Utf16FromUtf8(utf8);
  // Each char16_t is copied into a wchar_t, which is 16 bits on Windows.
  return std::wstring(wide.begin(), wide.end());
}

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

File::File(const std::string& path, Mode mode) {
  // Others may read and write alongside, as with the C library's files; replacing a
  // file someone reads must not fail either.
  const DWORD share = mode == Mode::ReadAlone ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  if (mode == Mode::Write) {
    access = GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  } else if (mode == Mode::Append) {
    // Append access without plain write access makes the system put every write at the end;
    // OPEN_ALWAYS creates a missing file and keeps an existing one's content.
    access = FILE_APPEND_DATA | SYNCHRONIZE;
    disposition = OPEN_ALWAYS;
  }
  HANDLE h = CreateFileW(SystemPath(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // On failure CreateFileW returns INVALID_HANDLE_VALUE, which is what IsOpen tests.
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

File::~File() { Close(); }

bool File::IsOpen() const { return AsHandle(handle_) != INVALID_HANDLE_VALUE; }

std::optional<std::size_t> File::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  // ReadFile takes a DWORD count, so a request is capped at 0x40000000 bytes (1 GiB); the caller
  // then gets fewer bytes and reads again.
  const DWORD want = static_cast<DWORD>(size > 0x40000000 ? 0x40000000 : size);
  if (!IsOpen() || !ReadFile(AsHandle(handle_), buffer, want, &got, nullptr)) return std::nullopt;
  return got;
}

bool File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // The same cap per WriteFile call; the loop writes the rest in further chunks, and a call that
    // writes nothing ends it with false.
    const DWORD chunk = static_cast<DWORD>(bytes.size() > 0x40000000 ? 0x40000000 : bytes.size());
    if (!IsOpen() || !WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool File::FlushToDisk() { return IsOpen() && FlushFileBuffers(AsHandle(handle_)); }

std::optional<std::uint64_t> File::Size() {
  LARGE_INTEGER size{};
  if (!IsOpen() || !GetFileSizeEx(AsHandle(handle_), &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool File::Seek(std::uint64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  return IsOpen() && SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN);
}

bool File::Close() {
  if (!IsOpen()) return true;
  const bool closed = CloseHandle(AsHandle(handle_));
  // The handle is forgotten even when CloseHandle fails, so the destructor's later Close does
  // nothing.
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  return closed;
}

bool MoveFileOnto(const std::string& from, const std::string& to) {
  // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
  return MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool RemoveFile(const std::string& path) { return DeleteFileW(SystemPath(path).c_str()); }

bool FileExists(const std::string& path) { return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool CreateFolder(const std::string& path) {
  if (CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return true;
  // CreateDirectoryW also fails when the path exists, so the attributes decide: an existing folder
  // gives true, an existing file false.
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFolder(const std::string& path) { return RemoveDirectoryW(SystemPath(path).c_str()); }

std::vector<FolderEntry> ListFolder(const std::string& path) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found;
  // The pattern "\*" lists everything in the folder; a folder that cannot be opened gives an empty
  // list.
  HANDLE search = FindFirstFileW(SystemPath(path + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = found.cFileName;
    // continue inside do-while still jumps to the condition, so FindNextFileW runs and the search
    // moves on.
    if (name == L"." || name == L"..") continue;
    entries.push_back({Utf8FromUtf16(std::u16string(name.begin(), name.end())), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

}  // namespace qp
