// The request list 2 window.
#include "request/request_list_window_win.h"

#include <commdlg.h>
#include <shellapi.h>

#include "base/error_log.h"
#include "base/file_io.h"
#include "base/lines.h"
#include "base/settings_schema.h"
#include "base/working_folder.h"
#include "lang/help_win.h"
#include "lang/language.h"
#include "request/request_list_form.h"
#include "request/request_lists.h"
#include "ui/message_box_win.h"
#include "ui/message_loop_win.h"
#include "ui/module_win.h"
#include "ui/placement_win.h"
#include "ui/text_win.h"

namespace qp {
namespace {

// The list's file name; ProgramFile resolves it both for the automatic load in LoadListFile and
// for the save at close in HandleMessage.
constexpr char kListFile[] = "list.txt";

// Layout in client pixels: the 412-wide memo above a row of four buttons at y 270, with the check
// box and Exit at y 300. Memo2 is 10 by 10 and hidden.
ui::FormDef RequestList2Def() {
  using ui::Kind;
  return ui::FormDef{.name = "fmRequestList2",
                     .title = "Лист запросов 2",
                     .client_width = 420,
                     .client_height = 330,
                     .controls = {
                         {.name = fmRequestList2::Memo1, .kind = Kind::Memo, .bounds = {4, 4, 412, 260}},
                         // Scratch space while importing: never shown.
                         {.name = fmRequestList2::Memo2, .kind = Kind::Memo, .bounds = {4, 4, 10, 10}, .visible = false},
                         {.name = fmRequestList2::bbImport,
                          .kind = Kind::Button,
                          .caption = "&Импорт/Загрузить",
                          .hint = "Импортировать ссылки из любого файла",
                          .bounds = {4, 270, 132, 25}},
                         {.name = fmRequestList2::bbCopy,
                          .kind = Kind::Button,
                          .caption = "&Копировать",
                          .hint = "Копировать выделение в строку запроса",
                          .bounds = {140, 270, 90, 25}},
                         {.name = fmRequestList2::bbSave, .kind = Kind::Button, .caption = "&Сохранить", .bounds = {234, 270, 90, 25}},
                         {.name = fmRequestList2::bbClear, .kind = Kind::Button, .caption = "&Очистить", .bounds = {328, 270, 88, 25}},
                         {.name = fmRequestList2::cbAutoSave,
                          .kind = Kind::CheckBox,
                          .caption = "Автосохранение/Автозагрузка листа",
                          .bounds = {4, 302, 300, 20}},
                         {.name = fmRequestList2::bbExit, .kind = Kind::Button, .caption = "&Выход", .bounds = {328, 300, 88, 25}},
                     }};
}

// The file chosen in the system's open or save dialog; "" when none was.
std::string ChooseFile(HWND owner, bool save) {
  // The buffer starts with the name the dialog proposes: "list.txt" when saving and "*.*" when
  // opening, so the open dialog lists every file. The dialog writes the chosen path back into it,
  // within MAX_PATH characters.
  wchar_t name[MAX_PATH] = {};
  wcscpy(name, save ? L"list.txt" : L"*.*");
  const std::wstring folder = ui::Widen(WorkingFolder());
  // Putting sizeof dialog first sets lStructSize, and every other member starts zeroed.
  // lpstrInitialDir points into folder, which lives until the function returns.
  OPENFILENAMEW dialog{sizeof dialog};
  dialog.hwndOwner = owner;
  dialog.lpstrFile = name;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = folder.c_str();
  // The filter is a list of name and pattern pairs closed by an empty string; the literal's own
  // terminating null supplies the second null after "*.txt".
  dialog.lpstrFilter = save ? L"TXT\0*.txt\0" : nullptr;
  // Saving asks before overwriting an existing file; opening refuses a name that does not exist.
  dialog.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  // The dialog function is looked up in comdlg32.dll at run time. A null lookup gives "", as a
  // cancelled dialog does.
  auto* run = ui::SystemFunction<BOOL WINAPI(OPENFILENAMEW*)>(L"comdlg32.dll", save ? "GetSaveFileNameW" : "GetOpenFileNameW");
  return run && run(&dialog) ? ui::Narrow(name) : std::string();
}

}  // namespace

// Exit posts WM_CLOSE rather than hiding the window itself, so that closing always goes through
// the WM_CLOSE branch of HandleMessage (autosave, setting, hide). The check box gets no command;
// its state is read where it is needed.
TfmRequestList2::TfmRequestList2(std::function<void(const std::string&)> set_request_line, IniFile& settings)
    : Window(RequestList2Def()), set_request_line_(std::move(set_request_line)), settings_(settings) {
  Commands()
      .On(fmRequestList2::bbImport, [this] { bbImportClick(); })
      .On(fmRequestList2::bbCopy, [this] { bbCopyClick(); })
      .On(fmRequestList2::bbSave, [this] { bbSaveClick(); })
      .On(fmRequestList2::bbClear, [this] { bbClearClick(); })
      .On(fmRequestList2::bbExit, [this] { PostMessageW(Hwnd(), WM_CLOSE, 0, 0); });
}

bool TfmRequestList2::CreateHidden(HWND owner) {
  owner_ = owner;
  // There is no sizing border. WS_EX_ACCEPTFILES makes dropped files arrive as WM_DROPFILES, and
  // owner_ is stored even if creation fails.
  if (!Create(owner, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST | WS_EX_ACCEPTFILES, CW_USEDEFAULT, CW_USEDEFAULT)) {
    return false;
  }
  return true;
}

void TfmRequestList2::ShowList() {
  // Centred on the main window, but whole on its screen: the list is wider than the main
  // window, which may stand at the screen's edge. Activated only by showing it: the first
  // activation loads list.txt once the check box has followed "Autoloadlist".
  ui::CenterWindow(Hwnd(), owner_);
  // Topmost is set again without moving, sizing or activating; activation comes afterwards from
  // SetForegroundWindow.
  SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(Hwnd(), SW_SHOW);
  SetForegroundWindow(Hwnd());
}

// ShowList runs before the modal loop, so the first activation and its automatic load happen as
// they do for the modeless list.
void TfmRequestList2::ShowListModal() {
  ShowList();
  ui::RunModal(Hwnd(), owner_);
}

// Runs on each show. The captions are translated again, then the box is checked when the setting
// is on; it is never unchecked here.
void TfmRequestList2::OnShow() {
  TranslateToCurrentLanguage(*this);
  if (ReadFlagSetting(settings_, setting::kAutoLoadList)) Get(fmRequestList2::cbAutoSave).SetChecked(true);
}

void TfmRequestList2::SetLines(const std::vector<std::string>& lines) {
  // With true, JoinLines ends every line with CRLF, the last included; an empty vector gives ""
  // and so clears the memo.
  ui::SetText(ControlHwnd(fmRequestList2::Memo1), JoinLines(lines, true));
}

void TfmRequestList2::Append(const std::string& line) {
  // The whole text is rebuilt from the current entries plus one: entries {"a"} and line "b" give
  // "a\r\nb\r\n".
  std::vector<std::string> lines = Entries();
  lines.push_back(line);
  SetLines(lines);
}

void TfmRequestList2::ImportFile(const std::string& file) {
  // A file that cannot be read shows an error and leaves both the list and the request line as
  // they were.
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) {
    ui::ShowMessage(Hwnd(), CannotReadMessage(file), MB_ICONERROR | MB_OK);
    return;
  }
  std::vector<std::string> lines = Entries();
  // The decoded UTF-8 text goes to ImportLinks, and the links it returns are added after the
  // existing entries.
  for (std::string& link : ImportLinks(DecodeFileText(*bytes, SystemCodec()).utf8)) lines.push_back(std::move(link));
  SetLines(lines);
  // The request line gets the last entry of the combined list. An import that finds no links still
  // puts the previous last entry there; an empty list clears the line.
  set_request_line_(lines.empty() ? std::string() : lines.back());
}

