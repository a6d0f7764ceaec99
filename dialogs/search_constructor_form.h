// The names the code uses for the controls of the search constructor. The names are part of
// the language files' format ("fmSearchConstructor.btCreate.Caption").
#pragma once

namespace qp::fmSearchConstructor {

// Numbered families, one member in each of the three rows (name, link, continuation):
// ui::Numbered(Edit, 2) is the link's edit.
inline constexpr char Label[] = "Label";
inline constexpr char Edit[] = "Edit";
inline constexpr char btPaste[] = "btPaste";
inline constexpr char btClear[] = "btClear";
inline constexpr int kRows = 3;

inline constexpr char btCreate[] = "btCreate";
inline constexpr char btChange[] = "btChange";
inline constexpr char btCancel[] = "btCancel";

}  // namespace qp::fmSearchConstructor
