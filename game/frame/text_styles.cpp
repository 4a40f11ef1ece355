#include "frame/text_styles.h"

#include <atomic>
#include <mutex>

using namespace MV;

namespace {
constexpr CChar* STYLE_MENU = u"gui/text/menu.txds";
constexpr CChar* STYLE_MENU2 = u"gui/text/menu2.txds";
constexpr CChar* STYLE_MINITUT = u"gui/text/minitut.txds";
constexpr CChar* STYLE_FONT = u"fonts/Times New Roman64.font";

// One row of the table: the file the style starts from (null: the defaults
// only), then the changes; negative shade, zero alpha colour, negative scale
// and a null font mean "as loaded".
struct TextStyleRow {
  CChar* file;
  Int    shade;
  Color  color;
  Bool   set_align;
  Vec2   align;
  Vec2   scale;
  CChar* font;
};

const TextStyleRow TEXT_STYLE_ROWS[TextStyles::COUNT] = {
    {STYLE_MENU, -1, Color(0, 0, 0, 0), true, Vec2(0, 0), Vec2(0.06f, 0.06f), STYLE_FONT},
    {STYLE_MENU, -1, Color(0, 0, 0, 0), true, Vec2(0, 0), Vec2(0.07f, 0.07f), STYLE_FONT},
    {STYLE_MENU, 150, Color(180, 150, 110, 255), true, Vec2(0, 0), Vec2(0.08f, 0.08f), STYLE_FONT},
    {nullptr, -1, Color(150, 150, 150, 150), false, Vec2(0, 0), Vec2(0.03f, 0.03f), nullptr},
    {STYLE_MINITUT, -1, Color(255, 255, 255, 255), true, Vec2(0, 0), Vec2(-1, -1), nullptr},
    {STYLE_MINITUT, -1, Color(255, 255, 255, 255), true, Vec2(1, 0), Vec2(-1, -1), nullptr},
    {STYLE_MENU, -1, Color(0, 0, 0, 0), true, Vec2(0, 0), Vec2(0.15f, 0.15f), STYLE_FONT},
    {STYLE_MENU2, 255, Color(0, 0, 0, 0), true, Vec2(0, 0), Vec2(0.05f, 0.05f), nullptr},
    {STYLE_MENU, 255, Color(0, 0, 0, 0), true, Vec2(1, 0), Vec2(0.05f, 0.05f), nullptr},
};
} // namespace

TextStyles::TextStyles() {
  for (Int i = 0; i < COUNT; i++) {
    const TextStyleRow& r = TEXT_STYLE_ROWS[i];
    TextDS&         ds = style[i];
    // A file that cannot be loaded leaves the defaults (load resets on failure).
    if (r.file) ds.load(r.file);
    if (r.shade >= 0) ds.shade = static_cast<Byte>(r.shade);
    if (r.color.a) ds.color = r.color;
    if (r.set_align) ds.align = r.align;
    if (r.scale.x >= 0) ds.scale = r.scale;
    if (r.font) {
      // A missing font keeps the one the style had.
      if (Font* f = Fonts.get(r.font)) ds.font = f;
    }
  }
}

namespace {
// The table holds fonts of the font cache: it goes as the fonts shut down
// (with the display) and is built again on the next use.
std::mutex               StylesLock;
std::atomic<TextStyles*> Styles{nullptr};

void ReleaseTextStyles() {
  std::lock_guard<std::mutex> hold(StylesLock);
  delete Styles.exchange(nullptr);
}
} // namespace

TextStyles& GetTextStyles() {
  if (TextStyles* t = Styles.load(std::memory_order_acquire)) return *t;
  // Safe should two threads get there at once.
  static const bool registered = (OnFontsShut(ReleaseTextStyles), true);
  (void)registered;
  std::lock_guard<std::mutex> hold(StylesLock);
  if (!Styles.load(std::memory_order_relaxed)) Styles.store(new TextStyles(), std::memory_order_release);
  return *Styles.load(std::memory_order_relaxed);
}

TextDS& GetTextStyle(Int i) { return GetTextStyles().style[i]; }
