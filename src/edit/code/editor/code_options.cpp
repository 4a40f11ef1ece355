/*
 * Turns the editor's option choices into working state: font files and their measures, theme
 * colours and the Visual Studio folder. The font choice is a row in options.sizes, and setFont()
 * derives everything else from it, so font_row has to be set first, as fontSizeStep() does. When
 * the editor has windows, setFont() and setVisualStudioPath() also update the controls there, and
 * showVersions() leaves the detection to the versions window.
 */
#include "edit/code/editor/code_options.h"

#include "base/os_registry.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
Str CodeFontName(Int size) { return Str(u"Font/Lucida Console ") + Mid(size, CODE_FONT_MIN, CODE_FONT_MAX) + u".font"; }

// A height of 0 or less leaves that style's default fractions, which also avoids dividing by zero.
// For h = 13, 1.05 * 13 = 13.65 rounds to 14, so line_height is 14/13; for h2 = 11 the small
// spacing is 6/11 and the small line height 10/11.
CodeFontMeasures MeasureCodeFonts(Int h, Int h2) {
  CodeFontMeasures m;
  // Whole pixels: each measure is the nearest integer count of font pixels.
  if (h > 0) m.line_height = Flt(Round(1.05 * h)) / h;
  if (h2 > 0) {
    m.small_spacing = Flt(Round(0.55 * h2)) / h2;
    m.small_line_height = Flt(Round(0.9 * h2)) / h2;
  }
  return m;
}

Memc<VSVersion> DetectVisualStudioVersions() {
  struct Kind {
    CChar* name;
    Int    version;
    Bool   express;
  };
  static const Kind kinds[] = {{u"Visual Studio 2008", 9, false},
                               {u"Visual Studio 2008 Express", 9, true},
                               {u"Visual Studio 2010", 10, false},
                               {u"Visual Studio 2010 Express", 10, true}};
  Memc<VSVersion> out;
  for (const Kind& k : kinds) {
    Str path = VisualStudioPath(k.version, k.express);
    if (!path.is()) continue;
    VSVersion& v = out.New();
    v.name = k.name;
    v.path = path;
  }
  return out;
}

// Row i holds size 12 + i, so font_row 1 means 13.
CodeOptions::CodeOptions() {
  for (Int s = 12; s <= 16; s++) {
    Size& e = sizes.New();
    e.size = s;
    e.text = Str() + s;
  }
}

// --- the editor's side ---------------------------------------------------------------------------
void CodeEditor::setFont() {
  const Int size = options.fontSize();
  if (!size) return;
  options.code_font = CodeFontName(size);
  // The small font is two sizes down but clamped to 11, so sizes 12 and 13 share one small font.
  options.small_font = CodeFontName(size - 2);
  // A missing font leaves the measures of a font without pixel height
  // rather than ending the program.
  const Font* code = Fonts.get(options.code_font());
  const Font* small = Fonts.get(options.small_font());
  options.measures = MeasureCodeFonts(code ? code->height() : 0, small ? small->height() : 0);
  if (windows) {
    windows->options.font_size.set(options.font_row, true);
    resize();
    return;
  }
  rememberListState();
  rebuildList();
}

void CodeEditor::fontSizeStep(Int delta) {
  if (!options.sizes.elms()) return;
  // The row stops at both ends; with nothing selected (-1), a step of +1 or -1 gives row 0.
  const Int row = Mid(options.font_row + delta, 0, options.sizes.elms() - 1);
  if (row == options.font_row) return;
  options.font_row = row;
  setFont();
}

void CodeEditor::toggleTheme(Bool dark) {
  options.dark_theme = dark;
  for (Int i = 0; i < THEME_COLORS; i++) ThemeColors[i] = dark ? DarkTheme[i] : LightTheme[i];
  // Every line is drawn again in the theme's colours.
  for (Int i = 0; i < sources.elms(); i++) sources[i].invalidateText();
}

void CodeEditor::setVisualStudioPath(const Str& path) {
  vs_path = path;
  if (windows) windows->options.vs_path.set(path, true);
  detectVisualStudio();
}

void CodeEditor::showVersions() {
  if (windows) {
    windows->options.vs_versions.show();
    return;
  }
  // Without windows the flag stays false when nothing is found, so the next call looks again.
  if (options.versions_shown) return;
  options.versions = DetectVisualStudioVersions();
  if (options.versions.elms()) options.versions_shown = true;
  else Gui.msgBox(u"Message", u"No Visual Studio Versions Detected");
}

void CodeEditor::chooseVersion(Int i) {
  if (i < 0 || i >= options.versions.elms()) return;
  setVisualStudioPath(options.versions[i].path);
  options.versions_shown = false;
}
} // namespace MV::Edit
