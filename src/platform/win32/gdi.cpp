/*
 * Models device contexts, bitmaps and the screen's gamma ramp as records in maps keyed by handle,
 * all behind one mutex. Contexts are either window contexts, which can be the source of a blit, or
 * memory contexts, which hold a selected bitmap that receives it. A capture therefore runs from a
 * window context through a blit into a selected bitmap, and is then read back as rows in the order
 * the caller asks for. Fonts are passed on to separate font functions. The mutex is not recursive,
 * so code that holds it must not call a function here that locks it again.
 */
#include "platform/win32/gdi.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/api_log.h"
#include "platform/win32/win32_gdi_font.h"
#include "platform/win32/window.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
// How a bitmap was made: compatible bitmaps take window captures; DIB
// sections and CreateBitmap's bitmaps hold pixels callers write (fonts,
// cursors).
enum class Made { COMPATIBLE, DIB, PLAIN };
// With 32 bits only pixels is filled, and with 1 bit only mono, so code that touches pixels checks
// bits first.
struct BitmapRec {
  int                   w = 0, h = 0;
  int                   bits = 32;      // 1 for monochrome masks
  // Read only when counting the bitmaps that callers fill themselves; it does not change how
  // pixels are stored.
  Made                  made = Made::COMPATIBLE;
  std::vector<uint32_t> pixels;     // 32 bits: rows top first, or bottom first for a DIB section of positive height
  std::vector<uint8_t>  mono;       // 1 bit: rows top first, each padded to 16 bits
  bool                  bottomUp = false;
  DWORD                 masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0}; // red, green, blue, alpha
};
// A window context with a null hwnd stands for the whole screen. Its selected stays null until
// something is selected, while a memory context starts with the stock bitmap.
struct DcRec {
  bool    window = false; // a window's or the screen's context
  HWND    hwnd = nullptr;
  HGDIOBJ selected = nullptr;
};
struct Gdi {
  std::mutex                      lock;
  std::map<uintptr_t, DcRec>      dcs;
  std::map<uintptr_t, BitmapRec>  bitmaps;
  // Shared by contexts and bitmaps, and never set back, not even by a reset.
  uintptr_t                       next = 1;
  // Three runs of 256 entries, one run per colour channel.
  WORD                            gamma[768];
  size_t                          gammaSets = 0;
};
// Multiplying by 257 spreads 0..255 over the full 16-bit range: 0 gives 0, 128 gives 32896 and 255
// gives 65535.
void LinearGamma(WORD* ramp) {
  for (int c = 0; c < 3; c++)
    for (int i = 0; i < 256; i++) ramp[c * 256 + i] = WORD(i * 257);
}
Gdi& G() {
  static Gdi g;
  // A static initialiser runs once, so the first caller already finds a linear ramp and later
  // calls do not overwrite one that was set.
  static bool ramp = (LinearGamma(g.gamma), true);
  (void)ramp;
  return g;
}
// Every memory context starts with this one-pixel bitmap selected.
const HGDIOBJ STOCK_BITMAP = reinterpret_cast<HGDIOBJ>(uintptr_t(0x5000));

// Must be called with the lock held, since it changes the counter. Handles are 16 apart, so the
// first context made after start-up is 0x300010 if no bitmap came before it.
uintptr_t NewHandle(uintptr_t base) { return base + (G().next++) * 16; }
} // namespace

// The handle counter is kept, so a stale handle from before the reset does not name a new object.
// The font reset runs with the lock held and so must not take it.
void Detail::ResetGdi() {
  std::lock_guard<std::mutex> g(G().lock);
  G().dcs.clear();
  G().bitmaps.clear();
  LinearGamma(G().gamma);
  Detail::ResetGdiFonts();
  G().gammaSets = 0;
}

// A context that shows the screen: the screen's own or a window's (lock held).
static bool ScreenDc(HDC dc) {
  auto it = G().dcs.find(uintptr_t(dc));
  return it != G().dcs.end() && it->second.window;
}

BOOL GetDeviceGammaRamp(HDC dc, void* ramp) {
  BOOL ok = FALSE;
  if (ramp && !Faulted("GetDeviceGammaRamp")) {
    std::lock_guard<std::mutex> g(G().lock);
    if (ScreenDc(dc)) {
      // The caller's buffer must hold all 768 entries, which is 1536 bytes.
      std::memcpy(ramp, G().gamma, sizeof(G().gamma));
      ok = TRUE;
    }
  }
  Note("GetDeviceGammaRamp", Hex(uintptr_t(dc)), ok);
  return ok;
}

