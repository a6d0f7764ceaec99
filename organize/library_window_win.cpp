// The library window.
#include "organize/library_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <ctime>

#include "base/file_io.h"
#include "base/settings_schema.h"
#include "base/text_codec.h"
#include "base/working_folder.h"
#include "lang/help_win.h"
#include "lang/language.h"
#include "organize/library.h"
#include "organize/library_rows.h"
#include "request/buttons.h"
#include "ui/component_win.h"
#include "ui/list_view_win.h"
#include "ui/message_box_win.h"
#include "ui/placement_win.h"
#include "ui/text_win.h"

namespace qp {
namespace {

// Control names come from fmLibrary, so the language files find them; the column captions follow
// the order of LibraryCells.
ui::FormDef LibraryFormDef() {
  using ui::Kind;
  return ui::FormDef{
      .name = "fmLibrary",
      .title = "Полученные страницы",
      .client_width = 720,
      .client_height = 320,
      .controls = {
          {.name = fmLibrary::lvLibrary,
           .kind = Kind::ListView,
           .bounds = {0, 0, 720, 320},
           .items = {"Отправлен", "Запрос", "Сервис", "Состояние"}},
          {.name = fmLibrary::Popup, .kind = Kind::PopupMenu},
          {.name = fmLibrary::Open, .kind = Kind::MenuItem, .parent = fmLibrary::Popup, .caption = "Открыть"},
          {.name = fmLibrary::OpenFolder, .kind = Kind::MenuItem, .parent = fmLibrary::Popup, .caption = "Открыть папку"},
          {.name = fmLibrary::RequestAgain, .kind = Kind::MenuItem, .parent = fmLibrary::Popup, .caption = "Запросить снова"},
          {.name = fmLibrary::RequestElsewhere,
           .kind = Kind::MenuItem,
           .parent = fmLibrary::Popup,
           .caption = "Запросить через другой сервис"},
          {.name = fmLibrary::DeleteDocuments, .kind = Kind::MenuItem, .parent = fmLibrary::Popup, .caption = "Удалить документы"},
      }};
}

// A new Library on each call: nothing of the index is kept between actions, each one sees the disk
// as it is now.
Library ProgramLibrary() { return Library(ProgramFile(kLibraryFolder)); }

// Read afresh on each use, so changes to the buttons apply without reopening the window.
SettingsFile ReadButtons() { return SettingsFile(ProgramFile("Buttons.ini"), SystemCodec()); }

}  // namespace

TfmLibrary::TfmLibrary(HWND owner, Parts parts) : Window(LibraryFormDef()), owner_(owner), parts_(std::move(parts)) {
  // Wraps a handler so that it runs only when a row is selected, and always with that row's index.
  auto on_selected = [this](void (TfmLibrary::*click)(int)) {
    return [this, click] {
      if (int row = FirstSelected(); row >= 0) (this->*click)(row);
    };
  };
  Commands()
      .On(fmLibrary::Open, on_selected(&TfmLibrary::OpenClick))
      .On(fmLibrary::OpenFolder, on_selected(&TfmLibrary::OpenFolderClick))
      .On(fmLibrary::RequestAgain, on_selected(&TfmLibrary::RequestAgainClick))
      .On(fmLibrary::RequestElsewhere, on_selected(&TfmLibrary::RequestElsewhereClick))
      .On(fmLibrary::DeleteDocuments, on_selected(&TfmLibrary::DeleteDocumentsClick));
}

void TfmLibrary::ShowWindow() {
  if (!Hwnd()) {
    // Made once, on the first show; later calls reuse the hidden window and only refresh it.
    if (!Create(owner_, WS_OVERLAPPEDWINDOW, 0, 0, 0)) return;
    ui::CenterWindow(Hwnd(), nullptr);
  }
  // Refreshed before being shown, so answers fetched while the window was hidden appear.
  Reload();
  ::ShowWindow(Hwnd(), SW_SHOW);
  SetForegroundWindow(Hwnd());
  // What came last is one Enter away.
  if (!rows_.empty()) ui::ListView(List()).Select(0);
  SetFocus(List());
}

void TfmLibrary::OnShow() { TranslateToCurrentLanguage(*this); }

// An index that cannot be read shows every request as unanswered; the delete then refuses.
void TfmLibrary::Reload() {
  Library library = ProgramLibrary();
  library.Load();
  rows_ = RequestStates(LoadSentLog(), library.Entries(), static_cast<std::int64_t>(std::time(nullptr)),
                        ReadIntegerSetting(parts_.settings, setting::kReplyOverdue));
  // Redrawing stays off until the end of this function, so clearing and refilling do not flicker.
  ui::FrozenDrawing frozen(List());
  ui::ListView list(List());
  list.Clear();
  // The list rows are added in the order of rows_, so a list index is also an index into rows_.
  for (const RequestRow& row : rows_) list.AddRow(LibraryCells(row));
  // The date and the state are read whole; a long request or address may be cut.
  for (int column : {0, 3}) ui::ListView(List()).FitColumn(column);
}

int TfmLibrary::FirstSelected() const { return ui::ListView(List()).FirstSelected(); }

// The last document of the request is the one to open: a later one came to complete it.
void TfmLibrary::OpenClick(int row) {
  // at throws on an index out of range; callers pass the selection, which Reload keeps in step
  // with rows_.
  const RequestRow& r = rows_.at(static_cast<std::size_t>(row));
  if (r.documents.empty()) return;
  const LibraryEntry& last = r.documents.back();
  const std::string folder = ProgramLibrary().FolderPath(last.folder);
  // The name is made safe again: a hand-edited index must not reach outside the folder.
  const std::string main_file = SafeRelativePath(last.main_file);
  // A main file the shell should not open, such as a program, opens its folder instead.
  parts_.shell_open(OpensInShell(main_file) ? JoinPath(folder, main_file) : folder);
}

void TfmLibrary::OpenFolderClick(int row) {
  const RequestRow& r = rows_.at(static_cast<std::size_t>(row));
  if (!r.documents.empty()) parts_.shell_open(ProgramLibrary().FolderPath(r.documents.back().folder));
}

void TfmLibrary::RequestAgainClick(int row) {
  const SentLetter& letter = rows_.at(static_cast<std::size_t>(row)).letter;
  // 0 means no button in Buttons.ini sends to that service any more.
  const int button = ButtonOfService(ReadButtons(), letter.service);
  if (button == 0) {
    ui::ShowMessage(Hwnd(),
                    LookupMessage("Ни одна кнопка больше не отправляет на этот адрес:", "textNoButtonOfService") + " " + letter.service,
                    MB_ICONINFORMATION | MB_OK);
    return;
  }
  parts_.send(letter.request, button);
}

// A menu of the buttons of the same kind at the cursor; the one chosen sends the request.
void TfmLibrary::RequestElsewhereClick(int row) {
  const SentLetter letter = rows_.at(static_cast<std::size_t>(row)).letter;
  const SettingsFile buttons = ReadButtons();
  const int own = ButtonOfService(buttons, letter.service);
  const std::vector<int> others = own ? SameKindButtons(buttons, own) : std::vector<int>{};
  if (others.empty()) {
    ui::ShowMessage(Hwnd(), LookupMessage("Нет других сервисов для этого запроса.", "textNoOtherService"), MB_ICONINFORMATION | MB_OK);
    return;
  }
  HMENU menu = CreatePopupMenu();
  for (std::size_t i = 0; i < others.size(); ++i) {
    const ButtonDefinition b = ReadButtonDefinition(buttons, others[i]);
    // Menu ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed; a choice of
    // id 2 maps back to others[1].
    AppendMenuW(menu, MF_STRING, i + 1, ui::Widen(b.name + " (" + b.service + ")").c_str());
  }
  POINT at;
  GetCursorPos(&at);
  // TPM_RETURNCMD returns the choice here instead of posting it to the window as a command.
  const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, Hwnd(), nullptr));
  DestroyMenu(menu);
  if (chosen > 0) parts_.send(letter.request, others[static_cast<std::size_t>(chosen - 1)]);
}

