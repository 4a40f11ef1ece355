/*
 * Builds GUI test data in two ways: an objects file put together field by field in memory, and
 * images and styles saved through the engine's own classes. The writers that take a path make the
 * parent folders, fill a soft image with a gradient and save it. The style writer builds on them,
 * since the style takes its images from files already on disk. A failed step ends the chain and
 * comes back as false.
 */
#include "gui_data.h"
#include "shell_data.h"

#include <cstring>
#include <filesystem>

#include "file/file.h"
#include "graphics/image.h"
#include "gui/button.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "platform/utf.h"

using namespace MV;

namespace MVEditData {
namespace {
bool Picture(Image& img, int w, int h) {
  if (!img.createTry(w, h, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !img.lock()) return false;
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) img.color(x, y, Color(Byte(16 * x), Byte(16 * y), 90, 255));
  // Both factors are cut to a byte, so the gradient starts over every 16 pixels: x = 17 gives 272,
  // stored as 16.
  img.unlock();
  return true;
}

std::string Bytes(File& f) {
  std::string s(size_t(f.size()), '\0');
  // The writes leave the position behind the last byte, so it goes back to the start before
  // reading.
  f.pos(0);
  if (!s.empty()) f.get(s.data(), Int(s.size()));
  return s;
}
} // namespace

std::string LegacyGuiObjectsBytes(int version) {
  Window w;
  w.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f), u"Main");
  Button b;
  b.create(Rect(0.1f, -0.2f, 0.3f, -0.1f), u"Ok");
  struct Rec {
    const char* name;
    Byte        type, parent_type;
    Int         index, parent_index, desc;
  } recs[] = {{"Main", 19, 0, 0, -1, -1}, {"Ok", 1, 19, 0, 0, 0}};
  // The explicit length keeps the closing zero in the pool, four bytes in all.
  const std::string pool("tip\0", 4);
  File f;
  f.writeMem();
  f.put("GOBJ", 4);
  f.cmpUIntV(UInt(version));
  if (version == 0) f.putUInt(UInt(pool.size())).put(pool.data(), Int(pool.size()));
  f.putUInt(2);
  for (const Rec& r : recs) {
    // The name field has a fixed size and is filled up with zeros: 24 bytes in version 0, 48 units
    // of 16 bits after it. A longer name for version 0 would overrun the buffer.
    const size_t n = std::strlen(r.name);
    if (version == 0) {
      char name[24] = {};
      std::memcpy(name, r.name, n);
      f.put(name, 24);
    } else {
      for (size_t i = 0; i < 48; i++) f.putUShort(UShort(i < n ? r.name[i] : 0));
    }
    f.putByte(r.type).putByte(r.parent_type).putByte(0).putByte(0);
    f.putInt(r.index).putInt(r.parent_index);
    if (version == 0) f.putInt(r.desc);
  }
  // The widget data in the order of the kinds: the button, then the window.
  f.putByte(1);
  b.save(f);
  f.putByte(19);
  w.save(f);
  return Bytes(f);
}

bool WriteGfx(const std::string& path, int w, int h) {
  Image img;
  return Dirs(path) && Picture(img, w, h) && img.save(Name(path));
}

bool WritePictureSized(const std::string& path, int w, int h) {
  Image img;
  return Dirs(path) && Picture(img, w, h) && img.ExportPNG(Name(path));
}

bool WriteStyleFixtures(const std::string& data) {
  if (!WriteGfx(data + "/Gui/border.gfx", 4, 16) || !WriteGfx(data + "/Gui/corner.gfx", 4, 32) ||
      !WriteGfx(data + "/Gui/top.gfx", 4, 8))
    return false;
  GuiStyle gs;
  gs.border_size = 0.01f;
  gs.image_border.get(Name(data + "/Gui/border.gfx")());
  gs.image_corner.get(Name(data + "/Gui/corner.gfx")());
  TextDS ts;
  ts.shadow = 17;
  ts.scale.set(0.05f, 0.05f);
  return gs.image_border && gs.image_corner && gs.save(Name(data + "/Gui/style.gstl")) &&
         ts.save(Name(data + "/Gui/text.txds"));
}
} // namespace MVEditData
