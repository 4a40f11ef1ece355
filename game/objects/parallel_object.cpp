// ParellelObject: drawn only while the parallel world is on.
#include "objects/parallel_object.h"

#include "graphics/frustum.h"
#include "mesh/mesh.h"
#include "player/effects_manager.h"

using namespace MV;

UInt ParellelObject::drawPrepare() {
  if (!GetEffectsManager().parallelWorld) return 0;
  const Matrix m = matrixScaled();
  if (!_mesh || !Frustum(_mesh->box, m)) return 0;
  MaterialLock = _material();
  _mesh->draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
  MaterialLock = null;
  return 1;
}