BOOL SetDeviceGammaRamp(HDC dc, void* ramp) {
  BOOL ok = FALSE;
  if (ramp && !Faulted("SetDeviceGammaRamp")) {
    std::lock_guard<std::mutex> g(G().lock);
    if (ScreenDc(dc)) {
      std::memcpy(G().gamma, ramp, sizeof(G().gamma));
      G().gammaSets++;
      ok = TRUE;
    }
  }
  std::string args = Hex(uintptr_t(dc));
  // The log gets the start, middle and end of the first channel, also when the call failed; a
  // linear ramp shows as 0,32896,65535.
  if (ramp) {
    const WORD* r = static_cast<const WORD*>(ramp);
    args += "|" + std::to_string(r[0]) + "," + std::to_string(r[128]) + "," + std::to_string(r[255]);
  }
  Note("SetDeviceGammaRamp", args, ok);
  return ok;
}

HDC GetDC(HWND hwnd) {
  HDC dc = nullptr;
  if ((!hwnd || IsWindow(hwnd)) && !Faulted("GetDC")) {
    std::lock_guard<std::mutex> g(G().lock);
    // Each call makes a new context, even for the same window, and each needs its own release.
    uintptr_t h = NewHandle(0x300000);
    G().dcs[h] = DcRec{true, hwnd, nullptr};
    dc = reinterpret_cast<HDC>(h);
  }
  Note("GetDC", Hex(uintptr_t(hwnd)), int64_t(uintptr_t(dc)));
  return dc;
}

int ReleaseDC(HWND hwnd, HDC dc) {
  int r;
  {
    std::lock_guard<std::mutex> g(G().lock);
    auto it = G().dcs.find(uintptr_t(dc));
    // The window must be the one the context was got for, and memory contexts are refused: those
    // end through DeleteDC.
    r = it != G().dcs.end() && it->second.window && it->second.hwnd == hwnd && !Faulted("ReleaseDC");
    if (r) G().dcs.erase(it);
  }
  Note("ReleaseDC", Hex(uintptr_t(hwnd)) + "|" + Hex(uintptr_t(dc)), r);
  return r;
}

HDC CreateCompatibleDC(HDC dc) {
  HDC r = nullptr;
  if (!Faulted("CreateCompatibleDC")) {
    std::lock_guard<std::mutex> g(G().lock);
    // A null context is accepted here, but a handle that is not open is not.
    if (!dc || G().dcs.count(uintptr_t(dc))) {
      uintptr_t h = NewHandle(0x300000);
      G().dcs[h] = DcRec{false, nullptr, STOCK_BITMAP};
      r = reinterpret_cast<HDC>(h);
    }
  }
  Note("CreateCompatibleDC", Hex(uintptr_t(dc)), int64_t(uintptr_t(r)));
  return r;
}

BOOL DeleteDC(HDC dc) {
  BOOL ok;
  {
    std::lock_guard<std::mutex> g(G().lock);
    auto it = G().dcs.find(uintptr_t(dc));
    ok = it != G().dcs.end() && !it->second.window && !Faulted("DeleteDC");
    if (ok) G().dcs.erase(it);
  }
  // Runs after the lock is released and only when the context is really gone, so a refused delete
  // keeps its font.
  if (ok) Detail::ForgetDcFont(dc);
  Note("DeleteDC", Hex(uintptr_t(dc)), ok);
  return ok;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  HBITMAP r = nullptr;
  std::string args = Hex(uintptr_t(dc)) + "|" + std::to_string(width) + "x" + std::to_string(height);
  // The product is taken in 64 bits so that large sides cannot overflow before the limit of 2^28
  // pixels is tested.
  if (width > 0 && height > 0 && int64_t(width) * height <= (int64_t(1) << 28) && !Faulted("CreateCompatibleBitmap")) {
    std::lock_guard<std::mutex> g(G().lock);
    // Unlike CreateCompatibleDC, this needs an open context; null gives no bitmap.
    if (G().dcs.count(uintptr_t(dc))) {
      uintptr_t h = NewHandle(0x400000);
      BitmapRec& b = G().bitmaps[h];
      b.w = width;
      b.h = height;
      b.pixels.assign(size_t(width) * size_t(height), 0);
      r = reinterpret_cast<HBITMAP>(h);
    }
  }
  Note("CreateCompatibleBitmap", args, int64_t(uintptr_t(r)));
  return r;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  HGDIOBJ prev = nullptr;
  if (Detail::IsFont(object)) {
    // This path holds no lock, because DcExists takes it itself.
    if (Detail::DcExists(dc) && !Faulted("SelectObject")) prev = Detail::SelectFont(dc, object);
  } else {
    std::lock_guard<std::mutex> g(G().lock);
    auto it = G().dcs.find(uintptr_t(dc));
    // The stock bitmap has no record in the map, so it is let through by name; this lets callers
    // put it back before deleting their own bitmap.
    if (it != G().dcs.end() && (object == STOCK_BITMAP || G().bitmaps.count(uintptr_t(object))) &&
        !Faulted("SelectObject")) {
      prev = it->second.selected;
      it->second.selected = object;
    }
  }
  Note("SelectObject", Hex(uintptr_t(dc)) + "|" + Hex(uintptr_t(object)), int64_t(uintptr_t(prev)));
  return prev;
}

