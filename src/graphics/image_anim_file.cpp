#include "graphics/image_anim_file.h"

#include "file/file.h"

namespace MV {
namespace {
constexpr UInt IMGA_TAG = UInt('I') | UInt('M') << 8 | UInt('G') << 16 | UInt('A') << 24;

// The version as cmpUIntV wrote it; false when its bytes end early.
Bool GetVersion(File& f, UInt& v) {
  v = 0;
  for (Int shift = 0; shift <= 28; shift += 7) {
    Byte b;
    if (!f.get(&b, 1)) return false;
    if (shift == 28) return v |= UInt(b) << 28, true;
    v |= UInt(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return true;
}
} // namespace

Str ImageAnimName(const Str& image) { return image + ".imga"; }

Bool ImageAnimSave(File& f, UShort x_frames, UShort y_frames) {
  f.putUInt(IMGA_TAG).cmpUIntV(0);
  f.putUShort(x_frames).putUShort(y_frames);
  return f.writeOK();
}

Bool ImageAnimLoad(File& f, UShort& x_frames, UShort& y_frames) {
  UInt tag = 0;
  if (!f.get(&tag, 4) || tag != IMGA_TAG) return false;
  UInt version;
  if (!GetVersion(f, version) || version != 0) return false;
  UShort x, y;
  if (!f.get(&x, 2) || !f.get(&y, 2)) return false;
  x_frames = x, y_frames = y;
  return true;
}

Bool ImageAnimSave(const Str& image, UShort x_frames, UShort y_frames) {
  File f;
  if (!f.writeTry(ImageAnimName(image))) return false;
  const Bool ok = ImageAnimSave(f, x_frames, y_frames);
  return f.close() && ok;
}

Bool ImageAnimLoad(const Str& image, UShort& x_frames, UShort& y_frames) {
  File f;
  return f.readTry(ImageAnimName(image)) && ImageAnimLoad(f, x_frames, y_frames);
}
} // namespace MV
