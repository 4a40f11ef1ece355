/*
 * Maps font handles to font files and sizes, keeps a text state for each device context, and draws
 * text by blending FreeType glyph coverage into the context's bitmap. One lock guards both tables;
 * TextOutW copies the state and the font under it and then renders without it. A font has to be
 * created and selected into the context before text can be drawn, while colour, alignment and
 * background mode have defaults. FreeType objects sit outside the shared tables, one set for each
 * thread.
 */
#include "platform/win32/win32_gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win32/api_log.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct FontRec {
  int         height = 0, weight = 0;
  DWORD       charset = 0, quality = 0;
  std::string file; // the Liberation file of the face and weight
};
// An entry comes into being with these defaults the first time a font is selected or a text
// setting is changed, so the first setter call returns them as the previous values.
struct DcText {
  HGDIOBJ  font = nullptr;
  COLORREF color = 0;
  UINT     align = TA_LEFT;
  int      bkMode = OPAQUE;
};
struct Fonts {
  std::mutex                     lock;
  std::map<uintptr_t, FontRec>   fonts;
  std::map<uintptr_t, DcText>    dcs;
  uintptr_t                      next = 1;
};
Fonts& F() {
  static Fonts f;
  return f;
}

const char* const LiberationDirs[] = {"/usr/share/fonts/truetype/liberation/", "/usr/share/fonts/truetype/liberation2/"};
const char* const FallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Works on single UTF-16 units: each one from 128 up becomes one '?', so a surrogate pair gives
// two. That is enough for matching ASCII words and for the log.
std::string LowerUtf8(const std::u16string& s) {
  std::string r;
  for (char16_t c : s) r += c < 128 ? char(std::tolower(int(c))) : '?';
  return r;
}
bool HasAny(const std::string& s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

bool Exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// --- per-thread FreeType faces ---------------------------------------------------------------
struct ThreadFaces {
  FT_Library                      lib = nullptr;
  std::map<std::string, FT_Face>  faces;
  ThreadFaces() {
    if (FT_Init_FreeType(&lib)) lib = nullptr;
    else FT_Library_SetLcdFilter(lib, FT_LCD_FILTER_DEFAULT); // unsupported builds keep their own filter
  }
  // Faces belong to the library, so they are released before it. Null entries, left by files that
  // failed to open, just make FT_Done_Face return an error.
  ~ThreadFaces() {
    for (auto& [file, face] : faces) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  // A failed open is stored as null too, so this thread does not try the same file again on every
  // call.
  FT_Face face(const std::string& file) {
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (!lib || FT_New_Face(lib, file.c_str(), 0, &f)) f = nullptr;
    faces[file] = f;
    return f;
  }
};
// An FT_Library and its faces must not be used by several threads at once without a lock; a set
// for each thread lets TextOutW render without one.
ThreadFaces& Faces() {
  thread_local ThreadFaces t;
  return t;
}

// The cell height of GDI (ascent + descent) as a FreeType pixel size.
void SetCellHeight(FT_Face face, int height) {
  int cell = std::abs(height);
  FT_Long extent = face->ascender - face->descender;
  // A positive height is a cell height and is scaled by em / extent with rounding: height 20 with
  // an em of 1000 and an extent of 1250 gives (20000 + 625) / 1250 = 16 pixels. A negative height
  // is already the em size, so -16 gives 16. The 64-bit product avoids overflow.
  FT_UInt px = FT_UInt(height > 0 && extent > 0 ? (int64_t(cell) * face->units_per_EM + extent / 2) / extent : cell);
  FT_Set_Pixel_Sizes(face, 0, std::max<FT_UInt>(px, 1));
}

// Moves one 8-bit channel towards the text colour by cover / 255 and leaves the other 24 bits,
// alpha included, as they were. Cover 0 changes nothing; from 0 towards 255 with cover 128 the
// result is (32640 + 127) / 255 = 128.
uint32_t Blend(uint32_t dst, int shift, int cover, int text) {
  int d = int((dst >> shift) & 0xFF);
  int v = d + ((text - d) * cover + 127) / 255;
  return (dst & ~(0xFFu << shift)) | (uint32_t(v) << shift);
}
} // namespace

// --- fonts ------------------------------------------------------------------------------------
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, const char16_t* face) {
  (void)width, (void)escapement, (void)orientation, (void)italic, (void)underline, (void)strike_out;
  (void)out_precision, (void)clip_precision, (void)pitch_and_family;
  std::u16string name = face ? face : u"";
  // The file is looked up before the lock is taken, so disk access does not hold up other threads.
  // An empty result, when no directory has the file, makes the call return null.
  std::string    file = Harness::FontFileFor(name, weight);
  HFONT          r = nullptr;
  if (!file.empty() && !Faulted("CreateFontW")) {
    std::lock_guard<std::mutex> g(F().lock);
    uintptr_t h = 0x600000 + (F().next++) * 16;
    F().fonts[h] = FontRec{height, weight, charset, quality, file};
    r = reinterpret_cast<HFONT>(h);
  }
  Note("CreateFontW", std::to_string(height) + "|" + std::to_string(weight) + "|" + std::to_string(charset) + "|" +
                          std::to_string(quality) + "|" + LowerUtf8(name),
       int64_t(uintptr_t(r)));
  return r;
}