BOOL DeleteObject(HGDIOBJ object) {
  BOOL ok;
  if (Detail::IsFont(object)) {
    ok = !Faulted("DeleteObject") && Detail::DeleteFont(object);
  } else {
    std::lock_guard<std::mutex> g(G().lock);
    bool selected = false;
    // Looks through all contexts, since a bitmap does not record where it is selected. The stock
    // bitmap is refused below because it has no record.
    for (auto& [h, d] : G().dcs) selected |= d.selected == object;
    // A bitmap still selected into a context cannot be deleted.
    ok = !selected && G().bitmaps.count(uintptr_t(object)) && !Faulted("DeleteObject") &&
         G().bitmaps.erase(uintptr_t(object)) > 0;
  }
  Note("DeleteObject", Hex(uintptr_t(object)), ok);
  return ok;
}

// Works in three steps: check the handles under the lock, copy the window's surface into a
// temporary block without it, then lock again and store the block. Only copies from a window or
// screen context to a memory context with a 32-bit bitmap are done.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  BOOL ok = FALSE;
  std::string args = Hex(uintptr_t(dest)) + "|" + std::to_string(x) + "," + std::to_string(y) + "," +
                     std::to_string(width) + "," + std::to_string(height) + "|" + Hex(uintptr_t(src)) + "|" + Hex(rop);
  HWND     from = nullptr;
  bool     ready = false;
  uintptr_t bitmap = 0;
  if (rop == SRCCOPY && width >= 0 && height >= 0 && !Faulted("BitBlt")) {
    std::lock_guard<std::mutex> g(G().lock);
    auto d = G().dcs.find(uintptr_t(dest));
    auto s = G().dcs.find(uintptr_t(src));
    auto b = d != G().dcs.end() ? G().bitmaps.find(uintptr_t(d->second.selected)) : G().bitmaps.end();
    if (d != G().dcs.end() && s != G().dcs.end() && s->second.window && !d->second.window &&
        b != G().bitmaps.end() && b->second.bits == 32) {
      from = s->second.hwnd;
      bitmap = uintptr_t(d->second.selected);
      ready = true;
    }
  }
  if (ready) {
    std::vector<uint32_t> block(size_t(width) * size_t(height));
    if (Detail::CopySurface(from, src_x, src_y, width, height, block.data(), width)) {
      std::lock_guard<std::mutex> g(G().lock);
      // The bitmap is looked up again by handle because it may have been deleted while the lock
      // was free; an iterator kept from the first step could dangle.
      auto b = G().bitmaps.find(bitmap);
      if (b != G().bitmaps.end()) {
        for (int row = 0; row < height; row++)
          for (int col = 0; col < width; col++) {
            int bx = x + col, by = y + row;
            // Pixels outside the bitmap are skipped: with x = -2 and width 4, columns 0 and 1 are
            // dropped and columns 2 and 3 land at 0 and 1.
            if (bx >= 0 && by >= 0 && bx < b->second.w && by < b->second.h)
              b->second.pixels[size_t(by) * size_t(b->second.w) + size_t(bx)] = block[size_t(row) * size_t(width) + size_t(col)];
          }
        ok = TRUE;
      }
    }
  }
  Note("BitBlt", args, ok);
  return ok;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  int read = 0;
  if (info && usage == DIB_RGB_COLORS && !Faulted("GetDIBits")) {
    std::lock_guard<std::mutex> g(G().lock);
    auto b = G().bitmaps.find(uintptr_t(bitmap));
    BITMAPINFOHEADER& hd = info->bmiHeader;
    // The smallest int is refused as a height because negating it below would overflow.
    if (G().dcs.count(uintptr_t(dc)) && b != G().bitmaps.end() && b->second.bits == 32 &&
        hd.biSize >= sizeof(BITMAPINFOHEADER) &&
        hd.biBitCount == 32 && hd.biCompression == BI_RGB && hd.biWidth > 0 && hd.biHeight != INT32_MIN && bits) {
      const BitmapRec& bm = b->second;
      bool top_down = hd.biHeight < 0;
      int  rows = top_down ? -hd.biHeight : hd.biHeight;
      int  width = hd.biWidth;
      // Buffer row k holds scan line start + k: counted from the top of a
      // top-down bitmap, from the bottom otherwise.
      for (UINT k = 0; k < lines && int64_t(start) + k < rows; k++) {
        int line = int(start + k);
        int src_row = top_down ? line : rows - 1 - line;            // from the top
        if (bm.bottomUp && src_row < bm.h) src_row = bm.h - 1 - src_row; // as a bottom-up DIB section stores it
        uint32_t* out = static_cast<uint32_t*>(bits) + size_t(k) * size_t(width);
        // The header's size may exceed the bitmap's; places outside the bitmap are filled with 0,
        // and such rows still count as read.
        for (int x = 0; x < width; x++)
          out[x] = src_row < bm.h && x < bm.w ? bm.pixels[size_t(src_row) * size_t(bm.w) + size_t(x)] : 0;
        read++;
      }
    }
  }
  Note("GetDIBits", Hex(uintptr_t(bitmap)) + "|" + std::to_string(start) + "|" + std::to_string(lines), read);
  return read;
}

