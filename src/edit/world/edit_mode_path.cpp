// The path mode: "Edit Mode", "Path Settings" with its steppers, and the
// 2D walkability stroke.
//
// Section index: "Edit Mode"; "Path Settings"; steppers; the mode; painting.
#include "edit/world/edit_mode_path.h"

#include <cmath>

#include "application/mouse.h"
#include "base/global_order.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/shell/main_menu.h"
#include "edit/world/resize_windows.h"
#include "edit/world/world_editor.h"
#include "game/area_path.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
// The "2D" toggle splits the mode in two: off shows the path settings, on lets the mouse paint
// walkability. A setting goes from a text row or a stepper through World.settings and is read back
// into the window, so the rows show what the settings kept. In 2D, update packs the cursor and
// buttons into one Paint and passes it to the visible areas in reach, where PaintPath2D changes
// cells and rebuilds the path. stroke carries the painting state between frames and answers the
// world editor's question whether the path brush paints.
Bool EditModePath::stroke = false;

// --- "Edit Mode" ---------------------------------------------------------------------------------
void PathMode::create() {
  const Flt w = 0.25f, h = 0.15f;
  Window::create(Rect(D.w() - w, -D.h(), D.w(), -D.h() + h), u"Edit Mode");
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  const Vec2 c = clientSize();
  *this += twoD.create(Rect(0.02f, -c.y + 0.02f, c.x - 0.02f, -0.02f), u"2D");
  twoD.mode = BUTTON_TOGGLE;
  twoD.set(false, true);
  twoD.desc(u"Enable manual 2D path editing mode.\n2D path editing is optional.\n\nIn-game path-finding is based on "
            u"automatically generated PathMesh'es from the physical bodies in the world,\nbecause of that, 2D paths "
            u"are not required, they can only be used for custom purpose.");
  twoD.func([](Ptr) { PathModeWindow.twoDChanged(); });
}

// The settings window and 2D painting exclude each other. EditModePath::visible applies the same
// rule when the mode opens, so the two must be changed together.
void PathMode::twoDChanged() {
  MainMenu.setCommand(Str(u"Path"), twoD());
  if (twoD()) PathProps.hide();
  else PathProps.show();
}

// --- "Path Settings" -----------------------------------------------------------------------------
namespace {
// 180 / pi and pi / 180, for the slope angle that is shown in degrees but kept in radians.
constexpr Dbl DEGREES = 57.29577951308232, RADIANS = 0.017453292519943295;

// The row functions get an untyped pointer; it must be the WorldEditor that create binds with
// autoData.
const PathSettings& PathOf(CPtr w) { return static_cast<const WorldEditor*>(w)->settings.path; }
WorldSettings&      SettingsOf(Ptr w) { return static_cast<WorldEditor*>(w)->settings; }
Flt                 PathNumber(const Str& t) { return Flt(TextDbl(t())); }

// Every edit stamps its setting through the world settings and marks the world changed.
void PathEdited(Ptr w, Bool refresh) {
  static_cast<WorldEditor*>(w)->changed = true;
  // Refresh is asked for by cell size and controller radius, the two values that the readouts
  // below the rows are worked out from; the other rows pass false.
  if (refresh) {
    // The row being typed in is left out, as writing the stored value back would replace
    // half-typed text under the user's cursor. With no row focused this stays null and every row
    // is refreshed.
    const Property* typing = null;
    for (Int i = 0; i < PathProps.props.elms(); i++)
      if (Gui.kb() == &PathProps.props[i].textline) typing = &PathProps.props[i];
    PathProps.toGui(typing);
  }
}

Property& PathRow(Memx<Property>& rows, CChar* name, CChar* tip, DATA_TYPE type, Str (*get)(CPtr),
                  void (*set)(Ptr, const Str&)) {
  MemberDesc md(type, 0, 4);
  md.asTextFunc = get;
  md.fromTextFunc = set;
  return rows.New().create(md, name).desc(tip);
}

// A stepper click is not typing, so every row is rewritten, even one that has the keyboard.
void PathStepped() {
  World.changed = true;
  PathProps.toGui();
}
} // namespace

