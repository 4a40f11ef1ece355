// Captures: a render target read back into system memory, the back buffer
// copied into images, and screenshots written from it. A capture's time is
// not counted as frame time.
#include "base/path.h"
#include "base/time.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
// The range test comes first because type indexes ImageTI; zero, negative and too large types
// count as having no alpha.
Bool HasAlpha(Int type) { return type > 0 && type < IMAGE_TYPES && ImageTI[type].a > 0; }

// The scene depth's mask into the image's alpha: 255 where something was
// drawn nearer than the far end of the view.
void DepthAlpha(Image& image, const Image& depth) {
  Image mask;
  if (!mask.createTry(depth.x(), depth.y(), 1, IMAGE_A8, IMAGE_SOFT, 1, false)) return;
  Image& d = const_cast<Image&>(depth);
  if (!d.lock(LOCK_READ)) return;
  // With a view range of 1000 the limit is 999: a depth of 998 gives 255, one of 1000 gives 0.
  const Flt limit = 0.999f * D.viewRange();
  for (Int y = 0; y < mask.y(); y++)
    for (Int x = 0; x < mask.x(); x++) mask.pixel(x, y, d.pixelF(x, y) <= limit ? 255u : 0u);
  d.unlock();
  // The capture may have been scaled, so the mask is brought to its size; linear filtering leaves
  // values between 0 and 255 along edges.
  if (mask.x() != image.x() || mask.y() != image.y()) mask.resize(image.x(), image.y(), FILTER_LINEAR);
  if (!image.lock(LOCK_READ_WRITE)) return;
  for (Int y = 0; y < image.y(); y++)
    for (Int x = 0; x < image.x(); x++) {
      Color c = image.color(x, y);
      c.a = Byte(mask.pixel(x, y));
      image.color(x, y, c);
    }
  image.unlock();
}
} // namespace

Bool RendererClass::captureRT(const Image* src) {
  if (!src) src = &backBuffer;
  if (!src->surface()) return false;
  // GetRenderTargetData needs a system-memory surface of the source's exact size and format, so
  // captureImage is reused only while all of these match.
  if (captureImage.hwX() != src->hwX() || captureImage.hwY() != src->hwY() || captureImage.hwType() != src->hwType() ||
      !captureImage.surface()) {
    if (!captureImage.createTry(src->hwX(), src->hwY(), 1, src->hwType(), IMAGE_SURF_SYSMEM, 1, false)) return false;
    Time.skipUpdate();
  }
  CritSectLock guard(D.lock);
  if (!D3D || D3D->GetRenderTargetData(src->surface(), captureImage.surface()) != D9::D3D_OK) return false;
  Time.skipUpdate();
  return true;
}

Bool RendererClass::capture(Image& image, Int w, Int h, Int type, Int mode, Int mip_maps, Bool alpha) {
  // 1.
  if (!captureRT(&backBuffer)) {
    image.del();
    return false;
  }
  // 2. Types beyond the table's colour rows have no defined destination.
  const Int captured = captureImage.hwType();
  if (type <= 0) type = captured;
  if (type > IMAGE_UNUSED_26) {
    image.del();
    return false;
  }
  // 3.
  if ((HasAlpha(type) || ImageTypeCompressed(type)) && HasAlpha(captured) && !alpha && captureImage.lock()) {
    for (Int y = 0; y < captureImage.y(); y++)
      for (Int x = 0; x < captureImage.x(); x++) {
        Color c = captureImage.color(x, y);
        c.a = 255;
        captureImage.color(x, y, c);
      }
    captureImage.unlock();
  }
  // 4.
  if (!captureImage.copyTry(image, w, h, 1, type, mode, mip_maps, FILTER_CUBIC, false)) return false;
  // 5.
  if (alpha && HasAlpha(image.hwType()) && pos.is() && captureRT(&pos) && captureImage.hwType() == IMAGE_F32)
    DepthAlpha(image, captureImage);
  return true;
}

Bool RendererClass::screenShot(const Str& name, Bool alpha) {
  FCreateDirs(GetPath(name));
  if (alpha) {
    Image temp;
    return capture(temp, -1, -1, IMAGE_B8G8R8A8, IMAGE_SURF_SCRATCH, 1, true) && temp.Export(name);
  }
  if (!captureRT(&backBuffer)) return false;
  // A capture with alpha goes through an R8G8B8 copy, so the file holds colour only; others are
  // exported directly.
  if (HasAlpha(captureImage.hwType())) {
    Image rgb;
    return captureImage.copyTry(rgb, -1, -1, 1, IMAGE_R8G8B8, IMAGE_SOFT, 1, FILTER_CUBIC, false) && rgb.Export(name);
  }
  return captureImage.Export(name);
}

Bool RendererClass::screenShots(const Str& name, const Str& ext, Bool alpha) {
  const Str file = FFirst(name, ext);
  // The name is tested first, so without a free number nothing is captured and no directory is
  // created.
  return file.is() && screenShot(file, alpha);
}
} // namespace MV
