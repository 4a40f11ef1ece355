// FontMake: renders the characters of a Windows font, one cell each, into a
// strip for Font::create, on worker threads that each keep their own GDI
// canvas.
#include <cmath>
#include <cstring>

#include "base/cpu.h"
#include "base/memc.h"
#include "base/multi_threaded_call.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "base/display_lock.h"
#include "platform/win32/gdi.h"
#include "platform/win32/win32_gdi_font.h"

namespace MV {
namespace PW = Platform::Win32;

namespace {
// One worker's drawing surface: contexts, a bottom-up DIB of one cell and
// an image of the cell, made on first use.
struct FontCanvas {
  PW::HDC     screen = null, mem = null;
  PW::HBITMAP dib = null;
  PW::HGDIOBJ oldBitmap = null;
  UInt*       bits = null;
  Image       cell;

  Bool make(Int w, Int h) {
    if (dib) return true;
    screen = PW::GetDC(null);
    mem = screen ? PW::CreateCompatibleDC(screen) : null;
    if (!mem) return false;
    PW::BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = w;
    header.bV5Height = h; // bottom-up
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = PW::BI_BITFIELDS;
    header.bV5RedMask = 0xFF0000;
    header.bV5GreenMask = 0xFF00;
    header.bV5BlueMask = 0xFF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits_out = null;
    dib = PW::CreateDIBSection(mem, reinterpret_cast<const PW::BITMAPINFO*>(&header), PW::DIB_RGB_COLORS, &bits_out, null, 0);
    if (!dib) return false;
    bits = static_cast<UInt*>(bits_out);
    oldBitmap = PW::SelectObject(mem, reinterpret_cast<PW::HGDIOBJ>(dib));
    return cell.createTry(w, h, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1);
  }
  ~FontCanvas() {
    if (mem && oldBitmap) PW::SelectObject(mem, oldBitmap);
    if (dib) PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(dib));
    if (mem) PW::DeleteDC(mem);
    if (screen) PW::ReleaseDC(null, screen);
  }
};

struct MakeJob {
  Image*    strip;
  const Str* list;
  Int       cellW, cellH;
  PW::HFONT font;
  Flt       thinning;
};

void RenderChar(Int i, Int, Ptr thread_data, Ptr user) {
  MakeJob&    job = *static_cast<MakeJob*>(user);
  FontCanvas& c = *static_cast<FontCanvas*>(thread_data);
  const Int   w = job.cellW, h = job.cellH;
  if (!c.make(w, h)) return;
  std::memset(c.bits, 0, size_t(w) * size_t(h) * 4);
  PW::SetTextColor(c.mem, 0xFFFFFF);
  PW::SetTextAlign(c.mem, PW::TA_CENTER);
  PW::SetBkMode(c.mem, PW::TRANSPARENT);
  PW::SelectObject(c.mem, reinterpret_cast<PW::HGDIOBJ>(job.font));
  const Char ch = (*job.list)[i];
  PW::TextOutW(c.mem, w / 2, 1, &ch, 1);
  // B8G8R8A8 memory holds 0xAARRGGBB words, as the DIB's bit fields do:
  // rows copy as they are, the DIB's last memory row being the cell's first.
  for (Int y = 0; y < h; y++)
    std::memcpy(c.cell.data() + size_t(y) * c.cell.pitch(), c.bits + size_t(h - 1 - y) * size_t(w), size_t(w) * 4);
  if (UShort(ch) <= 0x4FF) c.cell.minimum(job.thinning);
  Image& strip = *job.strip;
  for (Int y = 0; y < h; y++)
    std::memcpy(strip.data() + size_t(y) * strip.pitch() + size_t(i) * size_t(w) * 4,
                c.cell.data() + size_t(y) * c.cell.pitch(), size_t(w) * 4);
}
} // namespace

Bool FontMake(Image& strip, const Str& font_name, const Str& chars, Int size, Bool clear_type, Flt weight, Flt thinning,
              CHARSET_TYPE charset) {
  const Str list = FontCharList(chars);
  const Int n = list.length();
  if (!n || size <= 0 || size > 253) return false;
  const Int cell_w = size * 5 / 4 + 2, cell_h = size + 2;
  if (!strip.createTry(n * cell_w, cell_h, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return false;
  const Int gdi_weight = Int(std::lround(Mid(weight, 0.0f, 1.0f) * 1000));
  PW::HFONT font = PW::CreateFontW(size, 0, 0, 0, gdi_weight, 0, 0, 0, PW::DWORD(charset), PW::OUT_DEFAULT_PRECIS,
                                   PW::CLIP_DEFAULT_PRECIS, clear_type ? PW::CLEARTYPE_QUALITY : PW::ANTIALIASED_QUALITY,
                                   PW::DEFAULT_PITCH | PW::FF_DONTCARE, font_name());
  if (!font) {
    strip.del();
    return false;
  }
  strip.clear();
  {
    MakeJob          job{&strip, &list, cell_w, cell_h, font, thinning};
    Memc<FontCanvas> canvases;
    DisplayLockGiveUp workers; // the workers make device textures, which needs the display lock
    MultiThreadedCall(n, RenderChar, &job, Int(Cpu.cores()), canvases);
  } // the canvases go before the font they had selected
  const Color magenta(255, 0, 255, 255);
  for (Int i = 0; i < n; i++)
    for (Int y = 0; y < cell_h; y++) strip.color((i + 1) * cell_w, y, magenta); // the last one falls outside
  PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(font));
  return true;
}
} // namespace MV
