// Zip and gzip unpacking: a real archive, archives built here with zlib's deflate, damage,
// bombs and hostile names.
#include <gtest/gtest.h>

#include <zlib.h>

#include "base/process.h"
#include "base/text_codec.h"
#include "organize/unpack.h"

namespace qp {
namespace {

// Reads the digits in pairs, high digit first; an odd last digit is dropped because a pair needs i
// + 1 < size.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(HexDigitValue(hex[i]) << 4 | HexDigitValue(hex[i + 1]));
  return bytes;
}

// Made by Python's zipfile: "docs/", "docs/отчёт.txt" deflated with the UTF-8 flag, "a.txt" stored.
const std::string kPythonZip = FromHex(
    "504b030414000000000094448d5d00000000000000000000000005000000646f63732f504b03041400000808000000210093d968241400000004010000130000"
    "00646f63732fd0bed182d187d191d1822e747874bbb0ff62c3851d17365dd87ab149e1c2c8e40000504b030414000000000094448d5d0bf9435606000000060000"
    "0005000000612e74787473746f726564504b0102140314000000000094448d5d000000000000000000000000050000000000000000001000fd4100000000646f"
    "63732f504b010214031400000808000000210093d968241400000004010000130000000000000000000000800123000000646f63732fd0bed182d187d191d182"
    "2e747874504b0102140314000000000094448d5d0bf943560600000006000000050000000000000000000000800168000000612e747874504b05060000000003"
    "000300a7000000910000000000");

// Written by Python's zipfile to a stream it cannot seek: sizes and CRC in a descriptor.
const std::string kPythonStreamedZip = FromHex(
    "504b0304140008000800000021000000000000000000000000000c00000073747265616d65642e747874cbc9cc4b55c84f532849ad28e1e5ca19e58df2f0f200"
    "504b07088f2a1de91600000030020000504b01021403140008000800000021008f2a1de916000000300200000c000000000000000000000080010000000073747265"
    "616d65642e747874504b050600000000010001003a000000500000000000");

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// window_bits: -15 raw deflate as zip keeps it, 31 gzip.
std::string Deflate(std::string_view bytes, int window_bits, const char* gzip_name = nullptr) {
  // Level 9 with the caller's window bits. Failures are reported with EXPECT rather than thrown,
  // so a test goes on with whatever came out.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  gz_header header{};
  // The header is set only when a name is given; zlib writes it at the start of the gzip output
  // while header is still alive on this frame.
  if (gzip_name) {
    header.name = reinterpret_cast<Bytef*>(const_cast<char*>(gzip_name));
    deflateSetHeader(&z, &header);
  }
  // deflateBound plus spare room lets a single Z_FINISH call finish the stream.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One entry for MakeZip to write; by default its bytes are deflated and recorded with their true
// CRC.
struct Entry {
  std::string name;
  std::string bytes;
  bool deflated = true;
  unsigned flags = 0;    // 1 encrypted, 8 sizes in a descriptor, 0x800 UTF-8 name
  bool bad_crc = false;  // the recorded CRC-32 differs from the data's
};

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A zip as archivers write it, with or without its central directory.
std::string MakeZip(const std::vector<Entry>& entries, bool central = true) {
  std::string zip, directory;
  for (const Entry& e : entries) {
    const std::string data = e.deflated ? Deflate(e.bytes, -MAX_WBITS) : e.bytes;
    // bad_crc flips only the lowest bit of the CRC.
    const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size())) ^ e.bad_crc;
    // A streamed entry writes a zero CRC and zero sizes in its local header and puts the real
    // values in a descriptor after its data.
    const bool streamed = e.flags & 8;
    auto common = [&](std::string& out) {
      Put(out, 20, 2), Put(out, e.flags, 2), Put(out, e.deflated ? 8 : 0, 2), Put(out, 0, 4);
      Put(out, streamed ? 0 : crc, 4), Put(out, streamed ? 0 : data.size(), 4), Put(out, streamed ? 0 : e.bytes.size(), 4);
      Put(out, e.name.size(), 2), Put(out, 0, 2);
    };
    Put(directory, 0x02014b50, 4), Put(directory, 20, 2), common(directory);
    // The shared fields end with the CRC, two sizes, the name length and the extra length, 16
    // bytes in all. They are cut off and written again with real values, so the directory has them
    // even for a streamed entry.
    directory.resize(directory.size() - 16);  // the directory knows the sizes of a streamed entry too
    Put(directory, crc, 4), Put(directory, data.size(), 4), Put(directory, e.bytes.size(), 4);
    Put(directory, e.name.size(), 2), Put(directory, 0, 2);
    // Comment length, disk, two attribute fields, then the offset of this entry's local header;
    // zip.size() is that offset because the header is appended only below.
    Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 4), Put(directory, zip.size(), 4);
    directory += e.name;
    Put(zip, 0x04034b50, 4), common(zip);
    zip += e.name + data;
    if (streamed) Put(zip, 0x08074b50, 4), Put(zip, crc, 4), Put(zip, data.size(), 4), Put(zip, e.bytes.size(), 4);
  }
  // Without the directory the archive ends after the last entry, so a reader must find entries by
  // walking the local headers.
  if (!central) return zip;
  const std::size_t at = zip.size();
  zip += directory;
  // The end record holds the entry count twice, then the directory's size and its start.
  Put(zip, 0x06054b50, 4), Put(zip, 0, 4), Put(zip, entries.size(), 2), Put(zip, entries.size(), 2);
  Put(zip, directory.size(), 4), Put(zip, at, 4), Put(zip, 0, 2);
  return zip;
}

