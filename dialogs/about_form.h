// The names the code uses for the controls of the about box. The names are part of the
// language files' format ("fmAbout.lbStarted.Caption").
#pragma once

namespace qp::fmAbout {

inline constexpr char plProgramName[] = "plProgramName";
inline constexpr char plAuthor[] = "plAuthor";
inline constexpr char mmWelcome[] = "mmWelcome";
inline constexpr char gbStatistic[] = "gbStatistic";
inline constexpr char lbStarted[] = "lbStarted";
inline constexpr char lbCounter[] = "lbCounter";
inline constexpr char lbTimes[] = "lbTimes";
inline constexpr char lbSent[] = "lbSent";
inline constexpr char lbRS[] = "lbRS";
inline constexpr char mmLicence[] = "mmLicence";

}  // namespace qp::fmAbout
