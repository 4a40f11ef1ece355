// TextStyles: the game's nine text drawing styles, shared by the HUD, the
// menus, the story screen and the loading screen so that they keep one look.
// Uses: 0 notices, 1 the loading tip, 2 story/title/menu texts, 3 small grey
// captions, 4 subtitles, 5 narration texts, 6 the timed message, 7 and 8 menu
// buttons.
#pragma once
#include "gui/text_ds.h"

// The game's own classes live outside any namespace.
struct TextStyles {
  static constexpr MV::Int COUNT = 9;
  MV::TextDS style[COUNT];

  // Builds every style from the engine's default style as it stands now.
  TextStyles();
};

// The table, built on the first call; later changes to Text_ds do not reach
// it. It holds fonts of the font cache, so it goes as the fonts shut down
// (before the cache empties, with the display) and the next call builds it
// again.
TextStyles& GetTextStyles();
// Style i, 0..8.
MV::TextDS& GetTextStyle(MV::Int i);
