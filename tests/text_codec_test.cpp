// Code pages, UTF-8 helpers, case folding and the error log line.
#include <gtest/gtest.h>

#include "base/error_log.h"
#include "base/process.h"
#include "base/text_codec.h"
#include "base/working_folder.h"
#include "test_support.h"

namespace qp {
namespace {

// Byte 0 is left out; every other byte of each page must come back unchanged after it is decoded
// to UTF-8 and encoded again.
TEST(CodePages, EveryByteOfEveryPageSurvivesARoundTrip) {
  for (int cp : {1251, 1252, kCodePageKoi8r, 866, 437}) {
    const TextCodec* codec = CodecByNumber(cp);
    ASSERT_NE(codec, nullptr);
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(codec->Encode(codec->Decode(all)), all) << cp;
  }
}

TEST(CodePages, CyrillicInEachPage) {
  EXPECT_EQ(CodecByNumber(1251)->Encode("Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(CodecByName("KOI8-R")->Encode("Привет"), "\xF0\xD2\xC9\xD7\xC5\xD4");
  EXPECT_EQ(CodecByNumber(1251)->Decode("\xA8\xB8"), "Ёё");
  // Each letter missing from the page becomes one '?', so six letters give six.
  EXPECT_EQ(CodecByNumber(1252)->Encode("Привет"), "??????");  // not in the page
  EXPECT_EQ(CodecByName("x-unknown"), nullptr);
}

// Each fault becomes the three bytes of U+FFFD: a cut-off lead byte or an encoded surrogate gives
// one, and the overlong pair gives one per byte.
TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(SanitizeUtf8("a\xFF"
                         "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(SanitizeUtf8("\xD0"), "\xEF\xBF\xBD");                  // cut short
  EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  EXPECT_EQ(SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD");          // surrogate
  EXPECT_EQ(SanitizeUtf8("ок"), "ок");
}

TEST(Utf8, CountingAndCuttingWorkInCharactersNotBytes) {
  // Six Cyrillic letters plus ", world" make 13 characters, though each Cyrillic letter takes two
  // bytes; a cut past the end returns the whole text.
  EXPECT_EQ(CountChars("Привет, world"), 13u);
  EXPECT_EQ(CutChars("Привет", 3), "При");
  EXPECT_EQ(CutChars("abc", 10), "abc");
  EXPECT_EQ(CutChars("", 0), "");
}

TEST(Utf8, CaseFoldingCoversLatinAndCyrillic) {
  EXPECT_TRUE(EqualsIgnoreCase("SETTINGS", "settings"));
  EXPECT_TRUE(EqualsIgnoreCase("ЁЖИК ЇЄІҐ", "ёжик їєіґ"));
  EXPECT_FALSE(EqualsIgnoreCase("Settings", "Setting"));
  // е and ё stay distinct when case is ignored.
  EXPECT_FALSE(EqualsIgnoreCase("е", "ё"));
}

// A protocol keyword's case changes, and nothing else: a UTF-8 byte is never touched.
TEST(Utf8, AsciiUpperChangesOnlyAsciiLetters) { EXPECT_EQ(AsciiUpper("auth=plain ёz[]{}\xff"), "AUTH=PLAIN ёZ[]{}\xff"); }

TEST(ErrorLog, LinesAreDateSpaceTimeColonMessageAndAppendOnePerCall) {
  // The time is written as given, unpadded, between the date and " : ".
  EXPECT_EQ(FormatLogLine("09.12.2026", "5:43:18", "Error : x"), "09.12.2026 5:43:18 : Error : x\r\n");
  test::TempDir dir;
  SetWorkingFolder(dir.Path());
  // The clock and the codec are fixed so the file is predictable: the message is stored in code
  // page 1251, not UTF-8, and each call appends one CRLF-ended line.
  SetClock([] { return Timestamp{"09.12.2026", "05:43:18"}; });
  SetSystemCodec(CodecByNumber(1251));
  LogError("MainFormCreate Error : нет файла");
  LogError("Error : second");
  EXPECT_EQ(test::ReadAll(dir / "log.txt"),
            "09.12.2026 05:43:18 : MainFormCreate Error : \xED\xE5\xF2 \xF4\xE0\xE9\xEB\xE0\r\n"
            "09.12.2026 05:43:18 : Error : second\r\n");
}

TEST(ErrorLog, AnUnwritableLogIsSilentlyIgnored) {
  test::TempDir dir;
  // The folder is not created, so nothing appears on disk.
  SetWorkingFolder(dir / "does-not-exist");
  LogError("lost");  // must neither throw nor crash
  EXPECT_FALSE(std::filesystem::exists(dir / "does-not-exist"));
}

}  // namespace
}  // namespace qp
