/*
 * Keeps an image's x and y frame counts in a companion file beside it: tag, version 0, then both
 * counts. The overloads taking a name open that file and hand it to those taking a File.
 */
#include "graphics/image_anim_file.h"

#include "file/file.h"

namespace MV {
namespace {
constexpr UInt IMGA_TAG = UInt('I') | UInt('M') << 8 | UInt('G') << 16 | UInt('A') << 24;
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
  if (!f.getUIntV(version) || version != 0) return false;
  UShort x, y;
  if (!f.get(&x, 2) || !f.get(&y, 2)) return false;
  // Assigned only once both reads succeed, so a failed load leaves the caller's values untouched.
  x_frames = x, y_frames = y;
  return true;
}

Bool ImageAnimSave(const Str& image, UShort x_frames, UShort y_frames) {
  File f;
  if (!f.writeTry(ImageAnimName(image))) return false;
  const Bool ok = ImageAnimSave(f, x_frames, y_frames);
  // close() stands first so that it runs even when writing failed.
  return f.close() && ok;
}

Bool ImageAnimLoad(const Str& image, UShort& x_frames, UShort& y_frames) {
  File f;
  return f.readTry(ImageAnimName(image)) && ImageAnimLoad(f, x_frames, y_frames);
}
} // namespace MV
