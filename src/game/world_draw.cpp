// The world manager's part of the renderer's passes: the prepare step of
// every area in view (objects filed into the pass lists, embedded objects,
// grass and the static meshes queued), the shadow areas' objects and
// static content, the overlay pass's patches and the water pass; the
// renderer's area hooks; and the program's world manager.
//
// Section index: passes; prepare; shadow; overlay and water; hooks.
#include "game/world_manager.h"

#include "application/frame_hooks.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/obj_matrix.h"
#include "graphics/scene_hooks.h"
#include "graphics/world_hooks.h"
#include "math/ball.h"
#include "mesh/draw_lists.h"
#include "mesh/water.h"

namespace MV {
namespace Game {
namespace {
constexpr Flt GRASS_RANGE_MIN = 0.0002f;       // grass closer than this is not drawn at all
constexpr Flt GRASS_FADE_FROM = 0.80999994f;   // of the squared range: fading grass starts shrinking
constexpr Flt GRASS_FADE_SCALE = -5.263157f;   // 1 / (GRASS_FADE_FROM - 1): the shrink reaches 0 at the range

// 0..1, and 0 for a NaN, which no shader constant should receive.
Flt Opacity(Flt time) { return time >= 1 ? 1 : time > 0 ? time : 0; }

// The instances of the area's grass objects the density keeps, queued (or
// their shadows) where the frustum `frustum` may see them.
void DrawGrass(Area::Data& d, const FrustumClass& frustum, Bool shadow) {
  if (!(D.grassRange() > GRASS_RANGE_MIN) || !d.grassObjs.elms()) return;
  Bool fully;
  if (!frustum(d.grassBox, fully)) return;
  const Int n = Round(D.grassDensity() * 256);
  const Flt range2 = D.grassRangeSqr();
  const Vec cam = CamMatrix.pos;
  for (Int g = d.grassObjs.elms() - 1; g >= 0; g--) {
    Area::Data::GrassObj& grass = d.grassObjs[g];
    if (!grass.mesh) continue;
    Mesh&      mesh = *grass.mesh;
    const Ball ball(mesh.box);
    MaterialLock = grass.material();
    const Int count = Int(I64(grass.instances.elms()) * n / 256);
    for (Int i = count - 1; i >= 0; i--) {
      const Matrix& m = grass.instances[i].matrix;
      const Flt     d2 = Dist2(m.pos, cam);
      if (!(d2 < range2) || !(fully || frustum(ball * m))) continue;
      if (shadow) {
        mesh.drawShadow(m);
      } else if (grass.fade && d2 > GRASS_FADE_FROM * range2) {
        mesh.drawInstanced(Matrix(m).scaleOrn((d2 / range2 - 1) * GRASS_FADE_SCALE));
      } else {
        mesh.drawInstanced(m);
      }
    }
  }
  MaterialLock = null;
}

// The embedded objects under their own materials, where `frustum` may see them.
void DrawEmbedded(Area::Data& d, const FrustumClass& frustum, Bool shadow) {
  Bool fully;
  if (!d.embedObjs.elms() || !frustum(d.embedBox, fully)) return;
  for (Int i = d.embedObjs.elms() - 1; i >= 0; i--) {
    Area::Data::EmbedObj& e = d.embedObjs[i];
    if (!e.mesh || !(fully || frustum(e.mesh->box, e.matrix))) continue;
    MaterialLock = e.material();
    if (shadow) e.mesh->drawShadow(e.matrix);
    else e.mesh->draw(e.matrix, Vec(0, 0, 0), Vec(0, 0, 0));
  }
  MaterialLock = null;
}

// The area's water areas, last first; nothing for no area or no data.
void DrawWaterAreas(Area* a) {
  if (Area::Data* d = a ? a->data() : null)
    for (Int i = d->water.elms() - 1; i >= 0; i--) d->water[i].draw();
}
} // namespace

// --- passes ---------------------------------------------------------------------------------
void WorldManager::draw() {
  switch (Renderer()) {
    case RM_SHADOW: {
      setShadowAreas();
      for (Int a = 0; a < _shadowAreas.elms(); a++) {
        Area& area = *_shadowAreas[a];
        for (Int i = area._objs.elms() - 1; i >= 0; i--) area._objs[i]->drawShadow();
      }
      const Flt lod = D.lodFactorShadow();
      D.lodFactorShadow(1);
      for (Int a = 0; a < _shadowAreas.elms(); a++) areaDrawShadow(*_shadowAreas[a]);
      D.lodFactorShadow(lod);
    } break;
    case RM_OVERLAY: drawOverlay(); break;
    case RM_PREPARE:
      for (Int a = 0; a < _drawAreas.elms(); a++) areaDrawPrepare(*_drawAreas[a]);
      break;
    case RM_WATER: drawWater(); break;
    default: break;
  }
}

// --- prepare --------------------------------------------------------------------------------
void WorldManager::areaDrawPrepare(Area& area) {
  for (Int i = area._objs.elms() - 1; i >= 0; i--) {
    Obj& o = *area._objs[i];
    if (const UInt mask = o.drawPrepare()) DrawFileObj(o, mask, o.pos()); // the position only when filed
  }
  Area::Data* d = area.data();
  if (!d) return;
  const Flt s = areaSize();
  DrawPrepareArea(*d, Vec((area.xz().x + 0.5f) * s, CamMatrix.pos.y, (area.xz().y + 0.5f) * s));
  Renderer.stencilRef = 128; // the area's static content
  DrawEmbedded(*d, Frustum, false);
  DrawGrass(*d, FrustumGrass, false);
  d->mesh.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0), false);
  Renderer.stencilRef = 0;
}

