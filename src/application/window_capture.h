// The pixels of a window's client area (or of the whole screen) copied into
// a soft "B8G8R8A8" image. The memory context and bitmap are kept between
// captures and made again only when the size changes.
#pragma once
#include "base/types.h"

namespace MV {
struct Image;
struct WindowCaptureData;

struct WindowCapture {
  WindowCapture() = default;
  ~WindowCapture() { del(); }
  WindowCapture(const WindowCapture&) = delete;
  WindowCapture& operator=(const WindowCapture&) = delete;

  // False without a device context, without a bitmap or when the copy fails,
  // leaving the image as it was; when only the final read fails, false with
  // the image already made at the new size.
  Bool capture(Image& image, Ptr window); // window null: the screen
  void del();

 private:
  WindowCaptureData* _data = null;
};
} // namespace MV
