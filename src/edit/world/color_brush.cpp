// The "Color Brush" window, its swatches and picker, one frame's painting,
// the colour maps' finishing after a stroke, picking, and the per-area
// blending on worker threads.
#include "edit/world/color_brush.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "edit/world/brush.h"
#include "edit/world/brush_workers.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/world_editor.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/image.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
// Swatches and the picker settle on one selected colour, and each frame's update hands the mouse
// state to paint, which sends that colour to the areas under the brush through AreasWork. Each
// worker call lists its area's map in paintedColorMaps under paintLock, widens it to float if
// needed and blends it texel by texel. The list lives for one stroke: finishMaps drops or packs
// the listed maps and empties it.
constexpr Color SWATCH_FRAME(0, 0, 0, 112);

const Vec SwatchColors[ColorBrush::SWATCHES] = {
    {1, 1, 1},          {1, 0.8f, 0.8f},    {0.8f, 1, 0.8f},    {0.8f, 0.8f, 1},
    {0.8f, 0.8f, 0.8f}, {0.8f, 0.6f, 0.6f}, {0.6f, 0.8f, 0.6f}, {0.6f, 0.6f, 0.8f},
    {0.6f, 0.6f, 0.6f}, {0.6f, 0.4f, 0.4f}, {0.4f, 0.6f, 0.4f}, {0.4f, 0.4f, 0.6f},
};

// Writes the picker's colour straight into the selected swatch, so the next painted frame already
// uses it. With nothing selected the change is dropped.
void ColorPickerChanged(Ptr user) {
  ColorBrush& b = *static_cast<ColorBrush*>(user);
  if (b.selectedColor >= 0) {
    const Vec4& c = b.picker();
    b.swatches[b.selectedColor].color.set(c.x, c.y, c.z);
  }
}
} // namespace

// Frees the list alone; the maps it points to belong to their areas' heightmaps.
ColorBrush::~ColorBrush() { paintedColorMaps.del(); }

// --- swatches ------------------------------------------------------------------------------------
void ColorBrush::Col::update(const GuiPC& gpc) {
  if (hidden() || gpc.hidden || Gui.ms() != this) return;
  ColorBrush& b = ColorBrushWindow;
  // The double click is tested first so that its frame does not toggle the swatch. If swatch 3 was
  // already selected, the first press deselects it, and the double click selects it again and
  // opens the picker.
  if (Ms.bd(0)) {
    b.select(index);
    if (b.selectedColor >= 0) b.picker.activate();
  } else if (Ms.bp(0)) {
    b.select(b.selectedColor == index ? -1 : index);
  }
}

void ColorBrush::Col::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  DisplayState::clip(gpc.clip);
  DisplayDraw::rect(Color(color.x, color.y, color.z, 1), r);
  DisplayDraw::rectL(ColorBrushWindow.selectedColor == index ? RED : SWATCH_FRAME, r);
}

// --- the window ----------------------------------------------------------------------------------
void ColorBrush::create() {
  const Flt right = D.w();
  Window::create(Rect(right - 0.2025f, -0.0506f, right, 0.1506f),
                 MLT(u"Color Brush", LANG_POLISH, u"Kolor", LANG_GERMAN, u"Farb Pinsel", LANG_RUSSIAN, u"Цвет кисти",
                     LANG_PORTUGUESE, u"Cor do Pincel"));
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  for (Int i = 0; i < SWATCHES; i++) {
    Col&      c = swatches[i];
    // Four columns, with rows going down into negative y: swatch 6 is in column 2 of row 1, so x =
    // 0.105 and top = -0.0575.
    const Flt x = 0.01f + 0.0475f * Flt(i % 4), top = -0.01f - 0.0475f * Flt(i / 4);
    *this += c.create(Rect(x, top - 0.0425f, x + 0.0425f, top));
    c.index = i;
    c.color = SwatchColors[i];
    c.desc(MLT(u"Press LMB to select\nPress LMBx2 to edit", LANG_POLISH,
               u"Wciśnij LPM aby zaznaczyć\nWciśnij 2xLPM aby edytować", LANG_GERMAN,
               u"LMT zum Auswählen\n2xLMT zum Bearbeiten", LANG_RUSSIAN,
               u"Нажмите ЛКМ чтобы выбрать\nНажмите 2xЛКМ чтобы изменить"));
  }
  picker.create(Str());
  picker.func(ColorPickerChanged, this);
  picker.hide();
  selectedColor = -1;
  World.setShader();
}

