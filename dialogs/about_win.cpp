// The about box.
#include "dialogs/about_win.h"

#include <string>

#include "base/file_io.h"
#include "base/status_line.h"
#include "base/text_codec.h"
#include "base/working_folder.h"
#include "dialogs/about_form.h"
#include "lang/language.h"
#include "ui/message_loop_win.h"
#include "ui/placement_win.h"
#include "ui/text_win.h"

namespace qp {
namespace {

// Builds the box's layout from the two counts given to it. Each count is turned into label text
// with std::to_string, so the box shows the numbers it was made with and never rereads them. The
// labels naming gbStatistic as their parent sit inside that group box, at bounds measured within
// it.
ui::FormDef AboutDef(int64_t starts, int64_t letters) {
  using ui::Kind;
  return ui::FormDef{
      .name = "fmAbout",
      .title = "О программе",
      .client_width = 360,
      .client_height = 400,
      .controls = {
          {.name = fmAbout::plProgramName, .kind = Kind::Panel, .caption = "Quillpost (v. 3.3.2.43)", .bounds = {8, 8, 344, 28}},
          {.name = fmAbout::plAuthor, .kind = Kind::Panel, .caption = std::string(kAuthorCredit), .bounds = {8, 40, 344, 22}},
          {.name = fmAbout::mmWelcome, .kind = Kind::Memo, .bounds = {8, 68, 344, 120}, .read_only = true},
          {.name = fmAbout::gbStatistic, .kind = Kind::GroupBox, .caption = "Статистика", .bounds = {8, 194, 344, 60}},
          {.name = fmAbout::lbStarted,
           .kind = Kind::Label,
           .parent = fmAbout::gbStatistic,
           .caption = "Программа Quillpost была запущена:",
           .bounds = {10, 18, 220, 16}},
          {.name = fmAbout::lbCounter,
           .kind = Kind::Label,
           .parent = fmAbout::gbStatistic,
           .caption = std::to_string(starts),
           .bounds = {234, 18, 50, 16}},
          {.name = fmAbout::lbTimes, .kind = Kind::Label, .parent = fmAbout::gbStatistic, .caption = "раз(а)", .bounds = {288, 18, 50, 16}},
          {.name = fmAbout::lbSent,
           .kind = Kind::Label,
           .parent = fmAbout::gbStatistic,
           .caption = "Всего запросов отправлено:",
           .bounds = {10, 36, 220, 16}},
          {.name = fmAbout::lbRS,
           .kind = Kind::Label,
           .parent = fmAbout::gbStatistic,
           .caption = std::to_string(letters),
           .bounds = {234, 36, 100, 16}},
          {.name = fmAbout::mmLicence, .kind = Kind::Memo, .bounds = {8, 260, 344, 132}, .read_only = true},
      }};
}

}  // namespace

// Only the definition is kept here; no window exists until ShowModal creates one.
TfmAbout::TfmAbout(int64_t starts, int64_t letters) : Dialog(AboutDef(starts, letters)) {}

void TfmAbout::ShowModal(HWND owner) {
  // When creation fails the call just returns, so nothing is shown and nothing needs tearing down.
  if (!Create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, 0, 0)) return;
  ui::CenterWindow(Hwnd(), owner);
  ShowWindow(Hwnd(), SW_SHOW);
  // The memos are filled once the window is showing. HandleMessage fills them again on every
  // activation, so the texts are read from disk each time the box comes to the front.
  FillMemos();
  SetForegroundWindow(Hwnd());
  // Blocks until the box closes; only then are the memos emptied and the window destroyed, in that
  // order.
  ui::RunModal(Hwnd(), owner);
  ClearMemos();
  DestroyWindow(Hwnd());
}

// Each text only when its file is there; a missing one leaves its memo empty.
void TfmAbout::FillMemos() {
  const std::pair<const char*, const char*> texts[] = {{fmAbout::mmWelcome, "welcome.txt"}, {fmAbout::mmLicence, "license.txt"}};
  for (const auto& [memo, file] : texts) {
    // Emptying first means a file removed since the last fill leaves its memo empty instead of
    // showing the old text.
    ui::SetText(ControlHwnd(memo), "");
    const TextFileState state = ReadTextFile(ProgramFile(file), SystemCodec());
    if (state.exists) ui::SetText(ControlHwnd(memo), state.text.utf8);
  }
  // A language file's memo lines stand in for the texts' lines.
  Translate();
}

void TfmAbout::ClearMemos() {
  for (const char* memo : {fmAbout::mmWelcome, fmAbout::mmLicence}) ui::SetText(ControlHwnd(memo), "");
}

// Escape closes the box, as it closes any box that only tells something.
bool TfmAbout::OnKeyPreview(const MSG& msg) {
  // Only an Escape key-down is consumed; every other message goes on to normal handling.
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
  // Posted rather than sent, so the close is handled after the key message has finished.
  PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
  return true;
}

LRESULT TfmAbout::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  // Both kinds of activation (by click or otherwise) refill the memos; deactivation does not. The
  // message then goes on to the base handler as usual.
  if (msg == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) FillMemos();
  return Dialog::HandleMessage(msg, wparam, lparam);
}

}  // namespace qp
