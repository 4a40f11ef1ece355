// The texture mapping window: its layout, the tab change, "Apply", the
// right-button drag that places the shape in the views and the shape's
// drawing there.
//
// Section index: globals; window; drag; drawing; hooks.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "edit/asset/mesh_geometry.h"
#include "edit/asset/mesh_tool_windows.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/tool_window_hooks.h"
#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) TexMap TexMapWin;

namespace {
// The GUI takes plain function pointers, so these two forward to the one window and ignore the
// argument.
void MapTabChanged(Ptr) { TexMapWin.tabChanged(); }
void MapApplyPressed(Ptr) { TexMapWin.applyPressed(); }

// The accumulated direction made the axis; a zero one leaves the axis.
void MapTurnAxis(Vec& axis, const Vec& dir) {
  // Works on a copy, so the accumulated direction keeps its length for the next movement. Adding
  // (0.2, 0, 0) to (0, 0, 0.2) gives an axis of about (0.71, 0, 0.71).
  Vec n = dir;
  if (n.normalize() > 0) axis = n;
}
} // namespace

// --- window --------------------------------------------------------------------------------------
TexMap::~TexMap() = default;

void TexMap::create() {
  Window::create(Rect(D.w() - 0.32f, -0.17f, D.w(), 0.17f), u"Texture Mapping");
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  button[2].show();
  // Read after the bar height is set, because the tabs and the button are placed from this size.
  const Vec2 c = clientSize();
  CChar* shapes[3] = {u"Plane", u"Ball", u"Tube"};
  *this += tabs.create(Rect(0.01f, -0.07f, c.x - 0.01f, -0.01f), 0, shapes, 3);
  tabs.layout(TABS_HORIZONTAL);
  tabs.valid(true);
  // Selected before the callback is attached below, so tabChanged does not run during creation.
  tabs.set(PLANE, true);
  tabs.func(MapTabChanged);
  *this += apply.create(Rect(c.x / 2 - 0.11f, -c.y + 0.03f, c.x / 2 + 0.11f, -c.y + 0.085f), u"Apply");
  apply.func(MapApplyPressed);
  plane.set(Vec(0, 0, 0), Vec(0, 0, 1));
  ball.set(0.1f, Vec(0, 0, 0));
  tube.set(0.1f, 0.25f, Vec(0, 0, 0), Vec(0, 1, 0));
  dir.zero();
}

// Plane and tube share `dir`, so it is reloaded from the shape now shown; otherwise a turn would
// go on from the other shape's direction. The ball has no axis and leaves it alone.
void TexMap::tabChanged() {
  switch (tabs()) {
    case PLANE: dir = plane.normal * 0.2f; break;
    // Half the height along the axis is the tube's end: 0.125 from the centre for the initial
    // height of 0.25.
    case TUBE: dir = tube.up * tube.h * 0.5f; break;
    default: break;
  }
}

void TexMap::applyPressed() {
  switch (tabs()) {
    case PLANE: MeshCmd::TexMap(plane); break;
    case BALL: MeshCmd::TexMap(ball); break;
    case TUBE: MeshCmd::TexMap(tube); break;
    default: break;
  }
}

// --- drag ----------------------------------------------------------------------------------------
// Moving the shape changes no element: no undo snapshot.
void TexMap::drag() {
  if (!Ms.b(1)) return;
  const Vec2 d = Ms.d();
  // The mouse movement as a world offset at the active camera's distance, so the view's camera
  // must be set before this is called.
  const Vec  delta = ScreenToPosD(d, Cam.dist);
  const Int  op = ME.curOp;
  // Ctrl turns the shape without changing the operation.
  const Bool turn = op == 2 || Kb.ctrl();
  switch (tabs()) {
    case PLANE:
      // The plane has no size here, so scaling does nothing, even with Ctrl held.
      if (op == 1) break;
      if (turn) {
        dir += delta;
        MapTurnAxis(plane.normal, dir);
      } else {
        plane.pos += delta;
      }
      break;
    case BALL:
      // A ball cannot be turned: Ctrl is ignored, and operations other than move and scale have no
      // effect.
      if (op == 0) ball.pos += delta;
      else if (op == 1) ball.r *= ScaleFactor(d.x + d.y);
      break;
    case TUBE:
      // Tested before `turn`, so Ctrl does not interrupt scaling. Horizontal movement changes the
      // radius and vertical movement the height.
      if (op == 1) {
        tube.r *= ScaleFactor(d.x);
        tube.h *= ScaleFactor(d.y);
      } else if (turn) {
        dir += delta;
        MapTurnAxis(tube.up, dir);
      } else {
        tube.pos += delta;
      }
      break;
    default: break;
  }
}

// --- drawing -------------------------------------------------------------------------------------
void TexMap::drawShape() const {
  // For the plane and the tube, a red dot marks the tip of `dir`, the point that a turning drag
  // moves.
  switch (tabs()) {
    case PLANE:
      plane.drawLocal(CYAN, 0.5f, false, -1);
      (plane.pos + dir).draw(RED, 0.01f);
      break;
    case BALL: ball.draw(CYAN); break;
    case TUBE:
      tube.draw(CYAN);
      (tube.pos + dir).draw(RED, 0.01f);
      break;
    default: break;
  }
}

// --- hooks ---------------------------------------------------------------------------------------
namespace {
void MapDrag() { TexMapWin.drag(); }
} // namespace

void InstallTexMap() {
  InstallToolWindow<TexMapWin>(ModelEditor::TOOL_TEX_MAP);
  MEHooks.texMapDrag = MapDrag;
}
} // namespace MV::Edit