void ColorBrush::select(Int swatch) {
  // Choosing the current swatch again leaves the picker and the other tools alone.
  if (swatch != selectedColor) {
    selectedColor = swatch;
    if (swatch >= 0) {
      picker.set(Vec4(swatches[swatch].color, 1), true);
      picker.setOld();
      // 1 is this brush's own slot in the world editor's terrain tools. That slot's off hook is
      // select(-1), which never gets here, so switching tools off cannot bounce back.
      World.deselectOtherTools(1);
    }
  }
  World.setShader();
}

GuiObj& ColorBrush::hide() {
  Window::hide();
  picker.hide();
  return *this;
}

// --- picking -------------------------------------------------------------------------------------
Bool ColorBrush::pickColor(Vec& color) const {
  const WorldEditor& w = World;
  const Area*        a = w.area(w.cursor.areaPos);
  // On failure `color` is left as the caller had it.
  if (!a || !a->loaded || !a->heightmap()) return false;
  const Image& map = a->heightmap()->colors;
  if (!map.is()) {
    color.set(1, 1, 1);
    return true;
  }
  const Flt s = w.areaSize();
  // Texels sit on both edges of the area, hence the size less one. With 64 m areas, z = 160, area
  // row 2 and 129 texel rows: (2.5 - 2) * 128 = row 64. Mid keeps a cursor on the far edge or a
  // rounding error inside the map.
  const Int row = Mid(Floor((w.cursor.position.z / s - Flt(w.cursor.areaPos.y)) * Flt(map.y() - 1)), 0, map.y() - 1);
  const Int col = Mid(Floor((w.cursor.position.x / s - Flt(w.cursor.areaPos.x)) * Flt(map.x() - 1)), 0, map.x() - 1);
  const Vec4 c = map.colorF(col, row);
  color.set(c.x, c.y, c.z);
  return true;
}

// --- one frame -----------------------------------------------------------------------------------
void ColorBrush::update(const GuiPC& gpc) {
  Window::update(gpc);
  if (hidden() || gpc.hidden) return;
  Input in;
  in.right = Ms.b(1);
  in.leftPushed = Ms.bp(0);
  in.alt = Kb.alt();
  paint(in);
}

Bool ColorMapAlmostWhite(const Image& map) {
  const Flt limit = Flt(ColorBrush::WHITE_LIMIT) / 255;
  for (Int y = 0; y < map.y(); y++)
    for (Int x = 0; x < map.x(); x++) {
      const Vec4 c = map.colorF(x, y);
      // The limit itself counts as coloured: a channel of 250 keeps the map, 251 does not. One
      // such texel decides, so the scan stops there.
      if (c.x <= limit || c.y <= limit || c.z <= limit) return false;
    }
  return true;
}

void ColorBrush::finishMaps() {
  for (Int i = 0; i < paintedColorMaps.elms(); i++) {
    const Painted& p = paintedColorMaps[i];
    // An area streamed out (or its heightmap replaced) meanwhile took its map along.
    if (!AreaLoaded(p.area) || !p.area->heightmap() || &p.area->heightmap()->colors != p.map) continue;
    Image& map = *p.map;
    if (!map.is() || ColorMapAlmostWhite(map)) map.del();
    else map.copyTry(map, -1, -1, -1, IMAGE_R8G8B8, IMAGE_SOFT, 1);
  }
  paintedColorMaps.clear();
}

