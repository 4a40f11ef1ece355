// The image pipeline's free steps: pixels from level 0 of one image into
// level 0 of another, the entries into the block codecs, and the editing
// frame that lets processing work on block-compressed images.
#pragma once
#include "graphics/image.h"

namespace MV {
// Same size: rows copied as they are stored when the hardware types agree,
// else texel by texel converted; other sizes: resampled with the filter,
// texel centres onto texel centres. False when either lock fails.
Bool ImageCopyPixels(const Image& src, Image& dest, FILTER_TYPE filter);

// By the source's hwType (DXT, PVRTC, ETC1); false for other types.
Bool ImageDecompressBlocks(const Image& src, Image& dest);
// By dest's hwType: DXT at quality 0 perceptual, PVRTC, ETC1 at quality 0
// perceptual; false for other types.
Bool ImageCompressBlocks(Image& dest, const Image& src);

// Start of the editing frame: remembers hwType, mode and levels; a
// block-compressed image becomes a soft "B8G8R8A8" image of one level.
// False for an empty image or a failed conversion.
Bool ImageDecompressForEdit(IMAGE_TYPE& type, Image& image, IMAGE_MODE& mode, Int& mip_maps);
// End of the frame: a block type given is restored with its mode and levels.
void ImageRecompress(IMAGE_TYPE type, Image& image, IMAGE_MODE mode, Int mip_maps);

// downSample's arithmetic: level 0 of src halved into work, both locked,
// work of the halved size.
void ImageHalve(const Image& src, Image& work, Bool alpha_weight, Bool alpha_bias);

// The program-ending forms' messages.
Str ImageCopyError();
Str ImageLoadError(const Str& name);
} // namespace MV