void TfmRequestList2::LoadListFile() {
  const std::string file = ProgramFile(kListFile);
  // A missing file changes nothing, list_file_unread_ included. A file that exists but was not
  // read whole leaves the memo as it is.
  const TextFileState state = ReadTextFile(file, SystemCodec());
  if (!state.exists) return;
  if (!state.whole) {
    // Said once: the box activates the window again when it closes.
    if (!list_file_unread_) {
      list_file_unread_ = true;
      ui::ShowMessage(Hwnd(), CannotReadMessage(file), MB_ICONERROR | MB_OK);
    }
    return;
  }
  // A whole read clears the flag, so after a later successful load the close saves again.
  list_file_unread_ = false;
  // The decoded text goes in unchanged, with its own line ends, instead of through SetLines.
  ui::SetText(ControlHwnd(fmRequestList2::Memo1), state.text.utf8);
}

void TfmRequestList2::SaveTo(const std::string& file, bool as_it_is) {
  // The user's own file gets the list as a new text; "list.txt" keeps its encoding.
  const std::string text = JoinLines(Entries(), true);
  const bool written = as_it_is ? RewriteTextFile(file, text, SystemCodec())
                                : WriteFileAtomically(file, EncodeFileText(text, TextEncoding::CodePage, SystemCodec()));
  // In either case a failure only shows a message; the list stays as it is.
  if (!written) ui::ShowMessage(Hwnd(), CannotWriteMessage(file), MB_ICONERROR | MB_OK);
}

