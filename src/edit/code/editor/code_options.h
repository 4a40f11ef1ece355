// The code editor's options: the code font size with the two text styles'
// measures it gives, the colour theme, the four editing switches and the
// Visual Studio installations the registry names.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "edit/code/theme_colors.h"
#include "math/color.h"

namespace MV::Edit {
// The code fonts exist in these sizes; a size outside is clamped.
inline constexpr Int CODE_FONT_MIN = 11, CODE_FONT_MAX = 16;

// "Font/Lucida Console " + size + ".font" with size clamped to the fonts made.
Str CodeFontName(Int size);

// The measures of the two text styles for a code font of pixel height h
// and a small font of pixel height h2, as fractions of each font's size.
struct CodeFontMeasures {
  Flt spacing = 0.59f, line_height = 1;             // the code style
  Flt small_spacing = 0.55f, small_line_height = 0.9f; // the small style
};
CodeFontMeasures MeasureCodeFonts(Int h, Int h2);

// One installation found: the name shown on its button and its folder.
struct VSVersion {
  Str name, path;
};
// The four installations in the order they are looked for, each present
// one with its folder (VisualStudioPath).
Memc<VSVersion> DetectVisualStudioVersions();

struct CodeOptions {
  struct Size {
    Int size = 0;
    Str text;
  };

  Memc<Size> sizes;         // 12 to 16
  Int        font_row = -1; // the selected size; -1 none
  Bool       dark_theme = false;
  Bool       autocomplete_on_enter = false, simple_edit = false, immediate_scroll = false, eol_clip = true;
  Str        code_font, small_font; // the font files chosen by the size
  CodeFontMeasures measures;
  // The versions window: its buttons and whether it is shown; `message`
  // counts the "No Visual Studio Versions Detected" boxes queued.
  Memc<VSVersion> versions;
  Bool            versions_shown = false;

  CodeOptions();
  Int fontSize() const { return sizes.elms() && font_row >= 0 && font_row < sizes.elms() ? sizes[font_row].size : 0; }
};
} // namespace MV::Edit