namespace {
// One frame's settings, built on paint's stack and shared read-only by the ColorPaintArea calls.
struct ColorCall {
  ColorBrush* brush;
  Vec         color;
  Flt         speed;
};

// The per-area work run by AreasWork. The list and the change mark are guarded by paintLock, but
// texels are written without it, which relies on no two calls having the same area at once.
void ColorPaintArea(Area& a, HeightmapWorkspace& ws, Ptr user) {
  const ColorCall& c = *static_cast<const ColorCall*>(user);
  Area::Heightmap* hm = a.heightmap();
  if (!hm || !Brush.affected(a.xz())) return;
  ColorBrush& b = *c.brush;
  // 1. The world's change mark is shared by the workers: set under the lock.
  a.setUndo();
  {
    CritSectLock lock(b.paintLock);
    a.setChanged(false, null);
  }
  // 2. White on no map changes nothing.
  Image& map = hm->colors;
  if (!map.is()) {
    if (Min(c.color.x, Min(c.color.y, c.color.z)) >= 0.99f) return;
    const Int r = World.hmRes();
    // Made as float from the start, so the conversion below is skipped, and filled with white
    // because blending starts from the texel's present value.
    if (!map.createSoftTry(r, r, 1, IMAGE_F32_3)) return;
    for (Int y = 0; y < r; y++)
      for (Int x = 0; x < r; x++) map.colorF(x, y, Vec4(1, 1, 1, 1));
  }
  // 3.
  {
    CritSectLock lock(b.paintLock);
    Bool listed = false;
    // A stroke meets the same map again in each frame, and a second entry would make finishMaps
    // handle it twice. The lock spans both search and append, so another worker cannot add an
    // entry in between.
    for (Int i = 0; i < b.paintedColorMaps.elms() && !listed; i++) listed = b.paintedColorMaps[i].map == &map;
    if (!listed) b.paintedColorMaps.New() = {&a, &map};
  }
  // Float keeps small steps that 8 bits would round away: a difference of 0.1 blended by 0.01
  // moves 0.001, less than half of 1/255. Later frames of the stroke find the map already
  // converted.
  if (map.type() != IMAGE_F32_3 && !map.copyTry(map, -1, -1, -1, IMAGE_F32_3, IMAGE_SOFT, 1)) return;
  // 4.
  const Int          w = map.x(), h = map.y();
  const Flt          size = World.areaSize();
  // The first and last texels lie on the area's borders, so neighbouring areas evaluate the brush
  // at the same points along their shared edge. A map one texel wide has no spacing and uses 0.
  const Flt          sx = w > 1 ? size / Flt(w - 1) : 0, sz = h > 1 ? size / Flt(h - 1) : 0;
  const Vec2         origin = a.pos2D();
  const BrushStroke& st = Brush.work;
  for (Int j = h - 1; j >= 0; j--)
    for (Int i = w - 1; i >= 0; i--) {
      const Flt p = st.power(Vec2(origin.x + Flt(i) * sx, origin.y + Flt(j) * sz), true);
      if (p == 0) continue;
      // Clamped so that a strong brush reaches the target without overshooting. With m = 0.5, a
      // channel at 1 heading for 0.6 becomes 0.8, then 0.7 in the next frame.
      const Flt m = Mid(c.speed * p, 0.0f, 1.0f);
      Vec4      t = map.colorF(i, j);
      t.x += (c.color.x - t.x) * m;
      t.y += (c.color.y - t.y) * m;
      t.z += (c.color.z - t.z) * m;
      map.colorF(i, j, t);
    }
  // 5.
  a.hmBuild(World.hmAmbientOcclusion, true, false, &ws);
}
} // namespace

void ColorBrush::paint(const Input& in) {
  WorldEditor& w = World;
  // 1.
  const Bool painting = w.cursor.onView && selectedColor >= 0 && in.right;
  // colorPainting still holds the previous frame's state here, so this runs on a stroke's first
  // frame only. Alt or an invalid cursor pauses the blending without ending the stroke, so the
  // maps stay float meanwhile.
  if (painting && !colorPainting) w.delUndo();
  colorPainting = painting;
  // 2.
  if (painting && w.cursor.isValid && !in.alt) {
    ColorCall c{this, swatches[selectedColor].color, Brush.speed()};
    AreasWork(Brush.affectedArea(), ColorPaintArea, &c);
  }
  // 3.
  if (!painting) finishMaps();
  // 4.
  if (w.cursor.isValid && selectedColor >= 0 && in.leftPushed) {
    // Picking follows finishMaps, so a map just dropped as almost white reads as exactly 1, 1, 1.
    Vec c;
    if (pickColor(c)) {
      swatches[selectedColor].color = c;
      picker.setRGB(c);
    }
  }
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ColorBrush ColorBrushWindow;
} // namespace MV::Edit
