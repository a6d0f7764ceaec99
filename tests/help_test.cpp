// The help's topics: which file each language reads, and that every topic the windows name
// is a page of both languages' help under the title the viewer is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "lang/help.h"
#include "test_support.h"

namespace qp {
namespace {

struct LanguageCase {
  int language;
  const char* file;
};
class HelpFile : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(HelpFile, EachInterfaceLanguageReadsItsOwnHelpUkrainianRussians) { EXPECT_EQ(HelpFileOf(GetParam().language), GetParam().file); }
INSTANTIATE_TEST_SUITE_P(Languages, HelpFile,
                         ::testing::Values(LanguageCase{0, "quillpost_en.chm"}, LanguageCase{1, "quillpost.chm"},
                                           LanguageCase{2, "quillpost.chm"}, LanguageCase{3, "quillpost_en.chm"}));

TEST(HelpTopics, AWindowOrPageWithoutATopicOpensTheFirstPageAndAddressesNameThePage) {
  EXPECT_EQ(HelpTopicOf("tsSMTP").topic, "options_smtp");
  EXPECT_EQ(HelpTopicOf("fmOptions").topic, "options");
  EXPECT_EQ(HelpTopicOf("frmMSNPopUp").topic, "index");
  EXPECT_EQ(HelpTopicOf("").topic, "index");
  EXPECT_EQ(HelpAddress("C:\\Q\\quillpost.chm", HelpTopicOf("fmHistory")), "C:\\Q\\quillpost.chm::/history.htm");
}

// The page's <title>, its spaces run together.
std::string TitleOf(const std::string& page) {
  std::smatch found;
  if (!std::regex_search(page, found, std::regex("<title>([^<]*)</title>"))) return "(no title)";
  return std::regex_replace(found[1].str(), std::regex("\\s+"), " ");
}

TEST(HelpTopics, EveryTopicIsAPageOfBothLanguagesUnderItsTitle) {
  const std::filesystem::path help = std::filesystem::path(QP_SOURCE_DIR) / "help";
  for (const HelpTopic& topic : HelpTopics()) {
    for (const auto& [folder, language] : {std::pair{"ru", 1}, std::pair{"en", 0}}) {
      const std::filesystem::path page = help / folder / (std::string(topic.topic) + ".htm");
      ASSERT_TRUE(std::filesystem::exists(page)) << page;
      EXPECT_EQ(TitleOf(test::ReadAll(page)), HelpTitle(topic, language)) << page;
    }
  }
}

}  // namespace
}  // namespace qp
