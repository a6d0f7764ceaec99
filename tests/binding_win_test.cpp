// A binding table over real controls: values shown come back as they were, and what the user
// changes in any kind of control, a numbered one among them, is what is read back.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/integer_text.h"
#include "ui/binding.h"
#include "ui/component_win.h"
#include "ui/text_win.h"
#include "ui/window_win.h"

namespace qp {
namespace {

using ui::Kind;

// One field for each kind of binding: edit text, check box, radio group, combo box, parsed number,
// memo lines, rows of numbered control pairs and numbered single controls. The defaulted == lets
// one EXPECT_EQ compare every field.
struct Probe {
  struct Row {
    std::string name;
    bool on = false;
    bool operator==(const Row&) const = default;
  };
  std::string text;
  bool flag = false;
  int pick = 0, listed = 0, number = 0;
  std::vector<std::string> lines;
  std::array<Row, 3> rows;
  std::array<std::string, 2> notes;
  bool operator==(const Probe&) const = default;
};

// Each value differs from Probe's defaults, so a field that is not read back shows as a
// difference; listed 2 picks the third combo item, "z".
Probe Sample() {
  return {.text = "Проба",
          .flag = true,
          .pick = 1,
          .listed = 2,
          .number = 42,
          .lines = {"первая", "вторая"},
          .rows = {{{"a", true}, {"b", true}, {"c", false}}},
          .notes = {"n1", "n2"}};
}

// The reader for the Number binding: text that is not an integer reads as -1, which the
// "NumberReadAsItsReaderSays" case expects.
int NumberOrMinusOne(std::string_view text) {
  int32_t value = 0;
  return ParseInteger(text, value) ? value : -1;
}

// Built once as a static and shared by every test. lbPreview has a show function and nullptr for
// reading, so it is shown but never read back. Rows bind edName1..3 and cbOn1..3; notes bind
// edNote1..2.
const ui::BindingTable<Probe>& ProbeBindings() {
  using Row = Probe::Row;
  static const ui::BindingTable<Probe> table = ui::Joined<Probe>({
      {ui::Text("edText", &Probe::text),
       {"lbPreview", [](ui::Component& c, const Probe& p) { c.SetCaption(p.text); }, nullptr},
       ui::Flag("cbFlag", &Probe::flag),
       ui::Choice("rgPick", &Probe::pick),
       ui::Choice("cbList", &Probe::listed),
       ui::Number("edNumber", &Probe::number, NumberOrMinusOne),
       ui::Lines("mmLines", &Probe::lines)},
      ui::Numbered(&Probe::rows, {ui::Text("edName", &Row::name), ui::Flag("cbOn", &Row::on)}),
      ui::Numbered(&Probe::notes, {ui::Text("edNote")}),
  });
  return table;
}

// One control for each bound name; ui::Numbered names the numbered ones from 1, three for rows and
// two for notes, matching the arrays' sizes, with each row 26 pixels below the last.
ui::FormDef BindingForm() {
  ui::FormDef form{.name = "fmBinding", .title = "Binding", .client_width = 400, .client_height = 300, .controls = {}};
  auto& c = form.controls;
  c.push_back({.name = "edText", .kind = Kind::Edit, .bounds = {8, 8, 100, 22}});
  c.push_back({.name = "lbPreview", .kind = Kind::Label, .bounds = {120, 8, 100, 16}});
  c.push_back({.name = "cbFlag", .kind = Kind::CheckBox, .caption = "Flag", .bounds = {8, 36, 100, 20}});
  c.push_back({.name = "rgPick", .kind = Kind::RadioGroup, .caption = "Pick", .bounds = {8, 60, 150, 90}, .items = {"a", "b", "c"}});
  // A read-only combo box shows the chosen item as its text, which
  // ValuesShownAreReadBackAsTheyWere reads as "z".
  c.push_back({.name = "cbList", .kind = Kind::ComboBox, .bounds = {170, 60, 100, 22}, .items = {"x", "y", "z"}, .read_only = true});
  c.push_back({.name = "edNumber", .kind = Kind::Edit, .bounds = {170, 90, 60, 22}});
  c.push_back({.name = "mmLines", .kind = Kind::Memo, .bounds = {8, 160, 150, 60}});
  for (int n = 1; n <= 3; ++n) {
    c.push_back({.name = ui::Numbered("edName", n), .kind = Kind::Edit, .bounds = {170, 120 + 26 * n, 100, 22}});
    c.push_back({.name = ui::Numbered("cbOn", n), .kind = Kind::CheckBox, .caption = "On", .bounds = {280, 120 + 26 * n, 60, 20}});
  }
  for (int n = 1; n <= 2; ++n) {
    c.push_back({.name = ui::Numbered("edNote", n), .kind = Kind::Edit, .bounds = {8, 200 + 26 * n, 100, 22}});
  }
  return form;
}

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The common controls are registered before the window is created. Sample is then shown, so
    // every test starts with Sample's values in the controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window.Create(nullptr, WS_OVERLAPPED | WS_CAPTION, 0, 10, 10));
    ui::ShowValues(window, ProbeBindings(), Sample());
  }
  Probe ReadBack() {
    // A default Probe filled only through ReadValues, so every field compared comes from the
    // controls.
    Probe read;
    ui::ReadValues(window, ProbeBindings(), read);
    return read;
  }
  // Constructed from the form before SetUp runs; its controls exist only after Create in SetUp.
  ui::Window window{BindingForm()};
};

