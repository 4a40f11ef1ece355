// The colours source text is drawn in: entries 0 to 11 by token type, then
// the selection, bracket matching and disabled lines. Entry 0 is the code
// area's background. The code editor's theme toggle replaces the table whole.
#pragma once
#include "math/color.h"

namespace MV::Edit {
inline constexpr Int THEME_COLORS = 15;
// Entries past the token types.
inline constexpr Int THEME_SELECTION = 12, THEME_BRACKETS = 13, THEME_DISABLED = 14;
extern const Color LightTheme[THEME_COLORS], DarkTheme[THEME_COLORS];
extern Color       ThemeColors[THEME_COLORS]; // starts as the light theme
} // namespace MV::Edit
