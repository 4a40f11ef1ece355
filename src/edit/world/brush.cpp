// The brush: its per-frame working values, the strength of a stroke at a
// point, the areas a stroke can touch, random points under it and its image.
// The windows are built in brush_window.cpp.
//
// Section index: strength; working values; operations.
#include "edit/world/brush.h"

#include <cmath>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/time.h"
#include "edit/world/height_brush.h"
#include "edit/world/material_brush.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/circle.h"
#include "math/random.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- strength ------------------------------------------------------------------------------------
Flt BrushShapeExtent(Int shape, Flt s, Flt c) {
  if (shape != 1) return 1;
  // (1, 1) turned: (c - s, s + c).
  return Max(Abs(c - s), Abs(s + c));
}

// Finds the nearest point of the stroke segment, then measures the offset to it in the brush's
// shape. For a segment from (0, 0) to (10, 0) and the point (13, 4), t stops at 1 and the offset
// is (-3, -4): 5 for the circle, 4 for the unturned square.
Flt BrushStroke::distance(const Vec2& pos) const {
  const Vec2 a = edge.p[0], d = edge.p[1] - a;
  const Flt  len2 = d.x * d.x + d.y * d.y;
  Flt        t = 0;
  // A cursor that has not moved gives a segment of length 0; t then stays 0 and the division is
  // skipped.
  if (len2 > 0) t = Mid(((pos.x - a.x) * d.x + (pos.y - a.y) * d.y) / len2, 0.0f, 1.0f);
  const Flt vx = a.x + d.x * t - pos.x, vy = a.y + d.y * t - pos.y; // pos to the nearest point
  if (shape != 1) return std::sqrt(vx * vx + vy * vy);
  return Max(Abs(vx * angleCos - vy * angleSin), Abs(vx * angleSin + vy * angleCos));
}

// Works in area units: e is the distance to the nearest side of the loaded rectangle, capped at 1.
// With areas of 64 and loaded columns 0 to 3, x = 224 is 3.5 and leaves e = 0.5. Outside the
// rectangle e is negative and becomes 0.
Flt BrushStroke::edgeFade(const Vec2& pos) const {
  const Flt ax = pos.x / areaSize, ay = pos.y / areaSize;
  Flt       e = Min(1.0f, ax - Flt(loaded.min.x));
  // loaded.max is the last area itself, so its far side lies one further.
  e = Min(e, Flt(loaded.max.x + 1) - ax);
  e = Min(e, ay - Flt(loaded.min.y));
  e = Min(e, Flt(loaded.max.y + 1) - ay);
  return LerpCube(Max(e, 0.0f));
}

// Multiplies the falloff from the stroke, the fade at the loaded border and, if asked for, the
// image. With size 10 and soft 0.5 the falloff starts at distance 5, where t = 0, and ends at 10,
// where t = 1. The softness must be above 0 because it divides.
Flt BrushStroke::power(const Vec2& pos, Bool use_image) const {
  const Flt d = distance(pos);
  if (d > size) return 0;
  // (d / size - (1 - soft)) / soft, written so that d = size gives exactly 1
  // for every softness (1 - soft rounds away a tiny soft).
  const Flt t = Mid((d / size - 1) / soft + 1, 0.0f, 1.0f);
  Flt       p = BlendGaus(t) * edgeFade(pos);
  if (use_image && image && p > 0) {
    const Flt w = Flt(image->x() - 1), h = Flt(image->y() - 1);
    if (pattern) {
      // The pattern is tied to world coordinates, so separate strokes continue the same picture.
      // The vertical axis is flipped, as in the stamp below.
      p *= image->pixelFIC(w * pos.x * patternScale, h * (1 - pos.y * patternScale), false);
    } else {
      // The stamp is centred on this frame's cursor, not on the segment. Turned offsets of -1 to 1
      // map to the image's full width, using the same rotation as the square's distance.
      const Flt vx = (pos.x - cursor.x) / size, vy = (pos.y - cursor.y) / size;
      const Flt rx = vx * angleCos - vy * angleSin, ry = vx * angleSin + vy * angleCos;
      p *= image->pixelFIC(w * (rx * 0.5f + 0.5f), h * (1 - (ry * 0.5f + 0.5f)), true);
    }
  }
  return p;
}

