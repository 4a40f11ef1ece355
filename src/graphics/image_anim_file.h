// The frame layout of an animated image: a small ".imga" file beside the
// image (its name with ".imga" appended) holding how many frames the image
// has across and down. Particle sets read it for their textures.
#pragma once
#include "base/str.h"

namespace MV {
struct File;

// The image's name with ".imga" appended.
Str ImageAnimName(const Str& image);

// Tag "IMGA", version 0, frames across, frames down (UShort each).
Bool ImageAnimSave(File& f, UShort x_frames, UShort y_frames);
// True only for the tag, version 0 and both counts present; the counts are
// changed only then.
Bool ImageAnimLoad(File& f, UShort& x_frames, UShort& y_frames);

// By the image's name: false when the file cannot be opened or written
// (saving) or does not load (loading).
Bool ImageAnimSave(const Str& image, UShort x_frames, UShort y_frames);
Bool ImageAnimLoad(const Str& image, UShort& x_frames, UShort& y_frames);
} // namespace MV
