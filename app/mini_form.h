// The names the code uses for the controls of the mini window. The names are part of the
// language files' format ("fmMiniQPT.bbStart.Hint").
#pragma once

namespace qp::fmMiniQPT {

inline constexpr char bbGetURL[] = "bbGetURL";
inline constexpr char bbPaste[] = "bbPaste";
inline constexpr char cbComboBox[] = "cbComboBox";  // its request line
inline constexpr char bbStart[] = "bbStart";
inline constexpr char bbExit[] = "bbExit";

}  // namespace qp::fmMiniQPT
