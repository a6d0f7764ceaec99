// The help viewer.
#include "lang/help_win.h"

#include <string>

#include "base/file_system.h"
#include "base/working_folder.h"
#include "lang/language.h"
#include "ui/message_box_win.h"
#include "ui/module_win.h"
#include "ui/text_win.h"

namespace qp {

namespace {

constexpr UINT kDisplayTopic = 0;  // HH_DISPLAY_TOPIC
using HtmlHelpFunction = HWND WINAPI(HWND, const wchar_t*, UINT, DWORD_PTR);

}  // namespace

void ShowHelp(HWND owner, const HelpTopic& topic) {
  const int language = CurrentLanguageNumber();
  const std::string file = ProgramFile(HelpFileOf(language));
  auto* html_help = FileExists(file) ? ui::SystemFunction<HtmlHelpFunction>(L"hhctrl.ocx", "HtmlHelpW") : nullptr;
  HWND viewer = html_help ? html_help(owner, ui::Widen(HelpAddress(file, topic)).c_str(), kDisplayTopic, 0) : nullptr;
  if (!viewer) {
    ui::ShowMessage(owner, LookupMessage("Не удалось открыть справку", "textHelpFailed") + ": " + file, MB_ICONWARNING | MB_OK);
    return;
  }
  // The viewer names the help file only; the caption says which topic was asked for.
  ui::SetText(viewer, HelpTitle(topic, language));
}

}  // namespace qp