// --- working values ------------------------------------------------------------------------------
void BrushClass::updateValues(Flt c, Flt dt, Int mode) {
  // 5.
  workSize = (sizeSlider() * 24 + 1) * c;
  // The small floor keeps the softness above 0, since the strength divides by it.
  workSoft = softSlider() * 0.9999995f + 0.0000005f;
  workSpeed = speedSlider() * 0.75f + 0.05f;
  const Flt angle = angleSlider() * PI2;
  angleSin = std::sin(angle);
  angleCos = std::cos(angle);
  // 6.
  shapeExtent = BrushShapeExtent(shape(), angleSin, angleCos);
  const Flt area = World.areaSize();
  const Int pattern = Max(patternScaleBox(), 0);
  // Each pattern step doubles the size of the picture. With areas of 64, "1x" gives 1/128, one
  // picture per 128 world units, and "4x" gives 1/512.
  patternScale = (32 / area) / Flt(1 << pattern) / 64;
  // 7. In the heightmap mode the speed becomes this frame's amount.
  if (mode != 0) return;
  switch (HeightBrushWindow.mode()) {
    case HEIGHT_DOWN_UP: workSpeed *= dt * (32 / area) * c * (sizeToggle() ? 0.5f : 1.0f); break;
    case HEIGHT_LEVEL: workSpeed *= dt * 3.5f; break;
    case HEIGHT_FLATTEN: workSpeed *= dt * c; break;
    case HEIGHT_AVERAGE: workSpeed *= dt * 6; break;
    case HEIGHT_SOFTEN: workSpeed *= dt * 16; break;
    case HEIGHT_NOISE: workSpeed *= dt * (32 / area) * 0.3f; break;
    // Without a height mode the stroke may paint materials. If nothing there is selected either,
    // the speed keeps its value without the frame time.
    case HEIGHT_NONE:
      if (MaterialBrushWindow.selectedSlot >= 0 || MaterialBrushWindow.max1() || MaterialBrushWindow.max2())
        workSpeed *= dt * 15;
      break;
    default: workSpeed = 0; break;
  }
}

// Builds the rectangle round the cursor's move, grows it by the brush's reach and clips it to the
// active areas. An invalid cursor leaves the previous rectangle in place.
void BrushClass::updateAffected() {
  const WorldEditor& w = World;
  if (!w.cursor.isValid) return;
  Rect r;
  r.from(Vec2(w.cursor.position.x, w.cursor.position.z), Vec2(w.cursorPosPrev.x, w.cursorPosPrev.z));
  r.extend(shapeExtent * workSize);
  affectedRect = w.worldToAreaPos(r);
  affectedRect &= w.areaActive;
}

// Copies the frame's values into `work`. It must run after updateValues, or the stroke would paint
// with the last frame's size and angle.
void BrushClass::stroke() {
  const WorldEditor& w = World;
  work.shape = shape();
  work.size = workSize;
  work.soft = workSoft;
  work.angleSin = angleSin;
  work.angleCos = angleCos;
  work.edge.set(w.cursorSegment.x, w.cursorSegment.y, w.cursorSegment.z, w.cursorSegment.w);
  work.cursor.set(w.cursor.position.x, w.cursor.position.z);
  work.areaSize = w.areaSize();
  work.loaded = w.areaActive;
  work.image = imageToggle() && imageSample.is() ? &imageSample : null;
  work.pattern = patternToggle();
  work.patternScale = patternScale;
}