// Takes the lock itself, so it must not be called while the lock is held.
bool Detail::DcExists(HDC dc) {
  std::lock_guard<std::mutex> g(G().lock);
  return G().dcs.count(uintptr_t(dc)) > 0;
}

// A new bitmap's record and handle (lock held).
static BitmapRec& NewBitmap(HBITMAP& handle) {
  uintptr_t h = NewHandle(0x400000);
  handle = reinterpret_cast<HBITMAP>(h);
  // The reference stays valid while other bitmaps are added, since map entries do not move.
  return G().bitmaps[h];
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  HBITMAP     r = nullptr;
  std::string args = Hex(uintptr_t(dc));
  // Cleared first, so that a refused call leaves the caller with null and not an old pointer.
  if (bits) *bits = nullptr;
  if (info && usage == DIB_RGB_COLORS && !section && !offset) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Bit fields come from a BITMAPV5HEADER, whose first 40 bytes are the
    // BITMAPINFOHEADER; this GDI keeps pixels as 0x00RRGGBB words.
    const BITMAPV5HEADER* v5 = h.biSize >= sizeof(BITMAPV5HEADER) ? reinterpret_cast<const BITMAPV5HEADER*>(info) : nullptr;
    bool fields_ok = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && v5 && v5->bV5RedMask == 0xFF0000 &&
                                                   v5->bV5GreenMask == 0xFF00 && v5->bV5BlueMask == 0xFF);
    // The smallest int cannot be negated, so it becomes 0 rows, which the test below refuses.
    int  rows = h.biHeight == INT32_MIN ? 0 : h.biHeight < 0 ? -h.biHeight : h.biHeight;
    args += "|" + std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight) + "|" + std::to_string(h.biBitCount) +
            "|" + std::to_string(h.biCompression);
    if (h.biSize >= sizeof(BITMAPINFOHEADER) && h.biBitCount == 32 && fields_ok && h.biWidth > 0 &&
        rows > 0 && int64_t(h.biWidth) * rows <= (int64_t(1) << 26) &&
        !Faulted("CreateDIBSection")) {
      std::lock_guard<std::mutex> g(G().lock);
      if (!dc || G().dcs.count(uintptr_t(dc))) {
        BitmapRec& b = NewBitmap(r);
        b.w = h.biWidth;
        b.h = rows;
        b.made = Made::DIB;
        b.bottomUp = h.biHeight > 0;
        // Without bit fields the alpha mask stays 0.
        if (h.biCompression == BI_BITFIELDS) b.masks[3] = v5->bV5AlphaMask;
        b.pixels.assign(size_t(b.w) * size_t(b.h), 0);
        // The caller writes straight into the record's storage. The pointer holds until the bitmap
        // is deleted or reset, so pixels must not be resized after this.
        if (bits) *bits = b.pixels.data();
      }
    }
  }
  Note("CreateDIBSection", args, int64_t(uintptr_t(r)));
  return r;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
  HBITMAP r = nullptr;
  if (width > 0 && width <= 4096 && height > 0 && height <= 4096 && planes == 1 && (bits == 1 || bits == 32) &&
      !Faulted("CreateBitmap")) {
    std::lock_guard<std::mutex> g(G().lock);
    BitmapRec& b = NewBitmap(r);
    b.w = width, b.h = height, b.bits = int(bits);
    b.made = Made::PLAIN;
    if (bits == 1) {
      // Rows are rounded up to 16 bits: width 16 takes 2 bytes and width 17 takes 4. The caller's
      // data must have the same padding, as it is copied in one piece.
      b.mono.assign(size_t((width + 15) / 16 * 2) * size_t(height), 0);
      if (data) std::memcpy(b.mono.data(), data, b.mono.size());
    } else {
      b.pixels.assign(size_t(width) * size_t(height), 0);
      if (data) std::memcpy(b.pixels.data(), data, b.pixels.size() * 4);
    }
  }
  Note("CreateBitmap", std::to_string(width) + "x" + std::to_string(height) + "|" + std::to_string(bits),
       int64_t(uintptr_t(r)));
  return r;
}