// Flattens the result to name and bytes pairs so whole results compare in one EXPECT_EQ.
std::vector<std::pair<std::string, std::string>> Files(const Unpacked& unpacked) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const UnpackedFile& f : unpacked.files) files.emplace_back(f.name, f.bytes);
  return files;
}

using FileList = std::vector<std::pair<std::string, std::string>>;

TEST(UnpackZip, ArchivesMadeByPythonsZipfile) {
  // The third case keeps only the first 80 bytes, so the entry must be read without the directory.
  const std::pair<std::string, FileList> cases[] = {
      {kPythonZip, {{"docs/", ""}, {"docs/отчёт.txt", Repeat("привет ", 20)}, {"a.txt", "stored"}}},
      {kPythonStreamedZip, {{"streamed.txt", Repeat("line of text\r\n", 40)}}},
      {kPythonStreamedZip.substr(0, 80), {{"streamed.txt", Repeat("line of text\r\n", 40)}}},  // its directory lost
  };
  for (const auto& [archive, files] : cases) {
    const Unpacked unpacked = UnpackZip(archive);
    EXPECT_EQ(unpacked.error, UnpackError::None) << unpacked.message;
    EXPECT_EQ(Files(unpacked), files);
  }
}

TEST(UnpackZip, EntriesHowEverArchiversWriteThem) {
  const std::string text = Repeat("строка текста\r\n", 500);
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool central;
    FileList files;
  } cases[] = {
      {"stored and deflated", {{"a.txt", text, false}, {"b.txt", text}}, true, {{"a.txt", text}, {"b.txt", text}}},
      {"empty file", {{"empty", ""}}, true, {{"empty", ""}}},
      {"streamed, no central directory", {{"s.txt", text, true, 8}, {"t.txt", "x", false}}, false, {{"s.txt", text}, {"t.txt", "x"}}},
      {"streamed, with the directory", {{"s.txt", text, true, 8}}, true, {{"s.txt", text}}},
      {"DOS name on a Cyrillic system", {{"\x8e\xe2\xe7\xf1\xe2.txt", "1"}}, true, {{"Отчёт.txt", "1"}}},
      {"UTF-8 flag", {{"Отчёт.txt", "1", true, 0x800}}, true, {{"Отчёт.txt", "1"}}},
      {"names that would leave the folder",
       {{"../../evil.txt", "1"}, {"C:\\Windows\\x.dll", "2"}, {"/etc/passwd", "3"}, {"a/./b/../c", "4"}},
       true,
       {{"evil.txt", "1"}, {"Windows/x.dll", "2"}, {"etc/passwd", "3"}, {"a/b/c", "4"}}},
  };
  // The DOS-name case relies on the system codec set here.
  SetSystemCodec(CodecByNumber(1251));
  // Each case must unpack with no error into exactly the listed files, in archive order.
  for (const Case& c : cases) {
    const Unpacked unpacked = UnpackZip(MakeZip(c.entries, c.central));
    EXPECT_EQ(unpacked.error, UnpackError::None) << c.what << ": " << unpacked.message;
    EXPECT_EQ(Files(unpacked), c.files) << c.what;
  }
}

TEST(UnpackZip, RefusesDamageAndWhatItCannotRead) {
  const std::string text = Repeat("0123456789", 300);
  // Half of an archive with no directory ends in the middle of the deflated data.
  std::string cut = MakeZip({{"a.txt", text}}, false);
  cut.resize(cut.size() / 2);
  std::string flipped = MakeZip({{"a.txt", text, false}});
  // The stored entry's 30-byte header plus its 5-byte name put byte 40 at the sixth data byte, so
  // the data no longer matches its CRC.
  flipped[40] ^= 1;
  struct Case {
    const char* what;
    std::string archive;
    UnpackError error;
  } cases[] = {
      {"CRC differs", MakeZip({{"a.txt", text, true, 0, true}}), UnpackError::BadCrc},
      {"stored byte changed", flipped, UnpackError::BadCrc},
      {"cut short", cut, UnpackError::Damaged},
      {"encrypted", MakeZip({{"a.txt", text, false, 1}}), UnpackError::Unsupported},
      {"not a zip", "Hello", UnpackError::NotAnArchive},
  };
  for (const Case& c : cases) {
    const Unpacked unpacked = UnpackZip(c.archive);
    EXPECT_EQ(unpacked.error, c.error) << c.what;
    // Every refusal returns no files and a message saying why.
    EXPECT_TRUE(unpacked.files.empty()) << c.what;
    EXPECT_FALSE(unpacked.message.empty()) << c.what;
  }
}