void BrushClass::update() {
  WorldEditor& w = World;
  const Bool   shown = visible();
  // 1.
  if (shown && imageToggle()) imageWindow.show();
  else imageWindow.hide();
  // 2. The wheel over the desktop, over nothing or over a world view.
  const GuiObj* over = Gui.ms();
  // Input is read only while the window is shown, but the working values further down are
  // refreshed either way.
  if (shown && Ms.wheel() && (!over || over == Gui.desktop() || w.cursor.onView)) {
    const Flt n = Flt(Ms.wheel());
    // Both keys are tested first; otherwise Ctrl alone would catch the combination and change the
    // size.
    if (Kb.ctrl() && Kb.shift()) softSlider.set(softSlider() + n / 7, true);
    else if (Kb.ctrl()) sizeSlider.set(sizeSlider() + n / 12, true);
    else if (Kb.shift()) speedSlider.set(speedSlider() + n / 7, true);
  }
  // 3. Alt with the right button turns the image.
  if (shown && Kb.alt() && Ms.b(1)) {
    angleSlider.set(Frac(Ms.d().x + Ms.d().y + angleSlider()), true);
    Ms.freeze();
  }
  // 4.
  Flt c = 1;
  // The factor is 1 at a camera distance of 25, or at an orthographic view size of 20, and grows
  // in proportion.
  if (sizeToggle()) c = D.viewFovMode() >= FOV_ORTHO_Y ? 0.05f * D.viewFov() : 0.04f * Cam.dist;
  // 5. to 7.
  updateValues(c, Time.d(), w.mode());
  // 8.
  updateAffected();
  stroke();
  // What the terrain cursor shows.
  WorldEditor::BrushCursor& bc = w.brushCursor;
  bc.shown = shown;
  bc.shape = shape();
  bc.image = imagePreview.is() ? &imagePreview : null;
  bc.useImage = imageToggle();
  bc.pattern = patternToggle() && imagePreview.is() ? &imagePreview : null;
  bc.patternScale = patternScale;
  bc.size = workSize;
  bc.soft = workSoft;
  bc.angle = angleSlider();
}

// --- operations ----------------------------------------------------------------------------------
Bool BrushClass::affected(const VecI2& area) const {
  const Flt s = World.areaSize();
  Rect      r(Flt(area.x) * s, Flt(area.y) * s, Flt(area.x + 1) * s, Flt(area.y + 1) * s);
  r.extend(workSize * shapeExtent);
  return Cuts(work.edge, r);
}

Vec2 BrushClass::RandomOffset(Int shape, Flt soft) {
  const Flt inner = 1 - soft, half = soft / 2, reach = 1 - half;
  auto      remap = [&](Flt a) { // a >= 0
    if (a <= inner) return a;
    const Flt t = (a - inner) / half, p = Pow(t, 1.2f);
    return inner + soft * (p + (t * t * t - p) * t);
  };
  if (shape != 1) {
    Vec2      v = Random(Circle(reach, 0, 0), true);
    const Flt l = v.length();
    // Scaling by the ratio of lengths moves the point outwards without changing its direction.
    if (l > inner && l > 0) v *= remap(l) / l;
    return v;
  }
  Vec2 v = Random(Rect(-reach, -reach, reach, reach), true);
  // The square's axes are stretched separately, each keeping its sign.
  for (Flt* c : {&v.x, &v.y})
    if (Abs(*c) > inner) *c = (*c < 0 ? -1.0f : 1.0f) * remap(Abs(*c));
  return v;
}

Vec BrushClass::randomPos(Bool on_heightmap) const {
  const Vec2 v = RandomOffset(shape(), workSoft);
  const Vec& c = World.cursor.position;
  Vec        p(c.x + v.x * workSize, c.y, c.z + v.y * workSize);
  if (on_heightmap) p.y = World.hmHeightNear(Vec2(p.x, p.z));
  return p;
}

void BrushClass::setImage(const Str& name) {
  imageName = name;
  // Either import failing leaves its image empty: no image factor.
  imagePreview.ImportTry(name, -1, IMAGE_TEXTURE, -1);
  imageSample.ImportTry(name, IMAGE_L8, IMAGE_SOFT, 1);
}

GuiObj& BrushClass::hide() {
  Window::hide();
  imageWindow.hide();
  // Cleared here so that the cursor's brush goes away without waiting for the next update.
  World.brushCursor.shown = false;
  return *this;
}

GuiObj& BrushClass::show() {
  Window::show();
  if (imageToggle()) imageWindow.show();
  World.brushCursor.shown = true;
  return *this;
}
} // namespace MV::Edit
