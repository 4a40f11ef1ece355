// The editing frame shared by processing operations: a block-compressed
// image is decoded for the work and encoded again after it, and the lower
// levels are rebuilt from the changed top level.
#pragma once
#include "graphics/image_edit.h"

namespace MV {
// Decode when needed, lock level 0, run `work`, unlock, rebuild the levels,
// encode again. A failed decode leaves the image as it was; a failed lock
// leaves it decoded.
template <typename Work> Image& ImageEditFrame(Image& image, LOCK_MODE lock_mode, Work&& work) {
  IMAGE_TYPE type;
  IMAGE_MODE mode;
  Int        mip_maps;
  if (!ImageDecompressForEdit(type, image, mode, mip_maps)) return image;
  if (!image.lock(lock_mode)) return image;
  work();
  image.unlock();
  image.updateMipMaps(false, false);
  ImageRecompress(type, image, mode, mip_maps);
  return image;
}

// What an operation that builds its result aside remembers of the frame.
struct ImageEditState {
  IMAGE_TYPE type = IMAGE_NONE;
  IMAGE_MODE mode = IMAGE_TEXTURE;
  Int        mipMaps = 0;
  Bool       begin(Image& image) { return ImageDecompressForEdit(type, image, mode, mipMaps); }
  Bool       blocks() const { return ImageTypeCompressed(type); }
  void       end(Image& image) const { ImageRecompress(type, image, mode, mipMaps); }
};
} // namespace MV
