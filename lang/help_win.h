// The help in the system's HTML Help viewer, opened on a window's or page's topic in the
// current language's help file.
#pragma once

#include <windows.h>

#include <string_view>

#include "lang/help.h"

namespace qp {

// Opens the topic over owner, the viewer's caption its title; a help file that is missing or
// a system without HTML Help is named in a message box. The viewer's library, hhctrl, is
// loaded at the first help asked for: most runs never ask.
void ShowHelp(HWND owner, const HelpTopic& topic);
inline void ShowHelp(HWND owner, std::string_view window_or_page) { ShowHelp(owner, HelpTopicOf(window_or_page)); }

}  // namespace qp
