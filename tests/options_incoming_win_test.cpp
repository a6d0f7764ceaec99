// The options dialog's page of incoming servers: each mailbox profile's server and the
// fetching's switches shown from their keys, an edit applied to its own key only, and the port
// following a change of protocol or encryption while it is at its default.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "base/settings_schema.h"
#include "dialogs/options_form.h"
#include "options_fixture_win.h"
#include "test_support.h"

namespace qp {
namespace {

using fmOptions::Numbered;

constexpr int kProfile = 4;

// A control of the page with the key it edits: what the file holds, how the control shows it,
// what is entered (a list's item index, "click" for a check box) and what the key then holds.
struct IncomingField {
  std::string control, key, stored, shown, entered, written;
};

std::vector<IncomingField> Fields() {
  using namespace fmOptions;
  const std::string k = std::to_string(kProfile);
  return {
      {Numbered(edInServer, kProfile), "IN" + k, "mail.example.org", "mail.example.org", "imap.example.net", "imap.example.net"},
      {Numbered(edInPort, kProfile), "INPort" + k, "1995", "1995", "2993", "2993"},
      {Numbered(cbInProtocol, kProfile), "INProto" + k, "1", "POP3", "0", "0"},
      {Numbered(cbInTLS, kProfile), "INTLS" + k, "1", "STARTTLS, если есть", "3", "3"},
      {Numbered(edInUser, kProfile), "INUser" + k, "ann", "ann", "bob", "bob"},
      {Numbered(edInPass, kProfile), "INPass" + k, "secret", "secret", "other", "other"},
      {Numbered(edInFolder, kProfile), "INFolder" + k, "Replies", "Replies", "Answers", "Answers"},
      {edFetchAfterSend, "FetchAfterSend", "5", "5", "10", "10"},
      {edFetchEvery, "FetchEvery", "30", "30", "60", "60"},
      {edFetchMaxKB, "FetchMaxKB", "512", "512", "4096", "4096"},
      {cbFetchDelete, "FetchDelete", "1", "1", "click", "0"},
  };
}

std::string FileOfTheFields() {
  std::string incoming = "[Incoming]\r\nIN3=other.example.org\r\n", fetching = "[Settings]\r\n";
  for (const IncomingField& field : Fields()) {
    (field.key.starts_with("IN") ? incoming : fetching) += field.key + "=" + field.stored + "\r\n";
  }
  return fetching + incoming;
}

class IncomingPageTest : public OptionsTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  static std::string Shown(TfmOptions& options, const std::string& control) {
    ui::Component& c = options.Get(control);
    return c.GetKind() == ui::Kind::CheckBox ? (c.Checked() ? "1" : "0") : Text(options, control);
  }
  static void Enter(TfmOptions& options, const std::string& control, const std::string& entered) {
    ui::Component& c = options.Get(control);
    if (c.GetKind() == ui::Kind::ComboBox) {
      c.SetItemIndex(std::stoi(entered));
    } else if (c.GetKind() == ui::Kind::CheckBox) {
      Click(options, control);
    } else {
      Type(options, control, entered);
    }
  }
};

TEST_P(IncomingPageTest, EveryKeyOfTheProfileIsShownAndAnEditReachesItsOwnKeyOnly) {
  test::WriteAll(dir / "settings.ini", FileOfTheFields());
  Start();
  Activate();
  const std::vector<IncomingField> fields = Fields();
  const IncomingField& edited = fields[GetParam()];
  WithOptions([&](TfmOptions& options) {
    for (const IncomingField& field : fields) EXPECT_EQ(Shown(options, field.control), field.shown) << field.control;
    Enter(options, edited.control, edited.entered);
    Click(options, fmOptions::sbApply);
  });
  const std::string file = Settings();
  EXPECT_NE(file.find("\r\n" + edited.key + "=" + edited.written + "\r\n"), std::string::npos) << edited.key << " in\n" << file;
  for (const IncomingField& field : fields) {
    if (&field == &edited) continue;
    EXPECT_NE(file.find("\r\n" + field.key + "=" + field.stored + "\r\n"), std::string::npos) << field.key << " in\n" << file;
  }
  EXPECT_NE(file.find("\r\nIN3=other.example.org\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fields, IncomingPageTest, ::testing::Range<std::size_t>(0, Fields().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Fields()[info.param].key; });

// A port at its default moves with the protocol and the encryption chosen, as in mail programs;
// a port typed stays whatever is chosen after.
TEST_F(OptionsTest, TheIncomingPortFollowsTheProtocolAndEncryptionWhileAtItsDefault) {
  test::WriteAll(dir / "settings.ini", "[Incoming]\r\nIN2=mail.example.org\r\n");
  Start();
  Activate();
  WithOptions([&](TfmOptions& options) {
    auto choose = [&](const char* list, int index) {
      HWND box = options.ControlHwnd(Numbered(list, 2));
      SendMessageW(box, CB_SETCURSEL, index, 0);
      SendMessageW(options.Hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
      return Text(options, Numbered(fmOptions::edInPort, 2));
    };
    EXPECT_EQ(Text(options, Numbered(fmOptions::edInPort, 2)), "993");
    EXPECT_EQ(options.Get(Numbered(fmOptions::cbInTLS, 2)).ItemIndex(), 3);
    EXPECT_EQ(choose(fmOptions::cbInProtocol, 1), "995");
    EXPECT_EQ(choose(fmOptions::cbInTLS, 2), "110");
    EXPECT_EQ(choose(fmOptions::cbInProtocol, 0), "143");
    Type(options, Numbered(fmOptions::edInPort, 2), "10143");
    EXPECT_EQ(choose(fmOptions::cbInTLS, 3), "10143");
    EXPECT_EQ(Text(options, Numbered(fmOptions::edInPort, 3)), "993") << "another profile's row is left alone";
    Click(options, fmOptions::sbApply);
  });
  const std::string file = Settings();
  for (const char* line : {"INPort2=10143", "INProto2=0", "INTLS2=3", "INPort3=\r\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  }
}

}  // namespace
}  // namespace qp