void PathMeshProps::create() {
  // 1. The styles, made once.
  static Bool styled = false;
  if (!styled) {
    rowStyle = Gui.textStyles[0];
    rowStyle.scale.set(0.04f, 0.04f);
    valueStyle = Gui.textStyles[0];
    valueStyle.scale.set(0.032f, 0.032f);
    styled = true;
  }
  Window::create(Rect(0, 0, 1, 1), u"Path Settings");
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  props.clear();
  PathRow(
      props, u"Cell Size", u"Size of single path cell (in meters)", DATA_REAL,
      [](CPtr w) { return S + PathOf(w).cellSize(); },
      [](Ptr w, const Str& t) {
        SettingsOf(w).cellSize(PathNumber(t));
        PathEdited(w, true);
      })
      .min(0.01)
      .mouseEditSpeed(0.2f);
  PathRow(
      props, u"Controller Radius", u"Controller Radius (in meters)\nwill be rounded according to Cell Size", DATA_REAL,
      [](CPtr w) { return S + PathOf(w).ctrlRadius(); },
      [](Ptr w, const Str& t) {
        SettingsOf(w).ctrlRadius(PathNumber(t));
        PathEdited(w, true);
      })
      .min(0)
      .mouseEditSpeed(0.2f);
  PathRow(
      props, u"Controller Height", u"Controller Height (in meters)", DATA_REAL,
      [](CPtr w) { return S + PathOf(w).ctrlHeight(); },
      [](Ptr w, const Str& t) {
        SettingsOf(w).ctrlHeight(PathNumber(t));
        PathEdited(w, false);
      })
      .min(0)
      .mouseEditSpeed(0.2f);
  PathRow(
      props, u"Max Slope Angle", u"Maximum slope angle the controller can cross (in degrees)", DATA_INT,
      [](CPtr w) { return S + Flt(PathOf(w).maxSlope() * DEGREES); },
      [](Ptr w, const Str& t) {
        // Typing 45 stores about 0.7854, and the getter multiplies it back to degrees for display.
        SettingsOf(w).maxSlope(Flt(TextDbl(t()) * RADIANS));
        PathEdited(w, false);
      })
      .range(0, 90);
  PathRow(
      props, u"Max Climb Height", u"Maximum height the controller can climb (in meters)", DATA_REAL,
      [](CPtr w) { return S + PathOf(w).maxClimb(); },
      [](Ptr w, const Str& t) {
        SettingsOf(w).maxClimb(PathNumber(t));
        PathEdited(w, false);
      })
      .min(0)
      .mouseEditSpeed(0.2f);
  const Rect used = AddProperties(props, *this, Vec2(0.02f, -0.02f), &rowStyle);
  // Done once all rows exist; &World is the pointer that PathOf and SettingsOf cast back.
  for (Int i = 0; i < props.elms(); i++) props[i].autoData(&World);

  // The two steppers below the rows: label, "<", ">", readout.
  const Flt bw = 0.045f, rh = 0.045f, lw = 0.27f;
  // y runs downwards as negative numbers, so the rows' lower edge is used.min.y. Each stepper call
  // lowers y by its row height plus a 0.01 gap, and the final y gives the window's height.
  Flt       y = used.min.y - 0.02f;
  auto stepper = [&](Text& label, CChar* caption, Button& dec, Button& inc, Text& value, void (*down)(Ptr),
                     void (*up)(Ptr)) {
    *this += label.create(Vec2(0.02f + lw / 2, y - rh / 2), caption, &rowStyle);
    *this += dec.create(Rect(0.02f + lw, y - rh, 0.02f + lw + bw, y), u"<").func(down);
    *this += inc.create(Rect(0.02f + lw + bw, y - rh, 0.02f + lw + 2 * bw, y), u">").func(up);
    *this += value.create(Vec2(0.02f + lw + 2 * bw + 0.06f, y - rh / 2), S, &valueStyle);
    y -= rh + 0.01f;
  };
  stepper(cellsLabel, u"Cells per Meter:", cellsDec, cellsInc, cellsValue, [](Ptr) { PathProps.stepCells(false); },
          [](Ptr) { PathProps.stepCells(true); });
  stepper(radiusLabel, u"Radius Cells:", radiusDec, radiusInc, radiusValue, [](Ptr) { PathProps.stepRadius(false); },
          [](Ptr) { PathProps.stepRadius(true); });
  // Sized to the rows, at the screen's right edge below the main menu.
  const Vec2 client(Max(used.max.x, 0.02f + lw + 2 * bw + 0.12f) + 0.02f, -y + 0.01f);
  // The window's size less its client size is what the bar and borders take. The 1 by 1 rectangle
  // given at creation serves only to measure that.
  const Vec2 size = client + (this->size() - clientSize());
  const Flt  top = MainMenu.rect.min.y;
  setRect(Rect(D.w() - size.x, top - size.y, D.w(), top));
  toGui();
}