// Monospace words are tested first, so "DejaVu Sans Mono" is mono. A serif word counts only
// without "sans", which sends "MS Sans Serif" to the sans family. Weights from 600 up take the
// bold file, and 599 still takes the regular one.
std::string Harness::FontFileFor(const std::u16string& face, int weight) {
  std::string n = LowerUtf8(face);
  const char* family = HasAny(n, {"mono", "courier", "consola", "console", "fixed", "terminal"})  ? "LiberationMono"
                       : HasAny(n, {"serif", "times", "georgia", "cambria", "garamond", "roman", "book"}) &&
                                 n.find("sans") == std::string::npos
                           ? "LiberationSerif"
                           : "LiberationSans";
  std::string style = weight >= 600 ? "-Bold.ttf" : "-Regular.ttf";
  for (const char* dir : LiberationDirs) {
    std::string path = std::string(dir) + family + style;
    if (Exists(path)) return path;
  }
  return std::string();
}

bool Detail::IsFont(HGDIOBJ object) {
  std::lock_guard<std::mutex> g(F().lock);
  return F().fonts.count(uintptr_t(object)) > 0;
}

// The handle is stored without a check; TextOutW draws nothing if it is not in the font table.
HGDIOBJ Detail::SelectFont(HDC dc, HGDIOBJ font) {
  std::lock_guard<std::mutex> g(F().lock);
  DcText& t = F().dcs[uintptr_t(dc)];
  HGDIOBJ prev = t.font;
  t.font = font;
  return prev;
}

bool Detail::DeleteFont(HGDIOBJ font) {
  std::lock_guard<std::mutex> g(F().lock);
  // Walks all contexts, because a font may be selected in several at once.
  for (auto& [dc, t] : F().dcs)
    if (t.font == font) return false;
  return F().fonts.erase(uintptr_t(font)) > 0;
}

// Without this, the dead context's entry would keep its font undeletable, and a later context with
// the same handle value would inherit its text state.
void Detail::ForgetDcFont(HDC dc) {
  std::lock_guard<std::mutex> g(F().lock);
  F().dcs.erase(uintptr_t(dc));
}

void Detail::ResetGdiFonts() {
  std::lock_guard<std::mutex> g(F().lock);
  F().fonts.clear();
  F().dcs.clear();
}

size_t Harness::OpenFonts() {
  std::lock_guard<std::mutex> g(F().lock);
  return F().fonts.size();
}

// --- the text state -------------------------------------------------------------------------------
COLORREF SetTextColor(HDC dc, COLORREF color) {
  COLORREF prev = CLR_INVALID;
  if (Detail::DcExists(dc) && !Faulted("SetTextColor")) {
    std::lock_guard<std::mutex> g(F().lock);
    DcText& t = F().dcs[uintptr_t(dc)];
    prev = t.color;
    // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID, so the returned
    // previous colour cannot be mistaken for a failure.
    t.color = color & 0xFFFFFF;
  }
  Note("SetTextColor", Hex(uintptr_t(dc)) + "|" + Hex(color), prev);
  return prev;
}

UINT SetTextAlign(HDC dc, UINT align) {
  UINT prev = GDI_ERROR;
  if (Detail::DcExists(dc) && !Faulted("SetTextAlign")) {
    std::lock_guard<std::mutex> g(F().lock);
    DcText& t = F().dcs[uintptr_t(dc)];
    prev = t.align;
    t.align = align;
  }
  Note("SetTextAlign", Hex(uintptr_t(dc)) + "|" + std::to_string(align), prev);
  return prev;
}

int SetBkMode(HDC dc, int mode) {
  int prev = 0;
  // Other modes are refused. As neither accepted mode is 0, a return of 0 can only mean failure.
  if ((mode == TRANSPARENT || mode == OPAQUE) && Detail::DcExists(dc) && !Faulted("SetBkMode")) {
    std::lock_guard<std::mutex> g(F().lock);
    DcText& t = F().dcs[uintptr_t(dc)];
    prev = t.bkMode;
    t.bkMode = mode;
  }
  Note("SetBkMode", Hex(uintptr_t(dc)) + "|" + std::to_string(mode), prev);
  return prev;
}