// Gives the caller its own copy with rows top first, whichever way they are stored. A 1-bit bitmap
// succeeds too, but leaves the pixel list empty.
bool Detail::BitmapCopy(HBITMAP bitmap, BitmapPixels& out) {
  std::lock_guard<std::mutex> g(G().lock);
  auto b = G().bitmaps.find(uintptr_t(bitmap));
  if (b == G().bitmaps.end()) return false;
  const BitmapRec& r = b->second;
  out.width = r.w, out.height = r.h, out.bits = r.bits;
  std::memcpy(out.masks, r.masks, sizeof(out.masks));
  out.pixels.clear();
  if (r.bits == 32) {
    out.pixels.resize(r.pixels.size());
    for (int y = 0; y < r.h; y++) {
      // In a bottom-up bitmap of 3 rows, output row 0 comes from stored row 2.
      int from = r.bottomUp ? r.h - 1 - y : y;
      std::memcpy(&out.pixels[size_t(y) * size_t(r.w)], &r.pixels[size_t(from) * size_t(r.w)], size_t(r.w) * 4);
    }
  }
  return true;
}

// The pointer is used after the lock is released. DeleteObject refuses a selected bitmap, so it
// holds while the bitmap stays selected and no reset happens. On null, which includes the stock
// bitmap, the outputs are left untouched.
uint32_t* Detail::SelectedPixels(HDC dc, int& width, int& height, bool& bottom_up) {
  std::lock_guard<std::mutex> g(G().lock);
  auto d = G().dcs.find(uintptr_t(dc));
  if (d == G().dcs.end() || d->second.window) return nullptr;
  auto b = G().bitmaps.find(uintptr_t(d->second.selected));
  if (b == G().bitmaps.end() || b->second.bits != 32) return nullptr;
  width = b->second.w;
  height = b->second.h;
  bottom_up = b->second.bottomUp;
  return b->second.pixels.data();
}

namespace Harness {
// Sets the ramp without a context, a log entry or a step of the gammaSets count, so tests can tell
// it from a call by the program.
void SetScreenGammaRamp(const WORD* ramp) {
  std::lock_guard<std::mutex> g(G().lock);
  std::memcpy(G().gamma, ramp, sizeof(G().gamma));
}
void ScreenGammaRamp(WORD* ramp) {
  std::lock_guard<std::mutex> g(G().lock);
  std::memcpy(ramp, G().gamma, sizeof(G().gamma));
}
size_t GammaRampsSet() {
  std::lock_guard<std::mutex> g(G().lock);
  return G().gammaSets;
}
// Counts window and memory contexts together.
size_t OpenDcs() {
  std::lock_guard<std::mutex> g(G().lock);
  return G().dcs.size();
}
size_t OpenBitmaps() {
  std::lock_guard<std::mutex> g(G().lock);
  return G().bitmaps.size();
}
size_t OpenPixelBitmaps() {
  std::lock_guard<std::mutex> g(G().lock);
  size_t n = 0;
  // Counts DIB sections and CreateBitmap's bitmaps, leaving out those made for captures.
  for (const auto& [h, b] : G().bitmaps) n += b.made != Made::COMPATIBLE;
  return n;
}
} // namespace Harness
} // namespace Platform::Win32
