#include "ui/menu_button.h"

#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "frame/text_styles.h"
#include "math/random.h"

using namespace MV;

MenuButton& MenuButton::create(const Rect& r, const Str& t, Int s, Int a) {
  Button::create(r, t);
  style = s;
  align = a;
  return *this;
}

// Only the label: the menu's buttons have no box. While lit the label
// trembles in orange and whispers; a press clicks.
void MenuButton::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  TextDS ds = GetTextStyle(style);
  DisplayState::clip(gpc.clip);
  const Flt glow = lit();
  if (on) ds.color = BLACK;
  else ds.color = ColorLerp(ds.color, Color(255, 80, 50, 150), glow);
  if (disabled()) ds.color = Color(15, 15, 15, 255);
  // The text runs away from the edge it is placed at.
  ds.align.set(Flt(-align), 0);
  const Rect r = rect + gpc.offset;
  const Flt  x = align < 0 ? r.min.x : align > 0 ? r.max.x : (r.min.x + r.max.x) / 2;
  const Vec2 at(x, (r.min.y + r.max.y) / 2);
  DisplayDraw::text(ds, at, text());
  if (glow == 0) {
    if (whisper.playing()) whisper.stop();
  } else {
    if (!whisper.playing()) {
      whisper.create(u"Sound/Sfx/effect_whispers.ogg", false, 0.05f);
      whisper.play();
    }
    TextDS halo = ds;
    halo.color = Color(255, 80, 50, 60);
    for (Int i = 0; i < 2; i++) DisplayDraw::text(halo, at + Random.vec2(-0.01f, 0.01f), text());
  }
  if (on && !click.playing()) {
    click.create(u"sound/mouseClick.wav", false, 0.5f);
    click.play();
  }
}
