// The bottom layer's own pieces: lines, paths and partial reads, the scope guard and the
// shared state's reset.
#include <gtest/gtest.h>

#include "base/file_io.h"
#include "base/integer_text.h"
#include "base/lines.h"
#include "base/process.h"
#include "base/scope_guard.h"
#include "base/status_line.h"
#include "base/working_folder.h"
#include "test_support.h"

namespace qp {
namespace {

// The string_views that SplitLines returns point into text; they are copied into strings so they
// can be compared with a vector literal.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
  return lines;
}

TEST(Lines, EveryKindOfLineEndEndsOneLineAndNoEmptyLastLineIsMade) {
  using Lines = std::vector<std::string>;
  // CRLF, LF and a lone CR each end one line: "a\r\nb\nc\rd" gives four lines.
  EXPECT_EQ(Split("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(Split("a\r\n"), Lines{"a"});
  EXPECT_EQ(Split("a\r\n\r\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(Split("\n\r"), (Lines{"", ""}));  // LF then CR: two line ends, not one
  EXPECT_EQ(Split(""), Lines{});
  // Without true, CRLF goes only between lines; with true every line gets one, and an empty list
  // still gives "".
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb");
  EXPECT_EQ(JoinLines({"a", "b"}, true), "a\r\nb\r\n");
  EXPECT_EQ(JoinLines({}, true), "");
}

TEST(Paths, NamesJoinTheFolderWithTheSystemsSeparatorWhateverSeparatorTheyBring) {
  // The expected paths are built with kPathSeparator, so the test holds whichever separator the
  // system uses.
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(JoinPath("C:" + sep + "Quillpost", "icons\\1.bmp"), "C:" + sep + "Quillpost" + sep + "icons" + sep + "1.bmp");
  // A trailing "/" on the folder is not doubled, and a "/" inside the name becomes the system's
  // separator.
  EXPECT_EQ(JoinPath("dir/", "a/b"), "dir/a" + sep + "b");
  EXPECT_EQ(FolderOf("C:\\Program Files\\Quillpost\\quillpost.exe"), "C:\\Program Files\\Quillpost");
  EXPECT_EQ(FolderOf("/opt/q/quillpost"), "/opt/q");
  EXPECT_EQ(FolderOf("quillpost.exe"), "");
}

TEST(Files, PartsOfAFileAreReadFromAnOffsetAndItsSizeIsKnownWithoutReadingIt) {
  test::TempDir dir;
  const std::string file = dir / "history.log";
  ASSERT_TRUE(WriteFileAtomically(file, "0123456789"));
  // The count comes first and the offset second: one byte from offset 9 gives "9", and offset 10
  // of a 10-byte file gives "".
  EXPECT_EQ(ReadFileBytes(file, 3), "012");
  EXPECT_EQ(ReadFileBytes(file, 1, 9), "9");
  EXPECT_EQ(ReadFileBytes(file, 5, 10), "");  // at the end: nothing more
  EXPECT_EQ(FileSize(file), 10u);
  // A missing file gives nullopt, unlike a read past the end, which gives "".
  EXPECT_EQ(FileSize(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir / "missing"), std::nullopt);
  ASSERT_TRUE(AppendToFile(file, "ab"));
  EXPECT_EQ(ReadFileBytes(file), "0123456789ab");
  EXPECT_FALSE(FileExists(dir / "history.log.tmp"));  // the replacement left no temporary file
}

TEST(ScopeGuard, TheStepRunsOnEveryWayOutUnlessDismissed) {
  int runs = 0;
  {
    // The step runs once when the scope ends normally and once more during the exception's
    // unwinding; after Dismiss it does not run, so runs stays 2.
    ScopeExit count([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  try {
    ScopeExit count([&] { ++runs; });
    throw std::runtime_error("out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runs, 2);
  {
    ScopeExit count([&] { ++runs; });
    count.Dismiss();
  }
  EXPECT_EQ(runs, 2);
  bool busy = false;
  {
    // FlagScope sets the flag for as long as it lives and clears it when it ends.
    FlagScope scope(busy);
    EXPECT_TRUE(busy);
  }
  EXPECT_FALSE(busy);
}

TEST(ProcessState, AResetPutsEverySharedValueBackAsAStartFindsIt) {
  std::string shown;
  // Every shared value is first moved away from its start value, so the reset has something to
  // undo for each.
  SetWorkingFolder("/somewhere");
  SetSystemCodec(CodecByNumber(1251));
  SetClock([] { return Timestamp{"1", "2", false}; });
  SetCurrentLanguage(2, std::make_unique<IniFile>("[Misc]\r\nSendOK=x\r\n"));
  SetStatusSink([&](std::string_view text) { shown = text; });
  ShowStatus("готово");
  EXPECT_EQ(shown, "готово");
  ResetProcess();
  EXPECT_EQ(WorkingFolder(), ".");
  EXPECT_EQ(SystemCodec().Number(), 1252);
  EXPECT_NE(Now().date, "1");
  EXPECT_EQ(Process().language_number, 0);
  EXPECT_EQ(Process().language_file, nullptr);
  EXPECT_EQ(LastStatus(), "");
  ShowStatus("later");
  EXPECT_EQ(shown, "готово");  // the sink went with the reset
}

// 2026 at width 2 and ABCDEF at width 1 show that wider numbers are never cut; width 0 writes the
// plain number, and hex comes in upper case.
TEST(PaddedNumbers, ZerosFillUpToTheWidthAndLongerNumbersAreWrittenWhole) {
  EXPECT_EQ(PaddedDecimal(0, 2), "00");
  EXPECT_EQ(PaddedDecimal(7, 2), "07");
  EXPECT_EQ(PaddedDecimal(2026, 2), "2026");
  EXPECT_EQ(PaddedDecimal(4294967295u, 0), "4294967295");
  EXPECT_EQ(PaddedHex(0x90312, 8), "00090312");
  EXPECT_EQ(PaddedHex(0x80090325u, 8), "80090325");
  EXPECT_EQ(PaddedHex(0xABCDEF, 1), "ABCDEF");
}

}  // namespace
}  // namespace qp
