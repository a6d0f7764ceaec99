// A look for answers without a server: the record's key and the options from the settings, the
// texts the user is told, and when the timers look.
#include "organize/reply_fetch_run.h"

#include <gtest/gtest.h>

namespace qp {
namespace {

// One stored settings text, with the mailbox key, the size limit in bytes and the delete choice it
// should yield.
struct KeyCase {
  const char* stored;  // section "Incoming" and the fetch settings of profile 1
  const char* key;
  std::uint64_t limit;
  bool remove;
};

class FetchOptionsFromSettings : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FetchOptionsFromSettings, NameTheMailboxAndTakeTheLimitsAsStoredNow) {
  const IniFile settings(GetParam().stored);
  // Profile 1's incoming server is read first and the options are built from it and the settings
  // together.
  const ReplyFetchOptions options = FetchOptionsFor(settings, LoadIncomingServer(settings, 1));
  EXPECT_EQ(options.mailbox, GetParam().key);
  EXPECT_EQ(options.size_limit, GetParam().limit);
  EXPECT_EQ(options.delete_taken, GetParam().remove);
}

// The defaults give IMAP on port 993, INBOX and a limit of 2048 KB. INProto1=1 gives a POP3 key
// without a folder although INFolder1 is set, and FetchMaxKB=10 gives 10240 bytes. A negative
// FetchMaxKB gives a limit of 0, and an empty user leaves "@h" in the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchOptionsFromSettings,
    ::testing::Values(
        KeyCase{"[Incoming]\r\nIN1=imap.example.org\r\nINUser1=joe\r\n", "imap://joe@imap.example.org:993/INBOX", 2048 * 1024, false},
        KeyCase{"[Incoming]\r\nIN1=mail.example.org\r\nINProto1=1\r\nINPort1=110\r\nINUser1=joe\r\nINFolder1=Other\r\n"
                "[Settings]\r\nFetchMaxKB=10\r\nFetchDelete=1\r\n",
                "pop3://joe@mail.example.org:110", 10 * 1024, true},
        KeyCase{"[Incoming]\r\nIN1=h\r\nINFolder1=Gateways\r\n[Settings]\r\nFetchMaxKB=-5\r\n", "imap://@h:993/Gateways", 0, false}));

// Each step adds one field and the expected text changes with it: a cancel outranks an error, an
// error outranks a count, and a count of 0 reads as nothing new.
TEST(FetchStatus, SaysTheCountNothingNewTheFailureWithItsServerOrTheCancel) {
  FetchLook look;
  look.server = "mail.example.org:993";
  EXPECT_EQ(FetchStatusText(look), "Нет новых ответов");
  look.kept = 3;
  EXPECT_EQ(FetchStatusText(look), "Получено ответов: 3");
  look.error = "mail.example.org:993: login refused";
  EXPECT_EQ(FetchStatusText(look), "Не удалось получить ответы с mail.example.org:993: login refused");
  look.cancelled = true;
  EXPECT_EQ(FetchStatusText(look), "Получение ответов отменено.");
}

TEST(FetchStatus, ListsTheAnswersOverTheLimitWithTheirSizesAndTheLimitThatTakesThemAll) {
  const std::vector<ListedReply> listed = {{"7", 3000, {"", "", "", "http://a.example/"}}, {"9", 1024 * 1024, {"", "", "", "b"}}};
  // Sizes show in KB: 3000 bytes read as 3 KB and 1048576 bytes as 1024 KB.
  EXPECT_EQ(TooLargeList(listed), "Ответы больше предела, не полученные:\nhttp://a.example/ (3 KB)\nb (1024 KB)");
  // The limit that takes them all is the largest listed size, 1048576 bytes.
  EXPECT_EQ(LimitFor(listed), 1024u * 1024);
}

struct ScheduleCase {
  const char* name;
  bool send_ended;        // a send run ended at minute 10
  bool looked;            // a look at minute 12
  int after_send, every;  // minutes
  std::uint64_t now;      // minutes since the start
  bool due;
};

class FetchScheduleCases : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(FetchScheduleCases, LooksWhenTheSettingsSayAndOnlyOnceAfterASend) {
  // The schedule counts in milliseconds and starts at 0.
  constexpr std::uint64_t kMinute = 60000;
  const ScheduleCase& c = GetParam();
  FetchSchedule schedule(0);
  if (c.send_ended) schedule.SendRunEnded(10 * kMinute);
  if (c.looked) schedule.Looked(12 * kMinute);
  EXPECT_EQ(schedule.Due(c.now * kMinute, c.after_send, c.every), c.due);
}

// Every 5 minutes is due at minute 5 but not at 4, and after a look at minute 12 it is not yet due
// at 16. Three minutes after a send that ended at minute 10 is due at 13, not at 12. No send means
// it is never due this way, and a look after the send uses it up.
INSTANTIATE_TEST_SUITE_P(Cases, FetchScheduleCases,
                         ::testing::Values(ScheduleCase{"BothOff", true, false, 0, 0, 1000, false},
                                           ScheduleCase{"EveryDue", false, false, 0, 5, 5, true},
                                           ScheduleCase{"EveryNotYet", false, false, 0, 5, 4, false},
                                           ScheduleCase{"EveryCountsFromTheLastLook", false, true, 0, 5, 16, false},
                                           ScheduleCase{"AfterSendDue", true, false, 3, 0, 13, true},
                                           ScheduleCase{"AfterSendNotYet", true, false, 3, 0, 12, false},
                                           ScheduleCase{"AfterSendOnlyAfterASend", false, false, 3, 0, 100, false},
                                           ScheduleCase{"AfterSendOnceALookWasMade", true, true, 1, 0, 100, false}),
                         [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
