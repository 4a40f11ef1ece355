/*
 * Draws a bar in layers, back, filled part, text and outline, from a fraction that is meant to lie
 * between 0 and 1. The setters clamp that fraction, but it is a public field and loading stores it
 * as read, so drawing and the percentage text clamp it again. Saving writes the newest layout
 * only, while loading also accepts three older ones and empties the object when anything is
 * missing or unknown.
 */
#include "gui/progress.h"

#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/gui_image.h"
#include "gui/style_file.h"

namespace MV {
// --- life -------------------------------------------------------------------------------------------
GuiObj& Progress::del() {
  mode = imageMode = 0;
  backColor = progressColor = rectColor = Color(0, 0, 0, 0);
  progress = 0;
  return GuiObj::del();
}

Progress& Progress::create(PROGRESS_MODE m) {
  del();
  mode = m;
  _type = GO_PROGRESS;
  backColor = progressColor = WHITE;
  rectColor = Color(0, 0, 0, 112);
  backImage = Gui.image_progress[0];
  progressImage = Gui.image_progress[1];
  rect = Rect(0, -0.04f, 0.4f, 0);
  return *this;
}

// The rectangle is set last because create(m) puts the default one in place.
Progress& Progress::create(const Rect& r, PROGRESS_MODE m) {
  create(m);
  setRect(r);
  return *this;
}

Progress& Progress::create(const Progress& src) {
  if (!copyWanted(src)) return *this;
  create(PROGRESS_MODE(src.mode));
  copyBase(src);
  mode = src.mode, imageMode = src.imageMode;
  backColor = src.backColor, progressColor = src.progressColor, rectColor = src.rectColor;
  backImage = src.backImage, progressImage = src.progressImage;
  progress = src.progress;
  return *this;
}

// 0..1; NaN (from a damaged file) as 0.
static Flt Clamp01(Flt f) { return f >= 1 ? 1 : f > 0 ? f : 0; }

Progress& Progress::set(Flt f) {
  progress = Clamp01(f);
  return *this;
}

Progress& Progress::set(Int x, Int total) {
  // The division runs in Dbl because a Flt cannot hold every large Int exactly. A call with 3 and
  // 4 gives 0.75, 5 and 4 is cut to 1, and a negative x gives 0.
  progress = total > 0 ? Clamp01(Flt(Dbl(x) / total)) : 0;
  return *this;
}

Str Progress::text() const {
  switch (mode) {
    case PROGRESS_NONE: return Str();
    // A progress of 0.456 becomes 45.6 and is shown as 46%.
    case PROGRESS_PERCENT: return Str() + Round(Clamp01(progress) * 100) + u'%';
    default: return Str() + progress;
  }
}

// --- drawing ----------------------------------------------------------------------------------------
void Progress::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  if (backColor.a) {
    // A plain rectangle stands in for a missing image. With an image present, an imageMode other
    // than 0 or 1 draws nothing for this layer.
    if (const Image* img = backImage()) {
      if (imageMode == 0) img->drawButton(backColor, TRANSPARENT, r, 0.01f, 0.25f);
      else if (imageMode == 1) img->draw(backColor, TRANSPARENT, r);
    } else {
      DisplayDraw::rect(backColor, r);
    }
  }
  if (progressColor.a) {
    const Flt t = Clamp01(progress);
    Rect      p = r;
    // The filled part grows from the left edge: a bar from 0 to 0.4 at progress 0.25 ends at 0.1.
    p.max.x = r.min.x + r.w() * t;
    if (const Image* img = progressImage()) {
      if (imageMode == 0) img->drawButton(progressColor, TRANSPARENT, p, 0.01f, 0.25f);
      // Cut, not squeezed: the left part of the image as wide as the progress.
      else if (imageMode == 1) img->drawPart(progressColor, TRANSPARENT, p.min.x, p.max.y, p.w(), p.h(), 0, 0, t, 1);
    } else {
      DisplayDraw::rect(progressColor, p);
    }
  }
  if (mode != PROGRESS_NONE) {
    TextDS ds;
    // The inverse of the back colour keeps the text readable over the back.
    ds.color = ColorInverse(backColor);
    ds.scale.set(r.h(), r.h());
    DisplayDraw::text(ds, r.center(), text()());
  }
  if (rectColor.a) DisplayDraw::rectL(rectColor, r);
}

// --- stored form ------------------------------------------------------------------------------------
Bool Progress::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  // The number is the layout version. LoadProgress reads the fields in this same order, so a
  // change here needs a new version and a matching branch there.
  f.cmpUIntV(3);
  f.putByte(Byte(mode)).putByte(Byte(imageMode));
  f << backColor << progressColor << rectColor;
  f.putFlt(progress);
  f.putStr(GuiImageName(backImage));
  f.putStr(GuiImageName(progressImage));
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadProgress(Progress& p, File& f) {
  UInt version;
  if (!p.GuiObj::load(f) || !StyleGetVersion(f, version) || version > 3) return false;
  // Versions 0 and 1 hold only the mode byte; from version 2 on imageMode follows it.
  if (f.left() < (version >= 2 ? 2 : 1)) return false;
  p.mode = f.getByte();
  if (version >= 2) p.imageMode = f.getByte();
  const Bool bgra = version < 3; // older versions stored colours as b, g, r, a
  Str        back, prog;
  // The oldest layout has no progress colour and names just the progress image, so the rest is
  // filled with the defaults that create uses.
  if (version == 0) {
    if (!(GuiGetColor(f, p.backColor, true) && GuiGetColor(f, p.rectColor, true) && f.left() >= 4)) return false;
    p.progress = f.getFlt();
    p.progressColor = WHITE;
    if (!StyleGetStr8(f, prog) || !GuiImageGet(p.progressImage, Str(prog()))) return false;
    p.backImage = Gui.image_progress[0];
    if (!p.progressImage) p.progressImage = Gui.image_progress[1];
    return true;
  }
  if (!(GuiGetColor(f, p.backColor, bgra) && GuiGetColor(f, p.progressColor, bgra) &&
        GuiGetColor(f, p.rectColor, bgra) && f.left() >= 4))
    return false;
  p.progress = f.getFlt();
  // Version 1 kept the image names as 8-bit strings, so the reader has to match the version or the
  // following bytes would be misread.
  if (version == 1 ? !(StyleGetStr8(f, back) && StyleGetStr8(f, prog)) : !(StyleGetStr(f, back) && StyleGetStr(f, prog)))
    return false;
  return GuiImageGet(p.backImage, Str(back())) && GuiImageGet(p.progressImage, Str(prog()));
}

Bool Progress::load(File& f) {
  del();
  _type = GO_PROGRESS;
  if (LoadProgress(*this, f)) return true;
  // A failed read may have filled some fields already; this clears them so that no half-loaded bar
  // remains.
  del();
  return false;
}
} // namespace MV