TEST(UnpackZip, BombsAreRefusedByRatioAndByTotal) {
  const std::string zeros(8 << 20, '\0');  // some 8 KB packed: a thousand to one
  // Eight MiB of zeros packs so small that the ratio alone refuses it, and the message says so.
  const Unpacked bomb = UnpackZip(MakeZip({{"zeros.bin", zeros}}));
  EXPECT_EQ(bomb.error, UnpackError::TooBig);
  EXPECT_NE(bomb.message.find("times its own size"), std::string::npos) << bomb.message;

  UnpackLimits small;
  // Two stored 600-byte files make 1200 bytes, over the 1000 allowed, and the whole archive is
  // refused with no file kept.
  small.max_total = 1000;
  const Unpacked over = UnpackZip(MakeZip({{"a", std::string(600, 'a'), false}, {"b", std::string(600, 'b'), false}}), small);
  EXPECT_EQ(over.error, UnpackError::TooBig);
  EXPECT_TRUE(over.files.empty());

  const std::string text(600 << 10, 'x');  // highly packed, but below the first MiB
  EXPECT_EQ(UnpackZip(MakeZip({{"x.txt", text}})).error, UnpackError::None);
}

TEST(UnpackGzip, MembersNamesAndChecks) {
  const std::string text = Repeat("page ", 1000);
  // The name in the gzip header becomes the file's name; the second argument is the name used
  // otherwise.
  Unpacked named = UnpackGzip(Deflate(text, 16 + MAX_WBITS, "page.html"), "answer");
  ASSERT_EQ(named.error, UnpackError::None) << named.message;
  EXPECT_EQ(Files(named), (FileList{{"page.html", text}}));

  // Two members and trailing zero padding unpack as one file, with their texts joined, under the
  // given name.
  const std::string two = Deflate("one ", 16 + MAX_WBITS) + Deflate("two", 16 + MAX_WBITS) + std::string(8, '\0');
  EXPECT_EQ(Files(UnpackGzip(two, "answer.txt")), (FileList{{"answer.txt", "one two"}}));
  // A header name is made safe like a zip name, so "../../up" keeps only "up".
  EXPECT_EQ(Files(UnpackGzip(Deflate("x", 31, "../../up"), "a")), (FileList{{"up", "x"}}));

  std::string bad_crc = Deflate(text, 16 + MAX_WBITS);
  // A gzip stream ends with its CRC-32 and then its length, four bytes each. So size - 8 is the
  // first CRC byte and size - 1 the last length byte, and a mismatch in either is reported as
  // BadCrc.
  bad_crc[bad_crc.size() - 8] ^= 1;
  EXPECT_EQ(UnpackGzip(bad_crc, "a").error, UnpackError::BadCrc);
  std::string bad_size = Deflate(text, 16 + MAX_WBITS);
  bad_size[bad_size.size() - 1] ^= 1;
  EXPECT_EQ(UnpackGzip(bad_size, "a").error, UnpackError::BadCrc);
  const std::string whole = Deflate(text, 16 + MAX_WBITS);
  // Dropping the length field leaves the stream short, which counts as damage.
  EXPECT_EQ(UnpackGzip(whole.substr(0, whole.size() - 4), "a").error, UnpackError::Damaged);
  // Eight MiB of one letter is refused as too big.
  EXPECT_EQ(UnpackGzip(Deflate(std::string(8 << 20, 'z'), 31), "a").error, UnpackError::TooBig);
}

TEST(SafeEntryName, StaysInsideTheFolderAndNamesWindowsAccepts) {
  // Drive letters, leading slashes and ".." parts are dropped, and parts made only of dots and
  // spaces vanish. Characters Windows forbids become "_", device names get a leading "_" even with
  // an extension but not inside a longer word, trailing dots and spaces are cut, and a trailing
  // slash is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"a/b.txt", "a/b.txt"},
      {"..\\..\\x", "x"},
      {"/abs/y", "abs/y"},
      {"D:z", "z"},
      {"//server/share/f", "server/share/f"},
      {"a/../../b", "a/b"},
      {"dir/", "dir/"},
      {"...", ""},
      {". ./x", "x"},
      {"x<y>z|w\"?*.txt", "x_y_z_w___.txt"},
      {"CON", "_CON"},
      {"aux.txt", "_aux.txt"},
      {"com1", "_com1"},
      {"console", "console"},
      {"tab\there", "tab_here"},
      {"name. ", "name"},
      {"note: 1.txt", "note_ 1.txt"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeEntryName(name), safe) << name;
}

}  // namespace
}  // namespace qp
