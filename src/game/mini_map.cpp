#include "game/mini_map.h"

#include "base/path.h"
#include "file/file.h"

namespace MV::Game {
static Int CompareXY(const VecI2& a, const VecI2& b) { return Compare(a, b); }

MiniMap::MiniMap() : _images(CompareXY, LoadImage, this, 64) {}

// A file that does not load leaves the empty image: it stays, so that it is
// not tried again at every request.
Bool MiniMap::LoadImage(Image& image, const VecI2& xy, Ptr mini_map) {
  image.load(static_cast<MiniMap*>(mini_map)->_dir + xy + ".gfx");
  return true;
}

Bool MiniMap::load(const Str& world) {
  del();
  _worldDir = world;
  while (_worldDir.is() && IsSlash(_worldDir.last())) _worldDir.removeLast();
  _dir = _worldDir + "/MiniMap/";
  return loadSettings();
}

Bool MiniMap::loadSettings() {
  File f;
  UInt version;
  Int  areas, size;
  Flt  areaSize;
  // The editor writes "Settings": on a disk that tells case, either name.
  const Bool opened = f.readTry(_dir + "settings") || f.readTry(_dir + "Settings");
  if (opened && f.getUIntV(version) && version == 0 && f.get(&areas, 4) && f.get(&size, 4) &&
      f.get(&areaSize, 4)) {
    _areasPerImage = areas;
    _imageSize = size;
    _areaSize = areaSize;
    return true;
  }
  _areasPerImage = _imageSize = 0;
  _areaSize = 0;
  return false;
}

Image& MiniMap::operator()(const VecI2& image) { return *_images(image); }

void MiniMap::clear(const RectI* keep) {
  if (!keep) {
    _images.del();
    return;
  }
  _images.lock();
  for (Int i = _images.elms() - 1; i >= 0; i--)
    if (!Cuts(_images.lockedKey(i), *keep)) _images.remove(i);
  _images.unlock();
}

void MiniMap::del() {
  _images.del();
  _worldDir.clear();
  _dir.clear();
  _areasPerImage = _imageSize = 0;
  _areaSize = 0;
}
} // namespace MV::Game