TEST_F(BindingTest, ValuesShownAreReadBackAsTheyWere) {
  EXPECT_EQ(ReadBack(), Sample());
  EXPECT_EQ(ui::GetText(window.ControlHwnd("lbPreview")), "Проба") << "a row shown only";
  // edName2 shows rows[1].name, and cbOn3 shows rows[2].on, which is false.
  EXPECT_EQ(ui::GetText(window.ControlHwnd("cbList")), "z");
  EXPECT_EQ(ui::GetText(window.ControlHwnd("edName2")), "b");
  EXPECT_EQ(SendMessageW(window.ControlHwnd("cbOn3"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// The user's change, made through the control itself, and the field it changes.
struct Change {
  // The name becomes the instance's suffix through the lambda at the end, and PrintTo prints it in
  // failure messages.
  const char* name;
  std::function<void(ui::Window&)> make;
  std::function<void(Probe&)> expect;
};
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// Changes reach the controls through window messages, without going through the bindings.
void Type(ui::Window& w, const char* control, const wchar_t* text) { SetWindowTextW(w.ControlHwnd(control), text); }
void Tick(ui::Window& w, const char* control, bool on) {
  SendMessageW(w.ControlHwnd(control), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
// Checks rgPick's radio item at index item and unchecks the others; -1 matches no index, so every
// item ends unchecked.
void Press(ui::Window& w, int item) {  // -1: none pressed
  const auto& items = dynamic_cast<ui::WinComponent&>(w.Get("rgPick")).RadioItems();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) SendMessageW(items[i], BM_SETCHECK, i == item ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Each entry changes one control and states the one field that should change; "MemoLines" mixes LF
// and CRLF with a line end at the close and expects two lines.
const Change kChanges[] = {
    {"Text", [](ui::Window& w) { Type(w, "edText", L"другой"); }, [](Probe& p) { p.text = "другой"; }},
    {"Flag", [](ui::Window& w) { Tick(w, "cbFlag", false); }, [](Probe& p) { p.flag = false; }},
    {"RadioItem", [](ui::Window& w) { Press(w, 2); }, [](Probe& p) { p.pick = 2; }},
    {"NothingChosenReadsAsTheFirst", [](ui::Window& w) { Press(w, -1); }, [](Probe& p) { p.pick = 0; }},
    {"ListItem", [](ui::Window& w) { SendMessageW(w.ControlHwnd("cbList"), CB_SETCURSEL, 0, 0); }, [](Probe& p) { p.listed = 0; }},
    {"Number", [](ui::Window& w) { Type(w, "edNumber", L"-17"); }, [](Probe& p) { p.number = -17; }},
    {"NumberReadAsItsReaderSays", [](ui::Window& w) { Type(w, "edNumber", L"many"); }, [](Probe& p) { p.number = -1; }},
    {"MemoLines", [](ui::Window& w) { Type(w, "mmLines", L"one\ntwo\r\n"); },
     [](Probe& p) {
       p.lines = {"one", "two"};
     }},
    {"NumberedText", [](ui::Window& w) { Type(w, "edName3", L"third"); }, [](Probe& p) { p.rows[2].name = "third"; }},
    {"NumberedFlag", [](ui::Window& w) { Tick(w, "cbOn1", false); }, [](Probe& p) { p.rows[0].on = false; }},
    {"NumberedWholeValue", [](ui::Window& w) { Type(w, "edNote2", L"note"); }, [](Probe& p) { p.notes[1] = "note"; }},
};

// Inherits BindingTest's SetUp, so every case starts from Sample shown in the controls.
class BindingChangeTest : public BindingTest, public ::testing::WithParamInterface<Change> {};

TEST_P(BindingChangeTest, AChangeInTheControlIsReadBackIntoItsFieldAlone) {
  GetParam().make(window);
  // The expected value is Sample with only the entry's field changed, so comparing the whole
  // struct also catches a change that reaches another field.
  Probe expected = Sample();
  GetParam().expect(expected);
  EXPECT_EQ(ReadBack(), expected);
}

// Each instance is named after Change::name, such as Text or NumberedFlag.
INSTANTIATE_TEST_SUITE_P(Binding, BindingChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