void TfmLibrary::DeleteDocumentsClick(int row) {
  const std::vector<int> folders = DocumentFolders(rows_.at(static_cast<std::size_t>(row)));
  if (folders.empty()) return;
  if (ui::ShowMessage(Hwnd(), LookupMessage("Удалить полученные документы этого запроса?", "textDeleteDocuments"),
                      MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  Library library = ProgramLibrary();
  if (!library.Delete(folders)) ui::ShowMessage(Hwnd(), library.error(), MB_ICONERROR | MB_OK);
  // Reloaded whether or not the delete worked, so the list shows what is actually on disk.
  Reload();
  // The selection stays at the same position, clamped to the last row: row 7 of 5 rows becomes row
  // 4.
  if (!rows_.empty()) ui::ListView(List()).Select(std::min(row, static_cast<int>(rows_.size()) - 1));
}

LRESULT TfmLibrary::OnNotify(ui::Component& /*component*/, NMHDR& header) {
  // Read once for all notifications; -1 when nothing is selected, which the cases below check.
  const int row = FirstSelected();
  switch (header.code) {
    case NM_RCLICK: {
      POINT at;
      GetCursorPos(&at);
      // No TPM_RETURNCMD here: the chosen item reaches the window as a WM_COMMAND, where the
      // handlers set in the constructor act on the selection.
      TrackPopupMenu(SubmenuOf(fmLibrary::Popup), TPM_RIGHTBUTTON, at.x, at.y, 0, Hwnd(), nullptr);
      return 0;
    }
    case NM_DBLCLK:
    case NM_RETURN:
      if (row >= 0) OpenClick(row);
      return 0;
    case LVN_KEYDOWN:
      // LVN_KEYDOWN sends an NMLVKEYDOWN whose first member is this header, so the cast reads its
      // key.
      if (reinterpret_cast<NMLVKEYDOWN&>(header).wVKey == VK_DELETE && row >= 0) DeleteDocumentsClick(row);
      // F5 works only when the main window supplied a fetch.
      if (reinterpret_cast<NMLVKEYDOWN&>(header).wVKey == VK_F5 && parts_.fetch) {
        parts_.fetch();
        ShowWindow();  // what came in shows at once
      }
      return 0;
    default: return 0;
  }
}

LRESULT TfmLibrary::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    // The list fills the whole client area; the new width and height come in the low and high
    // words of lparam.
    case WM_SIZE: MoveWindow(List(), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE); break;
    case WM_CLOSE:
      // The window only hides: it lives as long as the program.
      ::ShowWindow(Hwnd(), SW_HIDE);
      return 0;
    default: break;
  }
  // WM_SIZE falls through to the base class too; only WM_CLOSE is kept from it.
  return Window::HandleMessage(msg, wparam, lparam);
}

// The topic is chosen by the window's name, "fmLibrary".
void TfmLibrary::OnHelp() { ShowHelp(Hwnd(), Name()); }

}  // namespace qp