// Passing null refreshes every row; the two readouts are recomputed either way.
void PathMeshProps::toGui(const Property* except) {
  for (Int i = props.elms() - 1; i >= 0; i--)
    if (&props[i] != except) props[i].toGui(&World);
  const PathSettings& p = World.settings.path;
  Char buf[256];
  cellsValue.set(TextReal(1.0 / p.cellSize(), buf, 2));
  // A partly covered cell counts as a whole one: radius 0.45 with cell size 0.25 is 1.8 cells and
  // shows 2.
  radiusValue.set(S + Int(std::ceil(Dbl(p.ctrlRadius()) / p.cellSize())));
}

// --- steppers ------------------------------------------------------------------------------------
Flt PathMeshProps::CellSizeInc(Flt s) {
  // Steps to the next half cell per metre above: size 0.5 is 2 per metre, n = 4, giving 2.5 and
  // size 0.4. The small addition is needed because 0.4 as a float gives 2c just below 5; floor
  // would then yield 4 and the step would return 2.5 again, stuck in place.
  const Dbl c = 1.0 / s, n = std::floor(2 * c + 0.00007);
  return Flt(1 / ((n + 1) / 2));
}

Flt PathMeshProps::CellSizeDec(Flt s) {
  // The next half cell per metre below: 2.5 gives 2, and an uneven 2.2 also gives 2. The tolerance
  // stops a value a hair above a half step from being rounded up and landing where it began. The
  // lower bound of 0.5 caps the cell at 2 m and keeps the division away from zero.
  const Dbl c = 1.0 / s, next = Max(std::ceil(2 * (c - 0.000035)) / 2 - 0.5, 0.5);
  return Flt(1 / next);
}

Flt PathMeshProps::RadiusInc(Flt r, Flt s) {
  // Goes to the next whole number of cells: radius 0.45 at cell size 0.25 is 1.8 cells and becomes
  // 2, that is 0.5; the next step gives 0.75. The tolerance lets a multiple that came out slightly
  // low count as whole.
  const Dbl n = std::floor(Dbl(r) / s + 0.000035) + 1;
  return Flt(n * s);
}

Flt PathMeshProps::RadiusDec(Flt r, Flt s) {
  // Goes to the whole number of cells below: both 0.45 and 0.5 at cell size 0.25 give one cell,
  // 0.25. A radius of 0 stays 0 because of the Max.
  const Dbl n = Max(std::ceil(Dbl(r) / s - 0.000035) - 1, 0.0);
  return Flt(n * s);
}

void PathMeshProps::stepCells(Bool inc) {
  const Flt s = World.settings.path.cellSize();
  World.settings.cellSize(inc ? CellSizeInc(s) : CellSizeDec(s));
  PathStepped();
}

