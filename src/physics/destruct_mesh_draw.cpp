// DestructMesh previews for the model editor: every part moves out from the
// origin by its own box centre and back again, so the cuts can be seen.
#include "base/time.h"
#include "graphics/color.h"
#include "graphics/light_draw.h"
#include "graphics/obj_matrix.h"
#include "math/matrix.h"
#include "math/scalar.h"
#include "physics/destruct_mesh.h"

namespace MV {
namespace {
Flt PulseOut() { return (Sin(Time.time()) + 1) / 2; }

Bool Joined(const DestructMesh& d, Int a, Int b) {
  for (Int i = 0; i < d._joints.elms(); i++) {
    const DestructMesh::Joint& j = d._joints[i];
    if ((j.a == a && j.b == b) || (j.a == b && j.b == a)) return true;
  }
  return false;
}
} // namespace

void DestructMesh::draw(Int highlight) {
  const Flt f = PulseOut();
  const Vec zero(0, 0, 0);
  for (Int i = _parts.elms() - 1; i >= 0; i--) {
    Mesh& mesh = _parts[i].mesh;
    if (i == highlight) SetHighlight(RED);
    else if (Joined(*this, i, highlight)) SetHighlight(BLUE);
    mesh.draw(Matrix(mesh.box.center() * f), zero, zero);
    SetHighlight(TRANSPARENT);
  }
}

void DestructMesh::drawPhys() {
  const Flt f = PulseOut();
  for (Int i = _parts.elms() - 1; i >= 0; i--) {
    SetMatrix(Matrix(_parts[i].mesh.box.center() * f));
    _parts[i].phys.draw(WHITE);
  }
}
} // namespace MV
