// The search constructor dialog.
#include "dialogs/search_constructor_win.h"

#include <string>

#include "dialogs/search_constructor_form.h"
#include "lang/language.h"
#include "ui/message_box_win.h"
#include "ui/message_loop_win.h"
#include "ui/placement_win.h"
#include "ui/text_win.h"

namespace qp {
namespace {

using fmSearchConstructor::kRows;
using ui::Numbered;

// Indexed by row minus one, in the order name, link, continuation.
constexpr const char* kLabels[kRows] = {"Название:", "Начало ссылки / Ccылка", "Продолжение ссылки"};

// The edits of the three rows.
std::string NameEdit() { return Numbered(fmSearchConstructor::Edit, 1); }
std::string LinkEdit() { return Numbered(fmSearchConstructor::Edit, 2); }
std::string ContinuationEdit() { return Numbered(fmSearchConstructor::Edit, 3); }

ui::FormDef SearchConstructorDef() {
  using ui::Kind;
  ui::FormDef form{.name = "fmSearchConstructor",
                   .title = "Конструирование запроса для поиска / Создание закладки",
                   .client_width = 420,
                   .client_height = 128,
                   .controls = {}};
  auto& c = form.controls;
  for (int n = 1; n <= kRows; ++n) {
    // Rows are 30 pixels apart, starting at 10, 40 and 70. Labels sit 3 lower to line up with the
    // 22-high edits, and the bottom buttons at 98 clear the last row's bottom at 92.
    const int top = 10 + (n - 1) * 30;
    c.push_back(
        {.name = Numbered(fmSearchConstructor::Label, n), .kind = Kind::Label, .caption = kLabels[n - 1], .bounds = {8, top + 3, 140, 16}});
    c.push_back({.name = Numbered(fmSearchConstructor::Edit, n), .kind = Kind::Edit, .bounds = {150, top, 202, 22}});
    c.push_back({.name = Numbered(fmSearchConstructor::btPaste, n),
                 .kind = Kind::Button,
                 .caption = "<",
                 .hint = "Вставить",
                 .bounds = {356, top, 26, 22}});
    c.push_back({.name = Numbered(fmSearchConstructor::btClear, n),
                 .kind = Kind::Button,
                 .caption = "X",
                 .hint = "Отчистить",
                 .bounds = {386, top, 26, 22}});
  }
  c.push_back({.name = fmSearchConstructor::btCreate, .kind = Kind::Button, .caption = "Coздать", .bounds = {150, 98, 84, 25}});
  c.push_back({.name = fmSearchConstructor::btChange, .kind = Kind::Button, .caption = "Изменить", .bounds = {239, 98, 84, 25}});
  c.push_back({.name = fmSearchConstructor::btCancel, .kind = Kind::Button, .caption = "Отмена", .bounds = {328, 98, 84, 25}});
  return form;
}

}  // namespace

TfmSearchConstructor::TfmSearchConstructor() : Dialog(SearchConstructorDef()) {
  for (int n = 1; n <= kRows; ++n) {
    const std::string edit = Numbered(fmSearchConstructor::Edit, n);
    // The edit name is captured by value for each row. Paste replaces the edit's whole text with
    // the clipboard's.
    Commands()
        .On(Numbered(fmSearchConstructor::btPaste, n), [this, edit] { ui::SetText(ControlHwnd(edit), ui::ClipboardText(Hwnd())); })
        .On(Numbered(fmSearchConstructor::btClear, n), [this, edit] { ui::SetText(ControlHwnd(edit), ""); });
  }
  Commands()
      .On(fmSearchConstructor::btCreate, [this] { Finish(Choice::Create); })
      .On(fmSearchConstructor::btChange, [this] { Finish(Choice::Change); })
      .On(fmSearchConstructor::btCancel, [this] { Finish(Choice::Cancel); });
}

TfmSearchConstructor::Result TfmSearchConstructor::Run(HWND owner, const RequestFields& fields) {
  // The window is created only on the first Run; later runs reuse the hidden window. If creation
  // fails, an empty Result is returned.
  if (!Hwnd() && !Create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, 0, 0)) {
    return {};
  }
  // Clearing the result keeps an earlier run's choice from leaking into this one.
  result_ = {};
  ui::SetText(ControlHwnd(NameEdit()), fields.name);
  ui::SetText(ControlHwnd(LinkEdit()), fields.link);
  ui::SetText(ControlHwnd(ContinuationEdit()), fields.continuation);
  ui::CenterWindow(Hwnd(), nullptr);
  // running_ is set before showing so that Finish accepts a button pressed during activation.
  running_ = true;
  finished_ = false;
  ShowWindow(Hwnd(), SW_SHOW);
  SetForegroundWindow(Hwnd());
  SetFocus(ControlHwnd(NameEdit()));
  // Showing and activating can run pending messages (the main window's activation does):
  // a button pressed meanwhile has ended the dialog already.
  if (!finished_) ui::RunModal(Hwnd(), owner);
  // The window is hidden, not destroyed, so the next Run can reuse it.
  ShowWindow(Hwnd(), SW_HIDE);
  running_ = false;
  return result_;
}

void TfmSearchConstructor::Cancel() { Finish(Choice::Cancel); }

bool TfmSearchConstructor::OnKeyPreview(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
  Finish(Choice::Cancel);
  return true;
}

RequestFields TfmSearchConstructor::Fields() const {
  return {ui::GetText(ControlHwnd(NameEdit())), ui::GetText(ControlHwnd(LinkEdit())), ui::GetText(ControlHwnd(ContinuationEdit()))};
}

void TfmSearchConstructor::Finish(Choice choice) {
  // Outside Run, or after a choice is made, further choices are ignored.
  if (!running_ || finished_) return;  // the first choice holds
  RequestFields fields = Fields();
  // Create and Change need FieldsFit. If it fails, a warning is shown, the dialog stays open and
  // the result is unchanged. Cancel is accepted whatever the fields hold.
  if (choice != Choice::Cancel && !FieldsFit(fields)) {
    ui::ShowMessage(Hwnd(), BadNodeTextMessage(), MB_ICONWARNING | MB_OK);
    return;
  }
  result_ = {choice, std::move(fields)};
  finished_ = true;
  Close();
}

// The close box counts as Cancel.
void TfmSearchConstructor::OnCloseAsked() { Finish(Choice::Cancel); }

}  // namespace qp