// --- drawing ------------------------------------------------------------------------------------
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int length) {
  BOOL        ok = FALSE;
  std::string args = Hex(uintptr_t(dc)) + "|" + std::to_string(x) + "," + std::to_string(y) + "|" + std::to_string(length);
  DcText      t;
  FontRec     font;
  bool        ready = false;
  if (text && length >= 0 && !Faulted("TextOutW")) {
    std::lock_guard<std::mutex> g(F().lock);
    auto d = F().dcs.find(uintptr_t(dc));
    if (d != F().dcs.end()) {
      t = d->second;
      auto f = F().fonts.find(uintptr_t(t.font));
      if (f != F().fonts.end()) {
        // The record is copied so that drawing does not depend on the table entry, which another
        // thread may erase once the lock is released.
        font = f->second;
        ready = true;
      }
    }
  }
  int       w = 0, h = 0;
  bool      bottom_up = false;
  uint32_t* pixels = ready ? Detail::SelectedPixels(dc, w, h, bottom_up) : nullptr;
  FT_Face   main = pixels ? Faces().face(font.file) : nullptr;
  FT_Face   fallback = main ? Faces().face(FallbackFile) : nullptr;
  if (main) {
    SetCellHeight(main, font.height);
    if (fallback) SetCellHeight(fallback, font.height);
    const bool  lcd = font.quality == CLEARTYPE_QUALITY;
    const FT_Int32 load = FT_LOAD_RENDER | (lcd ? FT_LOAD_TARGET_LCD : FT_LOAD_TARGET_NORMAL);
    // FreeType metrics are in 1/64 pixel. Adding 63 rounds up: 14.25 pixels is 912, and (912 + 63)
    // >> 6 = 15.
    const int   ascent = int((main->size->metrics.ascender + 63) >> 6);
    // The advance of the whole text, for centring.
    auto face_of = [&](char16_t c) { return FT_Get_Char_Index(main, c) || !fallback ? main : fallback; };
    int advance = 0;
    for (int i = 0; i < length; i++) {
      FT_Face f = face_of(text[i]);
      // Adding 32 rounds to the nearest pixel, so 480 (7.5 pixels) becomes 8. Each glyph is
      // rounded by itself, as the pen is below, so that the sum matches whole-pixel steps.
      if (!FT_Load_Char(f, text[i], FT_LOAD_DEFAULT)) advance += int((f->glyph->advance.x + 32) >> 6);
    }
    // TA_CENTER has two bits, so both must be set; a plain non-zero test would also accept one of
    // them. With x = 100 and an advance of 51 the text starts at 75.
    int pen = (t.align & TA_CENTER) == TA_CENTER ? x - advance / 2 : x;
    const int base = y + ascent;
    const int tr = int(t.color & 0xFF), tg = int((t.color >> 8) & 0xFF), tb = int((t.color >> 16) & 0xFF);
    for (int i = 0; i < length; i++) {
      FT_Face f = face_of(text[i]);
      if (FT_Load_Char(f, text[i], load)) continue;
      const FT_GlyphSlot gs = f->glyph;
      const FT_Bitmap&   bm = gs->bitmap;
      // An LCD bitmap stores three coverage bytes per pixel, so its width in bytes is three times
      // the glyph's width.
      const int          gw = bm.pixel_mode == FT_PIXEL_MODE_LCD ? int(bm.width / 3) : int(bm.width);
      for (int row = 0; row < int(bm.rows); row++) {
        int py = base - gs->bitmap_top + row;
        if (py < 0 || py >= h) continue;
        const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        // In a bottom-up bitmap the top line is stored last: with h = 100, py = 0 goes to row 99.
        // Clipping py first keeps the row inside the bitmap.
        uint32_t*            line = pixels + size_t(bottom_up ? h - 1 - py : py) * size_t(w);
        for (int col = 0; col < gw; col++) {
          int px = pen + gs->bitmap_left + col;
          if (px < 0 || px >= w) continue;
          int cr, cg, cb;
          if (bm.pixel_mode == FT_PIXEL_MODE_LCD) cr = src[col * 3], cg = src[col * 3 + 1], cb = src[col * 3 + 2];
          else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) cr = cg = cb = src[col];
          else cr = cg = cb = (src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0;
          uint32_t& p = line[px];
          // COLORREF has red in its low byte, while the pixel words have it at bit 16, hence the
          // crossed shifts.
          p = Blend(p, 16, cr, tr);
          p = Blend(p, 8, cg, tg);
          p = Blend(p, 0, cb, tb);
        }
      }
      pen += int((gs->advance.x + 32) >> 6);
    }
    // Empty text, or text clipped away completely, still counts as success.
    ok = TRUE;
  }
  Note("TextOutW", args, ok);
  return ok;
}
} // namespace Platform::Win32
