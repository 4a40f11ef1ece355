// Drawing one world view: the render passes of the loaded areas and the
// objects (and the water's, global_draw.cpp), then the overlays over the
// frame - object boxes, balls and bodies, the walkability cells, waypoints
// and water outlines, the world axes at a constant screen size, the cursor
// dot, the selection axes, the object points and the selection rectangle.
//
// Section index: flags; objects in the passes; render callback; overlays;
// view draw.
#include "application/mouse.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/main_menu.h"
#include "edit/world/obj_class.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/light_draw.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/edge.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

namespace MV::Edit {
// --- flags ---------------------------------------------------------------------------------------
Bool WorldEditor::BoxShown(Bool selected_or_lit, Bool box, Bool box_not_selected, Int mode) {
  const Bool boxed = box && (mode == 1 || box_not_selected);
  return selected_or_lit ? boxed : box_not_selected;
}

Flt WorldEditor::AxesLength(Bool perspective, Flt cam_dist, Flt ortho_size) {
  return perspective ? 0.05f * cam_dist : 0.065f * ortho_size;
}

namespace {
Bool ShowBox, ShowBoxNotSel, ShowPhys; // read once per view

// --- objects in the passes -----------------------------------------------------------------------
void ObjShadow(Obj& o) {
  if (!o.visible) return;
  if (o.cls) return o.cls->drawShadow();
  Mesh* m = o.mesh();
  if (!m || !m->is()) return;
  const Matrix mf = o.matrixFinal();
  if (o.access() == Game::OBJ_ACCESS_GRASS &&
      (!D.grassShadow() || Dist(mf.pos, CamMatrix.pos) > D.grassRange()))
    return;
  if (Frustum(m->box, mf)) m->drawShadow(mf);
}

void ObjPrepare(Obj& o) {
  if (!o.visible) return;
  if (o.cls) {
    // The companion's flags file it in the later passes' lists.
    const UInt f = o.cls->drawPrepare();
    if (Renderer.lightGather) return;
    if (f & 0x200) DrawAddEditBlend(DRAW_BLEND_EDIT, o.cls, CamMatrix.pos); // distance 0
    if (f & 0x4000) EditPaletteList.New() = o.cls;
    if (f & 0x8000) EditPalette1List.New() = o.cls;
    if (f & 0x20) EditOverlayList.New() = o.cls;
    return;
  }
  Mesh* m = o.mesh();
  if (!m || !m->is()) return;
  const Matrix mf = o.matrixFinal();
  if (!Frustum(m->box, mf)) return;
  Material* const locked = MaterialLock;
  if (o.material()) MaterialLock = o.material()();
  SetHighlight(Color(o.highlightColor.x, o.highlightColor.y, o.highlightColor.z, o.highlightColor.w));
  if (o.access() == Game::OBJ_ACCESS_GRASS) {
    if (Dist(mf.pos, CamMatrix.pos) <= D.grassRange()) m->drawInstanced(mf);
  } else {
    if (o.access() == Game::OBJ_ACCESS_EMBED) Renderer.stencilRef = 0x80;
    m->draw(mf, Vec(0, 0, 0), Vec(0, 0, 0));
    Renderer.stencilRef = 0;
  }
  SetHighlight(Color(0, 0, 0, 0));
  MaterialLock = locked;
}

void AreaShadow(Area& a, Ptr) {
  if (!a.loaded) return;
  if (a.data()) a.data()->customDrawShadow();
  if (a.heightmap()) a.heightmap()->drawShadow(a.xz());
}

// The area's centre at the camera's height: blend entries sort along the
// view direction from there.
Vec AreaCenter(const VecI2& xz) {
  const Flt s = World.areaSize();
  return Vec((Flt(xz.x) + 0.5f) * s, CamMatrix.pos.y, (Flt(xz.y) + 0.5f) * s);
}

void AreaPrepare(Area& a, Ptr) {
  if (!a.loaded) return;
  if (a.data() && (a.data()->customDrawPrepare() & 0x200) && !Renderer.lightGather)
    DrawAddEditBlend(DRAW_BLEND_EDIT_2, a.data(), AreaCenter(a.xz()));
  if (a.heightmap()) a.heightmap()->draw(a.xz());
  // The terrain cursor is drawn over the heightmap in the blend pass.
  if (World.cursorTech && !Renderer.lightGather) a.scheduleDraw(AreaCenter(a.xz()));
}

// The editor's own sun while the environment options ask for it (Front:
// along the camera, Diagonal: from its upper left).
void EditorSun() {
  EnvironmentOptions* e = World.environmentOptions();
  if (!e || !e->use[EnvironmentOptions::SUN]()) return;
  const Int mode = e->sunMode();
  if (mode != 0 && mode != 1) return;
  const Matrix& c = CamMatrix; // the active camera's
  Vec           dir = mode == 0 ? c.z : c.x + c.y - c.z;
  if (!dir.normalize()) return;
  LightDir(dir, Vec(1, 1, 1) - D.ambientColor(), 0, 0, 0).add(false, null);
}

// The horizontal plane at the level as a grid of lines, `cell` apart,
// as far as the view reaches around the camera.
void DrawGridPlane(const Color& color, Flt cell, Flt level) {
  if (!(cell > 0)) return;
  const Flt reach = Max(D.viewRange(), cell);
  Flt       step = cell;
  while (2 * reach / step > 512) step *= 2; // a distant camera sees no finer lines
  const Vec2 c(CamMatrix.pos.x, CamMatrix.pos.z);
  const Flt  x0 = Flt(Floor((c.x - reach) / step)) * step, x1 = c.x + reach;
  const Flt  z0 = Flt(Floor((c.y - reach) / step)) * step, z1 = c.y + reach;
  for (Flt x = x0; x <= x1; x += step) Edge(Vec(x, level, z0), Vec(x, level, z1)).draw(color);
  for (Flt z = z0; z <= z1; z += step) Edge(Vec(x0, level, z), Vec(x1, level, z)).draw(color);
}

// --- overlays ------------------------------------------------------------------------------------
void ObjOverlay(Obj& o) {
  if (!o.visible) return;
  const Matrix mf = o.matrixFinal();
  Mesh*        m = o.mesh();
  const Bool   has_mesh = m && m->is();
  SetMatrix(mf);
  if (ShowPhys && o.phys() && o.phys()->parts.elms()) o.phys()->draw(o.lineColor);
  else if (!has_mesh && !o.cls) {
    if (o.phys()) o.phys()->draw(o.lineColor);
    else if (Frustum(Ball(0.5f, mf.pos))) Ball(0.5f, Vec(0, 0, 0)).draw(o.lineColor);
  }
  if (WorldEditor::BoxShown(o.selected || o.lit(), ShowBox, ShowBoxNotSel, World.mode()))
    (has_mesh ? m->box : Box(Vec(-0.5f), Vec(0.5f))).draw(o.lineColor);
  SetMatrix(MatrixIdentity);
}

void ObjPoints(Bool centers, Flt r) {
  for (Int i = 0; i < World.objs.elms(); i++) {
    Obj& o = World.objs[i];
    if (!o.visible) continue;
    const Vec p = centers ? o.centerFinal() : o.pos();
    p.draw(&o == World.objLit ? CYAN : o.selected ? YELLOW : WHITE, r);
  }
}
} // namespace

// --- render callback -----------------------------------------------------------------------------
void WorldEditor::renderCallback() {
  const Bool objects = MainMenuTicked(u"WE View/Objects");
  switch (Renderer()) {
    case RM_SHADOW: {
      const Flt lod = D.lodFactorShadow();
      D.lodFactorShadow(1);
      areasFunc(visibleRect, AreaShadow);
      D.lodFactorShadow(lod);
      if (objects)
        for (Int i = 0; i < objs.elms(); i++) ObjShadow(objs[i]);
    } break;
    case RM_PREPARE:
      areasFunc(visibleRect, AreaPrepare);
      if (objects)
        for (Int i = 0; i < objs.elms(); i++) ObjPrepare(objs[i]);
      EditorSun();
      break;
    case RM_BLEND:
      if (MainMenuTicked(u"WE view/grid")) drawGridPlane(Color(255, 255, 255, 24), areaSize());
      break;
    case RM_WATER: drawWater(); break;
    default: break;
  }
}

void WorldEditor::drawGridPlane(const Color& color, Flt cell) const {
  SetMatrix(MatrixIdentity);
  const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_BLEND_DEC);
  const Bool       write = D.depthWriteOn;
  DisplayState::depthWrite(false);
  DrawGridPlane(color, cell, gridLevel);
  // The visible rectangle's square at the grid plane level.
  const Flt s = areaSize();
  const Vec a(Flt(visibleRect.min.x) * s, gridLevel, Flt(visibleRect.min.y) * s),
      b(Flt(visibleRect.max.x + 1) * s, gridLevel, Flt(visibleRect.max.y + 1) * s);
  DisplayDraw::quad(Color(255, 255, 255, 48), a, Vec(b.x, a.y, a.z), b, Vec(a.x, a.y, b.z));
  DisplayState::depthWrite(write);
  DisplayState::alpha(alpha);
}

