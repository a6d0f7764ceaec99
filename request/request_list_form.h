// The names the code uses for the controls of the request list 2 window. The names are part
// of the language files' format ("fmRequestList2.cbAutoSave.Caption").
#pragma once

namespace qp::fmRequestList2 {

inline constexpr char Memo1[] = "Memo1";
inline constexpr char Memo2[] = "Memo2";  // scratch space while importing
inline constexpr char bbImport[] = "bbImport";
inline constexpr char bbCopy[] = "bbCopy";
inline constexpr char bbSave[] = "bbSave";
inline constexpr char bbClear[] = "bbClear";
inline constexpr char cbAutoSave[] = "cbAutoSave";
inline constexpr char bbExit[] = "bbExit";

}  // namespace qp::fmRequestList2
