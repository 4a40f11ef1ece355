// Shape editing by mouse (see edit_shape.h).
//
// Section index: move; scale; rotate; entry points.
#include "edit/asset/edit_shape.h"

#include "application/keyboard.h"
#include "edit/asset/model_editor.h"
#include "graphics/camera.h"
#include "math/scalar.h"
#include "math/shape.h"

namespace MV::Edit {
namespace {
// --- move ----------------------------------------------------------------------------------------
void Move(Shape& s, const Vec2& d, Bool ctrl, Bool shift) {
  const Vec w = ScreenToPosDM(d, Cam.dist); // the world movement under the mouse
  if ((ctrl || shift) && s.type == SHAPE_CAPSULE) {
    Capsule&  c = s.capsule;
    const Vec bottom = c.pointD(), top = c.pointU();
    if (ctrl) c.set(c.r, bottom + w, top);
    else c.set(c.r, bottom, top + w);
    return;
  }
  if ((ctrl || shift) && s.type == SHAPE_EDGE) {
    s.edge.p[ctrl ? 0 : 1] += w;
    return;
  }
  s += w;
}

// --- scale ---------------------------------------------------------------------------------------
void Scale(Shape& s, const Vec2& d, Bool ctrl, Bool shift) {
  const Flt k = shift ? 0.25f : 1, dx = d.x * k, dy = d.y * k;
  if (!ctrl) {
    const Flt f = ScaleFactor(dx + dy);
    const Vec pos = s.pos();
    s -= pos;
    s *= f;
    s += pos;
    return;
  }
  // Dragging right scales along the world axes that point right on screen.
  const Matrix& cam = Cam.matrix;
  const Vec     f(ScaleFactor(Abs(cam.x.x) * dx + Abs(cam.y.x) * dy),
                  ScaleFactor(Abs(cam.x.y) * dx + Abs(cam.y.y) * dy),
                  ScaleFactor(Abs(cam.x.z) * dx + Abs(cam.y.z) * dy));
  const Flt fx = ScaleFactor(dx), fy = ScaleFactor(dy);
  switch (s.type) {
    case SHAPE_BOX: {
      const Vec c = s.box.center();
      s.box -= c;
      s.box *= f;
      s.box += c;
    } break;
    case SHAPE_OBOX:
      s.obox.box.min *= f;
      s.obox.box.max *= f;
      break;
    case SHAPE_CAPSULE: s.capsule.r *= fx, s.capsule.h *= fy; break;
    case SHAPE_TUBE: s.tube.r *= fx, s.tube.h *= fy; break;
    case SHAPE_BALL: s.ball.r *= fx; break;
    case SHAPE_CONE: s.cone.r_low *= fx; break;
    case SHAPE_TORUS: s.torus.r *= fx; break;
    case SHAPE_PYRAMID: s.pyramid.scale *= fx; break;
    default: break;
  }
}

// --- rotate --------------------------------------------------------------------------------------
void Rotate(Shape& s, const Vec2& d, Bool shift) {
  if (s.type == SHAPE_BOX) return; // axis-aligned: it has no orientation to turn
  const Flt angle = -(d.x + d.y) * (shift ? 0.25f : 1);
  const Vec pos = s.pos();
  Matrix    m;
  m.setPos(-pos).rotate(Cam.matrix.z, angle).move(pos);
  s *= m;
}
} // namespace

// --- entry points --------------------------------------------------------------------------------
Bool EditShape(Shape& shape, const Vec2& d, Int op, Bool ctrl, Bool shift) {
  if (op < 0 || op > 2) return false;
  // Still mice leave the shape bit for bit as it was: rebuilding a capsule
  // from its caps or moving a shape there and back would round it.
  if (d.x == 0 && d.y == 0) return true;
  switch (op) {
    case 0: Move(shape, d, ctrl, shift); return true;
    case 1: Scale(shape, d, ctrl, shift); return true;
    case 2: Rotate(shape, d, shift); return true;
    default: return false;
  }
}

Bool ModelEditor::editShape(Shape& shape, const Vec2& d) { return EditShape(shape, d, op(), Kb.ctrl(), Kb.shift()); }
} // namespace MV::Edit