// --- view draw -----------------------------------------------------------------------------------
void WorldEditor::drawView(Viewport& v) {
  // 1.
  ShowBoxNotSel = MainMenuTicked(u"WE View/Box of not selected");
  ShowBox = MainMenuTicked(u"WE View/Box") && (_mode == 1 || ShowBoxNotSel);
  ShowPhys = MainMenuTicked(u"WE View/Physical Bodies");
  // 2. The shadows reach as far along the view as the visible areas' ground corners.
  static_cast<Viewport4::View&>(v).setViewportCamera();
  const Flt shadow_frac = D.shadowFrac();
  {
    const Flt s = areaSize();
    const Flt xs[2] = {Flt(visibleRect.min.x) * s, Flt(visibleRect.max.x + 1) * s};
    const Flt zs[2] = {Flt(visibleRect.min.y) * s, Flt(visibleRect.max.y + 1) * s};
    Flt       far = 0;
    for (Flt x : xs)
      for (Flt z : zs) far = Max(far, Dot(Vec(x, 0, z) - CamMatrix.pos, CamMatrix.z));
    if (D.viewRange() > 0) D.shadowFrac(far / D.viewRange() * 1.05f);
  }
  // 3.
  Renderer.wire = MainMenuTicked(u"WE view/Wireframe");
  Renderer([] { World.renderCallback(); });
  Renderer.wire = false;
  if (Renderer.rebuildDepthNeededForDebugDrawing()) Renderer.rebuildDepth();
  // 4.
  const Bool objects = MainMenuTicked(u"WE View/Objects");
  if (objects)
    for (Int i = 0; i < objs.elms(); i++) ObjOverlay(objs[i]);
  // 5. The path mode's walkability cells.
  drawPathCells();
  // 6. The waypoints, the water outlines, the world axes, the cursor dot,
  // the selection axes, the points.
  SetMatrix(MatrixIdentity);
  drawWaypoints();
  drawWaterOutlines();
  const Bool persp = CurrentViewport.perspective();
  const Flt  len = AxesLength(persp, Cam.dist, CurrentViewport.fov_tan.y);
  DrawArrow(Color(255, 0, 0, 128), Vec(0, 0, 0), Vec(len, 0, 0), 0.1f, 0.1f);
  DrawArrow(Color(0, 255, 0, 128), Vec(0, 0, 0), Vec(0, len, 0), 0.1f, 0.1f);
  DrawArrow(Color(0, 0, 255, 128), Vec(0, 0, 0), Vec(0, 0, len), 0.1f, 0.1f);
  // The area square: the areas heightmap Insert and Delete reach.
  if (_mode == 0 && cursor.isValid && !hmToolActive()) {
    const Flt s = areaSize(), r = Flt(hmSelSize);
    const Flt x0 = (Flt(cursor.areaPos.x) - r) * s, z0 = (Flt(cursor.areaPos.y) - r) * s, w = (2 * r + 1) * s;
    DisplayDraw::quad(Color(255, 255, 255, 128), Vec(x0, gridLevel, z0), Vec(x0 + w, gridLevel, z0),
                      Vec(x0 + w, gridLevel, z0 + w), Vec(x0, gridLevel, z0 + w));
  }
  if (cursor.isValid && _mode != 0) cursor.position.draw(Color(255, 255, 255, 112), 0.007f);
  if (_mode == 1 && objects)
    for (Int i = 0; i < objSel.elms(); i++) {
      Obj& o = *objSel[i];
      if (ObjPos.visible()) o.matrix.draw(RED, GREEN, BLUE);
      if (transformTabs() < 0) {
        o.matrixFinal().draw(RED, GREEN, BLUE);
        continue;
      }
      Matrix m = o.matrix;
      m.pos += ObjPos.offset;
      m.draw(RED, GREEN, BLUE);
      if (objAxis >= 1 && objAxis <= 3) {
        const Vec axis = objAxis == 1 ? m.x : objAxis == 2 ? m.y : m.z;
        DrawArrow2(objAxis == 1 ? RED : objAxis == 2 ? GREEN : BLUE, m.pos, m.pos + axis, 0.005f, 0.1f, 0.1f);
      }
    }
  if (MainMenuTicked(u"WE View/Object Matrix Points")) ObjPoints(false, 0.005f);
  if (MainMenuTicked(u"WE View/Object Center Points")) ObjPoints(true, 0.005f);
  if (objListObj) objListObj->pos().draw(CYAN, 0.01f);
  // The selection rectangle, in the view under the mouse.
  if (objRectOn && v4.lit() == &v) {
    Vec2 start;
    if (PosToScreen(objRectWorld, start)) {
      Rect r(start);
      r.includeX(Ms.pos().x).includeY(Ms.pos().y);
      DisplayDraw::rectL(CYAN, r);
    }
  }
  D.shadowFrac(shadow_frac);
}
} // namespace MV::Edit