void PathMeshProps::stepRadius(Bool inc) {
  const PathSettings& p = World.settings.path;
  World.settings.ctrlRadius(inc ? RadiusInc(p.ctrlRadius(), p.cellSize()) : RadiusDec(p.ctrlRadius(), p.cellSize()));
  PathStepped();
}

// --- the mode ------------------------------------------------------------------------------------
void EditModePath::create() {
  PathResize.create(false);
  PathProps.create();
  PathModeWindow.create();
  World.pathBrushPaints = [] { return EditModePath::stroke; };
}

void EditModePath::visible(Bool on) {
  // The menu entry is checked only when the mode is open and 2D editing is on, not for the mode
  // alone.
  MainMenu.setCommand(Str(u"Path"), on && twoD());
  if (on) {
    PathModeWindow.show();
    if (twoD()) PathProps.hide();
    else PathProps.show();
  } else {
    PathResize.hide();
    PathModeWindow.hide();
    PathProps.hide();
  }
}

namespace {
void PaintArea(Area& a, Ptr paint) { EditModePath::PaintPath2D(a, *static_cast<const EditModePath::Paint*>(paint)); }
} // namespace

void EditModePath::update() {
  WorldEditor& w = World;
  // 1. and 2. The first frame of a stroke starts its undo step.
  const Bool painting = twoD() && w.cursor.onView && (Ms.b(0) || Ms.b(1));
  // stroke still holds the previous frame's state, so this comparison has to come before the
  // assignment below. Dragging off the view ends the stroke, and coming back with the button held
  // starts a new undo step.
  if (painting && !stroke) w.delUndo();
  stroke = painting;
  // 3.
  if (!painting || !w.cursor.isValid) return;
  // 4.
  const Flt d = w.areaSize() / Flt(w.path2DRes()) * Flt(w.pathSelSize);
  const Vec c = w.cursor.position;
  // d is the brush's reach in metres: 128 m areas with 64 cells and a radius of 3 give 6 m. Near a
  // border or corner the range therefore takes in the neighbouring areas too.
  const VecI2 lo = w.worldToAreaPos(c - Vec(d, d, d)), hi = w.worldToAreaPos(c + Vec(d, d, d));
  const RectI v = w.visibleArea();
  const RectI r(Max(lo.x, v.min.x), Max(lo.y, v.min.y), Min(hi.x, v.max.x), Min(hi.y, v.max.y));
  // Nothing visible is in reach; the clipped rectangle is inverted and must not be passed on.
  if (r.min.x > r.max.x || r.min.y > r.max.y) return;
  // 5. and 6.
  Paint p;
  p.cursor = c;
  p.radius = w.pathSelSize;
  p.slope = MainMenu(Str(u"Path/Slope Based"));
  p.left = Ms.b(0);
  p.right = Ms.b(1);
  w.areasFuncCreate(r, PaintArea, &p);
}

// --- painting ------------------------------------------------------------------------------------
Flt EditModePath::SquareNormalY(Flt h00, Flt h10, Flt h01, Flt h11, Flt e, Flt g) {
  // Splits the square along each diagonal in turn and returns the smallest upward component of the
  // four triangles, so the steepest one decides whichever way the square is divided. The heights
  // must be in the same unit as the spacings e and g for the result to mean an angle.
  const Vec p00(0, h00, 0), p10(e, h10, 0), p01(0, h01, g), p11(e, h11, g);
  auto up_y = [](const Vec& a, const Vec& b, const Vec& c) {
    Vec n = Cross(b - a, c - a);
    if (!(n.normalize() > 0)) return 1.0f; // no area: not steep
    // For a unit normal this is the cosine of the slope: 1 when flat, about 0.707 at 45 degrees.
    // Abs makes the triangle's winding irrelevant.
    return Abs(n.y);
  };
  // Both diagonals: 00-11 and 10-01.
  return Min(Min(up_y(p00, p10, p11), up_y(p00, p11, p01)), Min(up_y(p00, p10, p01), up_y(p10, p11, p01)));
}

