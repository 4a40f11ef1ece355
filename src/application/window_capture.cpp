/*
 * Copies the screen or a window's client area in two steps: BitBlt into a bitmap held by a memory
 * context, then GetDIBits from that bitmap into the image. WindowCaptureData keeps both system
 * objects between calls, and del releases them.
 */
#include "application/window_capture.h"

#include "application/window_helpers.h"
#include "base/app.h"
#include "graphics/image.h"
#include "platform/win32/gdi.h"

namespace MV {
namespace PW = Platform::Win32;

struct WindowCaptureData {
  PW::HDC     dc = null;
  PW::HBITMAP bitmap = null;
  PW::HGDIOBJ original = null; // what the memory context held before our bitmap
  Int         width = 0, height = 0;
};

Bool WindowCapture::capture(Image& image, Ptr window) {
  if (!_data) _data = new WindowCaptureData;
  WindowCaptureData& d = *_data;
  PW::HWND hwnd = static_cast<PW::HWND>(window);
  // A null window gives the context of the whole screen. Each return after this point has to
  // release it.
  PW::HDC  source = PW::GetDC(hwnd);
  if (!source) return false;
  Int w, h;
  if (window) {
    RectI r = WindowRect(window, true);
    w = r.w();
    h = r.h();
  } else {
    w = App.screenW();
    h = App.screenH();
  }
  if (w != d.width || h != d.height) {
    if (!d.dc) d.dc = PW::CreateCompatibleDC(source);
    if (d.bitmap) {
      PW::SelectObject(d.dc, d.original); // a selected bitmap cannot be deleted
      PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(d.bitmap));
      d.bitmap = null;
    }
    d.bitmap = PW::CreateCompatibleBitmap(source, w, h);
    if (d.bitmap) {
      PW::HGDIOBJ before = PW::SelectObject(d.dc, reinterpret_cast<PW::HGDIOBJ>(d.bitmap));
      // Only the first selection yields the context's own bitmap, which must be put back before
      // ours can be deleted.
      if (!d.original) d.original = before;
      d.width = w;
      d.height = h;
    } else {
      // A size of zero makes the next capture try to create the bitmap again.
      d.width = d.height = 0;
    }
  }
  if (!d.bitmap || !PW::BitBlt(d.dc, 0, 0, w, h, source, 0, 0, PW::SRCCOPY)) {
    PW::ReleaseDC(hwnd, source);
    return false;
  }
  Bool ok = false;
  // GetDIBits writes rows without gaps, so the pitch must be exactly four bytes per pixel: 404
  // bytes for a width of 101.
  if (image.type() != IMAGE_B8G8R8A8 || image.x() != w || image.y() != h || image.pitch() != UInt(w) * image.bytePP())
    image.createSoftTry(w, h, 1, IMAGE_B8G8R8A8);
  if (image.is() && image.lock(LOCK_WRITE)) {
    PW::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(PW::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = PW::BI_RGB;
    // Returns the number of rows copied, 0 on failure.
    ok = PW::GetDIBits(d.dc, d.bitmap, 0, PW::UINT(h), image.data(), &info, PW::DIB_RGB_COLORS) > 0;
    image.unlock();
  }
  PW::ReleaseDC(hwnd, source);
  return ok;
}

void WindowCapture::del() {
  if (!_data) return;
  if (_data->dc) {
    // The order matters: put the original back, delete the bitmap, then delete the context.
    if (_data->original) PW::SelectObject(_data->dc, _data->original);
    if (_data->bitmap) PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(_data->bitmap));
    PW::DeleteDC(_data->dc);
  }
  delete _data;
  // Makes a second call harmless and lets a later capture start afresh.
  _data = null;
}
} // namespace MV
