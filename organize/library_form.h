// The names the code uses for the controls of the library window. The names are part of the
// language files' format ("fmLibrary.OpenFolder.Caption").
#pragma once

namespace qp::fmLibrary {

inline constexpr char lvLibrary[] = "lvLibrary";
// The rows' right-click menu.
inline constexpr char Popup[] = "Popup";
inline constexpr char Open[] = "Open";
inline constexpr char OpenFolder[] = "OpenFolder";
inline constexpr char RequestAgain[] = "RequestAgain";
inline constexpr char RequestElsewhere[] = "RequestElsewhere";
inline constexpr char DeleteDocuments[] = "DeleteDocuments";

}  // namespace qp::fmLibrary
