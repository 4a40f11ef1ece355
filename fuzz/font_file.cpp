// Font files: any bytes load or fail. A failed load leaves the font empty; a
// loaded one has every drawable glyph on one of its pages with a finite rectangle,
// measures text without reading past its tables, and saves into a file
// that loads back the same.
#include <cmath>
#include <memory>

#include "file/file.h"
#include "fuzz_util.h"
#include "graphics/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File f(data, UInt(size));
  auto font = std::make_unique<Font>();
  if (!font->load(f)) {
    FUZZ_CHECK(!font->is() && !font->glyphs.elms() && !font->images.elms());
    return 0;
  }
  for (Int i = 0; i < font->glyphs.elms(); i++) {
    const FontGlyph& g = font->glyphs[i];
    FUZZ_CHECK(g.image < font->images.elms() || !g.chr || g.chr == u' ');
    for (Flt t : g.texRect) FUZZ_CHECK(std::isfinite(t));
  }
  const Char text[] = {u'A', u'?', u'\u0416', u' ', u'.', 0};
  for (Int mode = SPACING_FIXED; mode <= SPACING_KERNED; mode++)
    (void)font->textWidth(SPACING_MODE(mode), text, -1);
  File out;
  out.writeMem();
  FUZZ_CHECK(font->save(out));
  out.pos(0);
  auto again = std::make_unique<Font>();
  FUZZ_CHECK(again->load(out));
  FUZZ_CHECK(again->glyphs.elms() == font->glyphs.elms() && again->images.elms() == font->images.elms() &&
             again->height() == font->height());
  return 0;
}
