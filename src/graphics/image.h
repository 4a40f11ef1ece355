// Image: the record of a picture, its resource cache _Images, the counted
// pointer ImagePtr and the accessor Images.
#pragma once
#include "base/cache.h"

namespace MV {
struct Image {
  // Loads an image file into this record, replacing what it held; false on failure.
  Bool load(const Str& name);
};

extern Cache<Image> _Images;
typedef CachePtr<Image, _Images> ImagePtr;

struct ImageCache : CountedCache<Image, _Images> {
  // The image itself from an uncounted require: the image becomes permanent.
  Image* operator()(CChar* file, CChar* path = null) const { return _Images.require(file, path); }
};
extern ImageCache Images;
} // namespace MV
