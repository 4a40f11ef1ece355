// The GUI editor's test data, written with the engine's own writers: objects
// files of the older record forms (the store writes only the newest), engine
// images and pictures of given sizes, and a GUI style and a text style.
#pragma once
#include <string>

namespace MVEditData {
// A window "Main" holding a button "Ok" (with the description "tip" in the
// version 0 form), as an objects file of version 0 or 1.
std::string LegacyGuiObjectsBytes(int version);
// An engine image or a PNG picture of w x h pixels.
bool WriteGfx(const std::string& path, int w, int h);
bool WritePictureSized(const std::string& path, int w, int h);
// "Gui/border.gfx" (16 pixels high), "Gui/corner.gfx" (32), "Gui/top.gfx"
// (8), "Gui/style.gstl" using the border and corner images, and
// "Gui/text.txds".
bool WriteStyleFixtures(const std::string& data);
} // namespace MVEditData