// --- shadow ---------------------------------------------------------------------------------
void WorldManager::areaDrawShadow(Area& area) {
  Area::Data* d = area.data();
  if (!d) return;
  DrawEmbedded(*d, Frustum, true);
  if (D.grassShadow()) DrawGrass(*d, Frustum, true);
  d->mesh.drawShadow(MatrixIdentity);
  d->customDrawShadow();
}

// --- overlay and water ----------------------------------------------------------------------
void WorldManager::drawOverlay() {
  for (Int a = 0; a < _drawAreas.elms(); a++) {
    Area::Data* d = _drawAreas[a]->data();
    if (!d) continue;
    SetOneMatrix(MatrixIdentity);
    for (Int i = 0; i < d->_meshOverlays.elms(); i++)
      if (Frustum(d->_meshOverlays[i].box)) d->_meshOverlays[i].draw(1);
    for (Int i = 0; i < d->_decals.elms(); i++) d->_decals[i].drawStatic(1);
  }
  SetOneMatrix(MatrixIdentity);
  for (Int i = 0; i < timed_overlays.elms(); i++) {
    const TimedOverlay& t = timed_overlays[i];
    if (Frustum(t.overlay.box)) t.overlay.draw(Opacity(t.time));
  }
  for (Int i = 0; i < timed_decals.elms(); i++) timed_decals[i].decal.drawStatic(Opacity(timed_decals[i].time));
}

void WorldManager::drawWater() {
  switch (Water.mode) {
    case 0:
      for (Int a = 0; a < _drawAreas.elms(); a++) DrawWaterAreas(_drawAreas[a]);
      break;
    case 1:
      // Reflections: no area after the one whose request was taken.
      for (Int a = 0; a < _drawAreas.elms(); a++) {
        if (Renderer.mirrorRequested && Renderer.mirrorPriority >= 0) break;
        DrawWaterAreas(_drawAreas[a]);
      }
      break;
    case 2: DrawWaterAreas(areaActive(worldToAreaPos(CamMatrix.pos))); break;
  }
}

// Outside the ordered rows: constructed after the material and mesh caches
// its patches hold references into, so destroyed before them.
WorldManager World;

// --- hooks ----------------------------------------------------------------------------------
namespace {
// The renderer's choice of areas (once a frame, and for the mirror's and
// each light's view), the camera's step choice and the application's
// shut-down reach the world through these.
[[maybe_unused]] const Bool WorldHooksSet =
    (GraphicsSceneHooks.areasSelect = [] { World.setDrawAreas(); },
     GraphicsSceneHooks.areasMirror = [](Bool begin) { World.areasForView(0, begin, true); },
     GraphicsSceneHooks.areasLight = [](Bool begin) { World.areasForView(1, begin, false); },
     GraphicsWorldHooks.firstFlag = [] { return World.objectsAfterPhysics(); }, AppHooks.worldDel = [] { World.del(); },
     true);
} // namespace
} // namespace Game
} // namespace MV