void TfmRequestList2::bbImportClick() {
  // An empty name means the dialog was cancelled or could not run, so nothing is imported.
  if (std::string file = ChooseFile(Hwnd(), false); !file.empty()) ImportFile(file);
}

void TfmRequestList2::bbClearClick() {
  // Both memos are emptied, the import's scratch memo included.
  SetLines({});
  ui::SetText(ControlHwnd(fmRequestList2::Memo2), "");
}

void TfmRequestList2::bbCopyClick() {
  HWND memo = ControlHwnd(fmRequestList2::Memo1);
  // The offsets are applied to the UTF-16 form of the text, which is why it is widened before
  // substr and narrowed afterwards: text "ab\r\ncd" with selection 4 to 6 gives "cd".
  const auto [start, end] = Get(fmRequestList2::Memo1).GetSelection();
  if (end > start) {
    const std::wstring all = ui::Widen(ui::GetText(memo));
    set_request_line_(ui::Narrow(std::wstring_view(all).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  } else {
    // With no selection, the last entry is used, or "" when the list is empty.
    std::vector<std::string> lines = Entries();
    set_request_line_(lines.empty() ? std::string() : lines.back());
  }
}

void TfmRequestList2::bbSaveClick() {
  // SaveTo with false writes the chosen file as new text in the code page, whatever encoding the
  // file had.
  if (std::string file = ChooseFile(Hwnd(), true); !file.empty()) SaveTo(file, false);
}

// The help topic is the form's name.
void TfmRequestList2::OnHelp() { ShowHelp(Hwnd(), Name()); }

LRESULT TfmRequestList2::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_ACTIVATE:
      // The list loads only on activation, with the box checked and the memo empty, so entries
      // already there are never replaced. Every activation while the memo is empty tries again,
      // which is why LoadListFile shows its error only once.
      if (LOWORD(wparam) != WA_INACTIVE && Get(fmRequestList2::cbAutoSave).Checked() && Entries().empty()) LoadListFile();
      break;
    case WM_DROPFILES: {
      // The first dropped file is imported; the others of the same drop are ignored.
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      // Only index 0 is queried. DragFinish releases the drop in every case, and returning 0 marks
      // the message handled.
      wchar_t name[MAX_PATH] = {};
      if (DragQueryFileW(drop, 0, name, MAX_PATH)) ImportFile(ui::Narrow(name));
      DragFinish(drop);
      return 0;
    }
    case WM_CLOSE:
      // When the file exists but was not read whole, the close logs the fact instead of
      // overwriting contents it never loaded.
      if (Get(fmRequestList2::cbAutoSave).Checked()) {
        if (list_file_unread_) {
          LogError("Not saved, it could not be loaded : " + ProgramFile(kListFile));
        } else {
          SaveTo(ProgramFile(kListFile), true);
        }
      }
      // The box's state at close becomes the setting that OnShow reads the next time.
      WriteFlagSetting(settings_, setting::kAutoLoadList, Get(fmRequestList2::cbAutoSave).Checked());
      // The window is hidden and 0 returned, so the default close never runs and the window stays
      // for the next ShowList.
      ShowWindow(Hwnd(), SW_HIDE);
      return 0;
    default: break;
  }
  return Window::HandleMessage(msg, wparam, lparam);
}

}  // namespace qp
