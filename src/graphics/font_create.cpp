// Font::create: cuts a strip of rendered characters into glyphs, measures
// their widths and ink bands, adds the shadow, packs them into pages and
// converts the pages; optimizeForOpenGLES re-types the pages.
#include <atomic>
#include <cmath>

#include "base/multi_threaded_call.h"
#include "base/cpu.h"
#include "base/integer.h"
#include "graphics/font.h"
#include "base/display_lock.h"

namespace MV {
namespace {
// On B8G8R8A8 words (0xAARRGGBB): the colour channels alone.
constexpr UInt RGB = 0xFFFFFF, MagentaRGB = 0xFF00FF;
// Alpha is masked off first, so a black pixel counts as empty whatever its alpha, and separator
// columns never count as ink.
Bool InkWord(UInt p) { return (p & RGB) && (p & RGB) != MagentaRGB; }

// The page stays -1 until a committing Place call assigns it; create copies pixels only after
// every glyph has been placed.
struct CutGlyph {
  Char  chr = 0;
  Int   first = 0, width = 0; // ink columns in the strip
  Image image;                // the glyph, then with its shadow
  Int   x = 0, y = 0, page = -1;
};

// The eight bands of a glyph image: empty columns from each edge to the ink.
void Bands(const Image& img, FontGlyph& g) {
  const Int h = img.y(), w = img.x();
  for (Int j = 0; j < 8; j++) {
    // With h = 20, band 0 covers rows 0-1 and band 1 rows 2-4. Under eight rows the Max keeps each
    // band at least one row high, so neighbouring bands can share a row.
    Int y0 = j * h / 8, y1 = Max((j + 1) * h / 8, y0 + 1);
    Int left = -1, right = -1;
    for (Int x = 0; x < w && left < 0; x++)
      for (Int y = y0; y < y1 && y < h; y++) {
        Color c = img.color(x, y);
        if (c.r || c.g || c.b) { left = x; break; }
      }
    for (Int x = w - 1; x >= 0 && right < 0; x--)
      for (Int y = y0; y < y1 && y < h; y++) {
        Color c = img.color(x, y);
        if (c.r || c.g || c.b) { right = w - 1 - x; break; }
      }
    // Real gaps are capped at 254 because 255 is reserved for a band without ink.
    g.bands[j].left = Byte(left < 0 ? 255 : Min(left, 254));
    g.bands[j].right = Byte(right < 0 ? 255 : Min(right, 254));
  }
}

struct ShadowJob {
  Memc<CutGlyph>* glyphs;
  Int             blur, offset;
  Byte            opacity;
};
// Each call changes only glyph i, so the workers need no lock among themselves.
void ShadowGlyph(Int i, Ptr user) {
  ShadowJob& job = *static_cast<ShadowJob*>(user);
  (*job.glyphs)[i].image.addShadow(job.blur, job.opacity, job.offset);
}

// Places glyphs from `from` on a w x h page; the number placed.
Int Place(Memc<CutGlyph>& glyphs, Int from, Int w, Int h, Int row_h, Int pad_x, Bool commit, Int page) {
  // Fills rows in list order, so the glyphs placed are always a contiguous run starting at `from`.
  // One texel stays free at the page border and four between neighbours. On a 16-wide page, a
  // padded width of 7 goes at x = 1; the next would start at 12 and end at 19, past 15, so it
  // opens a new row.
  Int x = 1, y = 1, placed = 0;
  if (y + row_h > h - 1) return 0;
  for (Int i = from; i < glyphs.elms(); i++) {
    const Int cw = glyphs[i].width + pad_x;
    if (x + cw > w - 1) { // a new row
      if (x == 1) break;  // not even alone on a row
      x = 1;
      y += row_h + 4;
      if (y + row_h > h - 1 || x + cw > w - 1) break;
    }
    // Without commit this is a dry run that leaves the glyphs untouched, which lets create try
    // several page sizes with the same layout rules.
    if (commit) {
      glyphs[i].x = x;
      glyphs[i].y = y;
      glyphs[i].page = page;
    }
    x += cw + 4;
    placed++;
  }
  return placed;
}

struct ConvertJob {
  Mems<Image>* pages = null;
  Mems<Image>  done;
  IMAGE_TYPE   type = IMAGE_NONE;
  Int          mips = 1;
  // Atomic because several workers may set it at once; create reads it after the parallel call.
  std::atomic<Bool> failed{false};
};
void ConvertPage(Int i, Ptr user) {
  ConvertJob& job = *static_cast<ConvertJob*>(user);
  Int mips = ImageTypePvrtc(job.type) ? 1 : job.mips;
  if (!(*job.pages)[i].copyTry(job.done[i], -1, -1, -1, job.type, IMAGE_TEXTURE, mips, FILTER_LINEAR)) job.failed = true;
}
} // namespace

Bool Font::create(Image& strip, const Str& chars, Bool clear_type, const FontCreateParams& params) {
  // Cleared up front, so the early failures below leave an empty font; later failures call del
  // again.
  del();
  // 1.
  if (strip.y() <= 2 || strip.y() - 2 > 255 || strip.x() <= 0) return false;
  // The strip is two rows taller than the glyphs: row 0 is where separators are looked for, and
  // glyph pixels are read from row 1 on. The check above keeps H within the Byte that stores it.
  const Int H = strip.y() - 2;
  Str list = FontCharList(chars);
  const Bool color_font = clear_type && params.colorFont;
  // The strip as B8G8R8A8 words, converted when it has another type.
  Image        converted;
  const Image* src = &strip;
  if (strip.type() != IMAGE_B8G8R8A8 || strip.mode() != IMAGE_SOFT) {
    if (!strip.copyTry(converted, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return false;
    src = &converted;
  }
  auto word = [src](Int x, Int y) {
    UInt p;
    std::memcpy(&p, src->data() + size_t(y) * src->pitch() + size_t(x) * 4, 4);
    return p;
  };
  // 2-3. Cells from the separators of row 0; characters whose cell has no ink go.
  Memc<CutGlyph> cut;
  // Cells are matched to characters by position alone, so the strip must have been rendered from
  // the same FontCharList order. A cell without ink still uses up its character.
  for (Int i = 0, x = 0; i < list.length() && x < src->x(); i++) {
    Int end = x;
    while (end < src->x() && (word(end, 0) & RGB) != MagentaRGB) end++;
    Int first = -1, last = -1;
    for (Int cx = x; cx < end; cx++)
      for (Int y = 0; y < src->y(); y++)
        if (InkWord(word(cx, y))) {
          if (first < 0) first = cx;
          last = cx;
          break;
        }
    // An ink width above 255 would not fit the glyph's Byte width, so such a character is dropped
    // like an empty one.
    if (first >= 0 && last - first + 1 <= 255) {
      CutGlyph& g = cut.New();
      g.chr = list[i];
      g.first = first;
      g.width = last - first + 1;
      g.image.createTry(g.width, H, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1);
      for (Int y = 0; y < H; y++) {
        Byte* out = g.image.data() + size_t(y) * g.image.pitch();
        for (Int gx = 0; gx < g.width; gx++) {
          UInt p = word(first + gx, y + 1);
          UInt b = p & 255, gr = (p >> 8) & 255, r = (p >> 16) & 255;
          // Alpha becomes the rounded mean of the channels: 10, 11, 11 gives 33 / 3 = 11, and full
          // white 766 / 3 = 255.
          p = (p & RGB) | (((r + gr + b + 1) / 3) << 24);
          std::memcpy(out + size_t(gx) * 4, &p, 4);
        }
      }
    }
    x = end + 1;
  }
  // 4.
  glyphs.setNum(cut.elms() + 1);
  for (Int i = 0; i < cut.elms(); i++) {
    FontGlyph& g = glyphs[i];
    g.chr = UShort(cut[i].chr);
    g.width = Byte(cut[i].width);
    // Measured before the shadow is added below, so kerning follows the ink of the character and
    // not its shadow.
    Bands(cut[i].image, g);
  }
  FontGlyph& space = glyphs[cut.elms()]; // never on a page, never kerns
  space.chr = u' ';
  // A quarter of the height, rounded: H = 20 gives 22 / 4 = 5.
  space.width = Byte((H + 2) / 4);
  // 5.
  colorFont = color_font;
  fontHeight = Byte(H);
  if (!color_font) {
    const Int r = Max(0, Int(std::lround(H * params.shadowBlur)));
    const Int d = params.shadowDiagonal ? Max(1, Int(std::lround(H * 0.045f))) : 0;
    const Int opacity = Mid(Int(std::lround(params.shadowOpacity * 255)), 0, 255);
    // The blur reaches r texels each way and the shift moves it d to the right and down. With the
    // defaults, H = 20 gives r = 1 and d = 1, so left and top need 0 and right and bottom 2.
    padLeft = padTop = Byte(Min(Max(0, r - d), 255));
    padRight = padBottom = Byte(Min(Max(0, r + d), 255));
    ShadowJob job{&cut, r, d, Byte(opacity)};
    DisplayLockGiveUp workers; // the workers make device textures, which needs the display lock
    MultiThreadedCall(cut.elms(), ShadowGlyph, &job, Int(Cpu.cores()));
  }
  // 7. Page sizes: widths 16, 32, ... each half high then square; else the
  // largest, filled, and the search again for the rest.
  const Int row_h = H + padTop + padBottom, pad_x = padLeft + padRight;
  const Int largest = Mid(params.maxImageSize, 1, 65536);
  struct PageSize { Int w, h; };
  Memc<PageSize> sizes;
  // Each pass settles one page: the first size that holds all remaining glyphs, tried as 16x8,
  // 16x16, 32x16 and so on, or else the largest page with as many as fit.
  for (Int from = 0; from < cut.elms();) {
    PageSize chosen{0, 0};
    for (Int w = 16; w <= largest && !chosen.w; w *= 2)
      for (Int h : {w / 2, w})
        if (Place(cut, from, w, h, row_h, pad_x, false, 0) == cut.elms() - from) {
          chosen = {w, h};
          break;
        }
    if (!chosen.w) chosen = {largest, largest};
    Int placed = Place(cut, from, chosen.w, chosen.h, row_h, pad_x, true, sizes.elms());
    // Nothing placed means the next glyph fits on no allowed page, and going on would loop
    // forever. The page limit of 256 comes from the Byte page index in FontGlyph.
    if (!placed || sizes.elms() >= 256) return del(), false;
    sizes.New() = chosen;
    from += placed;
  }
  // 8.
  Mems<Image> pages;
  pages.setNum(sizes.elms());
  for (Int p = 0; p < sizes.elms(); p++) {
    if (!pages[p].createTry(sizes[p].w, sizes[p].h, 1, color_font ? IMAGE_B8G8R8A8 : IMAGE_L8A8, IMAGE_SOFT, 1))
      return del(), false;
    pages[p].clear();
  }
  for (Int i = 0; i < cut.elms(); i++) {
    CutGlyph&  c = cut[i];
    FontGlyph& g = glyphs[i];
    Image&     page = pages[c.page];
    const Int  cw = c.width + pad_x;
    g.image = Byte(c.page);
    // Stored as fractions of the page, so the rectangle stays valid when the page is later
    // resized.
    g.texRect[0] = Flt(c.x) / page.x();
    g.texRect[1] = Flt(c.y) / page.y();
    g.texRect[2] = Flt(c.x + cw) / page.x();
    g.texRect[3] = Flt(c.y + row_h) / page.y();
    // The copy is clamped to the page, since its size comes from the image as it is after the
    // shadow step.
    const Int bpp = color_font ? 4 : 2, w = Min(c.image.x(), page.x() - c.x), h = Min(c.image.y(), page.y() - c.y);
    const Bool words = c.image.type() == IMAGE_B8G8R8A8 && c.image.mode() == IMAGE_SOFT;
    for (Int y = 0; y < h; y++) {
      Byte* out = page.data() + size_t(c.y + y) * page.pitch() + size_t(c.x) * bpp;
      for (Int x = 0; x < w; x++) {
        Color s;
        if (words) {
          const Byte* p = c.image.data() + size_t(y) * c.image.pitch() + size_t(x) * 4; // B, G, R, A
          s = Color(p[2], p[1], p[0], p[3]);
        } else {
          s = c.image.color(x, y);
        }
        if (color_font) page.color(c.x + x, c.y + y, s);
        else out[2 * x] = s.a, out[2 * x + 1] = s.r; // luminance: the shadow; alpha: the glyph
      }
    }
  }
  // 9.
  if (clear_type) {
    // Takes one column off each advance, the space included, and adds it to the right gaps; bands
    // without ink keep their 255.
    for (Int i = 0; i < glyphs.elms(); i++) {
      FontGlyph& g = glyphs[i];
      g.width = g.width < 2 ? 0 : Byte(g.width - 1);
      for (FontGlyph::Band& b : g.bands)
        if (b.right != 255) b.right = Byte(Min(b.right + 1, 254));
    }
    // Makes up for the narrower advance, so width plus paddings still matches the packed
    // rectangle: 7 + 0 + 2 becomes 6 + 0 + 3.
    padRight = Byte(Min(padRight + 1, 255));
  }
  // 10.
  ConvertJob job;
  job.pages = &pages;
  job.type = color_font ? IMAGE_B8G8R8A8 : params.imageType;
  job.mips = color_font ? 1 : Int(params.mipMaps);
  // Sized before the workers start, so each one writes to its own existing element.
  job.done.setNum(pages.elms());
  {
    DisplayLockGiveUp workers; // the workers make device textures, which needs the display lock
    MultiThreadedCall(pages.elms(), ConvertPage, &job, Int(Cpu.cores()));
  }
  if (job.failed) return del(), false;
  images.setNum(job.done.elms());
  for (Int p = 0; p < images.elms(); p++) Swap(images[p], job.done[p]);
  // Comes last because the character maps are built from the finished glyph list.
  setRemap();
  return true;
}

Bool Font::optimizeForOpenGLES(IMAGE_TYPE type) {
  if (colorFont) return false;
  Bool changed = false;
  for (Int i = 0; i < images.elms(); i++) {
    Image& page = images[i];
    Int    w = Min(page.x(), 2048), h = Min(page.y(), 2048);
    // PVRTC pages are made square with a power-of-two side: 1024x512 becomes 1024x1024.
    if (ImageTypePvrtc(type)) w = h = Int(CeilPow2(UInt(Max(w, h))));
    // Here 0 asks for the full mip chain, which is why the test below compares with TotalMipMaps;
    // a page that had a single level keeps just one.
    Int mips = ImageTypePvrtc(type) || page.mipMaps() == 1 ? 1 : 0;
    Bool same = page.type() == type && page.x() == w && page.y() == h &&
                (mips == 1 ? page.mipMaps() == 1 : page.mipMaps() == TotalMipMaps(w, h, 1));
    if (same) continue;
    // A page whose conversion fails does not count as changed, and the loop still goes on to the
    // others.
    if (page.copyTry(page, w, h, -1, type, -1, mips)) changed = true;
  }
  return changed;
}
} // namespace MV
