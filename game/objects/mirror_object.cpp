// MirrorObject: the mirror image on the first part, the range check, the
// reflected camera with its fields of view, the draw and the record.
//
// Index: creation · update · drawing · save and load
#include "objects/mirror_object.h"

#include <cmath>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "game/param.h"
#include "graphics/frustum.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"

using namespace MV;

// --- creation ---

// The first texture of the first part's material becomes the controller's
// mirror image (a mesh without parts or material has nothing to show it).
void MirrorObject::showMirrorImage() {
  if (!_mesh || !_mesh->parts.elms()) return;
  Material* m = _mesh->parts[0].material(0)();
  if (!m) return;
  m->base_0 = ImagePtr(&GetCameraControl().cubeMap);
  m->validate();
}

void MirrorObject::create(Game::ObjParams& p) {
  Game::Static::create(p);
  showMirrorImage();
  if (const Param* v = p.findParam("renderDist")) renderDist = v->asFlt();
}

// --- update ---

Bool MirrorObject::update() {
  checkTimer += Time.d();
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    near = GetGameGlobals().nearPlayerWithin(pos(), false, renderDist);
  }
  return true;
}

// --- drawing ---

UInt MirrorObject::drawPrepare() {
  const Matrix scaled = matrixScaled();
  if (near && _mesh && Frustum(_mesh->box, scaled)) {
    CameraControl& cc = GetCameraControl();
    cc.cubeRequest = true;
    // The look-at distance of the mirror camera as the last frame left it.
    const Flt d = Dist(cc.cubeCam.at, cc.cubeCam.matrix.pos);
    const Vec eye = Mirror(cc.viewCam.matrix.pos, pos(), _matrix.z) - scaled.z;
    cc.cubeCam.setFromAt(eye, pos(), 0);
    // The fields of view over the body's extent; a zero distance would
    // make them undefined, so the last ones stay until it is known.
    Box body;
    if (d > 0 && std::isfinite(d) && _phys && _phys->getBox(body)) {
      const Vec size = body.size() * _scale;
      cc.cubeFovX = 2 * std::tan(size.x * 0.5f / d);
      cc.cubeFovY = 2 * std::tan(size.y * 0.5f / d);
      cc.cubeNear = d;
    }
  }
  if (renderDist >= SELF_DRAW_BELOW) return 0;
  if (_mesh) {
    MaterialLock = _material();
    _mesh->draw(scaled, Vec(0, 0, 0), Vec(0, 0, 0), false);
    MaterialLock = null;
  }
  return 1;
}

// --- save and load ---

Bool MirrorObject::save(File& f) {
  if (!Game::Static::save(f)) return false;
  f.putFlt(renderDist);
  return f.writeOK();
}

Bool MirrorObject::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Flt dist;
  if (!f.get(&dist, 4)) return false;
  renderDist = dist;
  showMirrorImage();
  return true;
}
