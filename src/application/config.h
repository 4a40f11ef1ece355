// The engine configuration file: the display mode, the graphics quality
// settings, the 2D scale, the GUI skin, the mouse speed and the sound
// volumes as lines of "key = value". ConfigSave writes them in a fixed
// order and layout (UTF-16 with its mark, CR LF); ConfigLoad takes them in
// any order and case, skips words that are no key and brings values into
// range, then applies them.
#pragma once
#include "base/str.h"

namespace MV {
// Nothing is written, and nothing reported, when the file cannot be created.
void ConfigSave(const Str& name);
// False, with nothing changed, when the file cannot be read. A device reset
// that the new settings need and that fails ends the program with the
// display's mode-change message.
Bool ConfigLoad(const Str& name);

// "4:3", "5:4", "16:9", "16:10" within 0.0002 of those ratios, "0" for
// automatic (0.0002 or less), else the ratio with two decimals.
Str AspectToText(Flt aspect);
// "w:h" as w / h (0, automatic, when h is 0); any other text as a number.
Flt TextToAspect(const Str& text);

// The GUI's skin number lives with the GUI, which registers these; without
// them 0 is written and the read value is dropped.
struct ConfigGuiHooks {
  Byte (*skin)() = null;
  void (*skinSet)(Byte skin) = null;
};
extern ConfigGuiHooks ConfigGui;
} // namespace MV
