// Edit::FontMaker: makes an engine font file from a font of the system. The
// user picks the font, its size and rendering options, its shadow and the
// character sets, watches a preview that a thread rebuilds about every
// 10 ms while the window shows, and saves.
#pragma once
#include <atomic>

#include "base/crit_sect.h"
#include "base/str.h"
#include "base/thread.h"
#include "edit/shell/prop_win.h"
#include "graphics/font.h"
#include "gui/button.h"
#include "gui/viewport.h"
#include "gui/window_io.h"

namespace MV::Edit {
struct FontMaker : PropWin {
  struct Params {
    Str  systemFont = u"Arial";
    Int  size = 48;
    Bool smooth = true, subPixel = false;
    Flt  weight = 0, minimumFilter = 0;
    Bool shadowDiagonal = true;
    Byte mipMaps = 3;
    Flt  shadowBlur = 0.04f, shadowOpacity = 1;
    Int  maxImageSize = 3; // index of "256", "512", "1024", "2048"
    Bool ansi = true, chinese = false, german = false, french = false, polish = false, russian = false;
    Str  customChars, sampleText = u"Sample Text";

    // The characters to put in the font: the printable ASCII ones with
    // "Ansi", then each chosen language's own, then the custom ones.
    Str              chars() const;
    FontCreateParams createParams() const;
  };

  Params    edit;   // what the rows edit (main thread)
  Params    params; // the copy the preview reads, under previewLock
  Button    saveAs;
  Font      previewFont;
  Viewport  previewView;
  WindowIO  saveDialog;
  Thread    previewThread;
  CritSect  previewLock;
  std::atomic<bool> previewOn{false}; // the window shows: the thread builds

  ~FontMaker() override;

  FontMaker& create();
  // Builds `font` from the system font of `p` with `chars`; false when the
  // glyphs cannot be rendered or the font cannot be built.
  static Bool Create(Font& font, const Params& p, const Str& chars, Bool smooth);
  Bool        create(Font& font, const Str& chars, Bool smooth) const { return Create(font, edit, chars, smooth); }
  // Builds the font with every chosen character and saves it at `path`,
  // telling the user how it went; a cached font of that file is reloaded.
  void saveTo(const Str& path);
  // The parameters as the preview thread reads them: a copy made under the lock.
  Params paramsCopy();

  void    update(const GuiPC& gpc) override;
  GuiObj& show() override;
  GuiObj& hide() override;
  GuiObj& del() override;

  static Bool PreviewPass(Thread& thread);
};

// Allocates and creates the font maker (the shell's hook makeFontMaker).
Window* MakeFontMaker();
} // namespace MV::Edit
