// The names the code uses for the controls of the history window. The names are part of the
// language files' format ("fmHistory.CopyURL.Caption").
#pragma once

namespace qp::fmHistory {

inline constexpr char jvHistory[] = "jvHistory";
// The rows' right-click menu.
inline constexpr char Popup[] = "Popup";
inline constexpr char Change[] = "Change";
inline constexpr char CopyURL[] = "CopyURL";
inline constexpr char DeleteRecord[] = "DeleteRecord";

}  // namespace qp::fmHistory