// Applies one frame's brush to one area, working in that area's own cells, and rebuilds the path
// once after the last cell. An area that is not loaded, or lacks a heightmap in slope mode, is
// left before it is marked changed or given a path.
void EditModePath::PaintPath2D(Area& a, const Paint& paint) {
  // 1.
  if (!a.loaded || !a.data()) return;
  const Heightmap* hm = a.heightmap();
  if (paint.slope && (!hm || !hm->is())) return;
  // 2. and 3.
  a.setChanged(true, null);
  a.path2DCreate();
  Game::AreaPath* path = a.data()->path();
  if (!path) return;
  // 4.
  const Int res = World.path2DRes(), gw = path->res(), gh = path->res();
  const Flt s = World.areaSize();
  // The centre may lie outside this area. With 128 m areas, 64 cells and x = 130, area 0 gets cx =
  // 65 and area 1 gets cx = 1. A radius of 3 then covers cells 62 to 63 in the first and 0 to 4 in
  // the second, together the full seven columns.
  const Int cx = Floor((paint.cursor.x / s - Flt(a.xz().x)) * Flt(res));
  const Int cz = Floor((paint.cursor.z / s - Flt(a.xz().y)) * Flt(res));
  const Int x_lo = Max(cx - paint.radius, 0), x_hi = Min(cx + paint.radius, gw - 1);
  const Int z_lo = Max(cz - paint.radius, 0), z_hi = Min(cz + paint.radius, gh - 1);
  // 5.
  for (Int z = z_lo; z <= z_hi; z++)
    for (Int x = x_lo; x <= x_hi; x++) {
      // Without the slope rule the left button opens cells and the right one closes them; with
      // both held, the left wins.
      if (!paint.slope) {
        path->walkable(x, z, paint.left);
        continue;
      }
      const Int W = hm->resolution(), H = hm->heights.y();
      // The heightmap samples under the cell.
      auto span = [](Int n, Int cells, Int i, Int& i0, Int& i1) {
        // Gives the first and last sample of cell i. With 129 samples and 64 cells, cell 5 spans
        // samples 10 to 12, two squares. With 33 samples, cell 4 starts and ends at 2, so the end
        // is moved to 3 to leave one square to test.
        i0 = (n - 1) * i / cells;
        i1 = (n - 1) * (i + 1) / cells;
        if (i1 == i0) i1 = i0 + 1;
        if (i1 > n - 1) {
          i1 = n - 1;
          if (i0 >= i1) i0 = i1 - 1;
        }
      };
      Int x0, x1, z0, z1;
      span(W, gw, x, x0, x1);
      span(H, gh, z, z0, z1);
      const Flt e = 1.0f / Flt(W - 1), g = 1.0f / Flt(H - 1);
      Bool      steep = false;
      // One steep square makes the whole cell steep, so the search stops at the first. The loops
      // end before x1 and z1 because each square also reads the sample one further on.
      for (Int j = z0; j < z1 && !steep; j++)
        for (Int i = x0; i < x1 && !steep; i++)
          steep = SquareNormalY(hm->height(i, j), hm->height(i + 1, j), hm->height(i, j + 1), hm->height(i + 1, j + 1), e,
                                g) < STEEP;
      // Each button acts on one kind of cell: right closes steep ones, left opens the others, and
      // the rest keep their state. Holding both sorts every cell under the brush in one pass.
      if (steep) {
        if (paint.right) path->walkable(x, z, false);
      } else if (paint.left)
        path->walkable(x, z, true);
    }
  // 6.
  path->build();
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) PathMode PathModeWindow;
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) PathMeshProps PathProps;
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) EditModePath ModePath;
} // namespace MV::Edit
