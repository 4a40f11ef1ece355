// DrawLaser builds each ring from a frame that travels along the path: its
// perpendicular axis is carried over from the previous point (projected
// onto the plane of the new direction), so the tube does not twist.
#include "graphics/laser.h"

#include <cmath>

#include "base/global_order.h"
#include "base/time.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "math/ball.h"
#include "math/matrix.h"
#include "math/plane.h"
#include "math/random.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::LASER_TABLES)
const Vec2 LaserCrossSection[3] = {
    Vec2(1, 0),
    Vec2(std::cos(2.0943951f), std::sin(2.0943951f)),
    Vec2(std::cos(4.1887902f), std::sin(4.1887902f)),
};

namespace {
struct Ring {
  Vec pos[3], nrm[3];
};

// The ring of a frame: the cross section mapped by its x and y axes.
void MakeRing(Ring& r, const Matrix& f, Flt radius) {
  for (Int k = 0; k < 3; k++) {
    const Vec2& c = LaserCrossSection[k];
    r.nrm[k] = f.x * c.x + f.y * c.y;
    r.pos[k] = f.pos + r.nrm[k] * radius;
  }
}

void Collapse(Ring& r, const Vec& at, const Vec& nrm) {
  for (Int k = 0; k < 3; k++) r.pos[k] = at, r.nrm[k] = nrm;
}

// Every normal bent by `d` (backwards at the start, forwards at the end).
void Bend(Ring& r, const Vec& d) {
  for (Vec& n : r.nrm) n = !(n + d);
}

void Put(Vtx3DFlat& v, const Vec& pos, const Vec&) { v.pos = pos; }
void Put(Vtx3DPosNrm& v, const Vec& pos, const Vec& nrm) { v.pos = pos, v.nrm = nrm; }

// The three quads between two rings, two triangles each, facing outwards.
template <typename V> void Segment(const Ring& a, const Ring& b) {
  V* v = static_cast<V*>(VI.addVtx(18));
  if (!v) return;
  for (Int k = 0; k < 3; k++) {
    const Int n = (k + 1) % 3;
    Put(v[0], a.pos[k], a.nrm[k]);
    Put(v[1], a.pos[n], a.nrm[n]);
    Put(v[2], b.pos[k], b.nrm[k]);
    Put(v[3], a.pos[n], a.nrm[n]);
    Put(v[4], b.pos[n], b.nrm[n]);
    Put(v[5], b.pos[k], b.nrm[k]);
    v += 6;
  }
}

// One triangle closing a ring; `forward` faces the way the path runs.
template <typename V> void Cap(const Ring& r, Bool forward) {
  V* v = static_cast<V*>(VI.addVtx(3));
  if (!v) return;
  const Int o[3] = {0, forward ? 1 : 2, forward ? 2 : 1};
  for (Int k = 0; k < 3; k++) Put(v[k], r.pos[o[k]], r.nrm[o[k]]);
}

// The unit direction from a to b, or `keep` when they coincide.
Vec Direction(const Vec& a, const Vec& b, const Vec& keep) {
  Vec d = b - a;
  return d.normalize() > 0 ? d : keep;
}

template <typename V> void DrawTube(Flt radius, Bool sharp, const Vec* p, Int n) {
  const Bool closed = Equal(p[0], p[n - 1]);
  // The first direction: toward the first point apart from p[0] (along z when all coincide).
  Vec first_dir(0, 0, 1);
  for (Int i = 1; i < n; i++) {
    Vec d = p[i] - p[0];
    if (d.normalize() > 0) {
      first_dir = d;
      break;
    }
  }
  Matrix frame;
  frame.setPosDir(p[0], first_dir);
  const Matrix3 first_orn = frame;
  const Bool    pointed = sharp && n > 2;
  Ring          prev, cur;
  MakeRing(prev, frame, radius);
  if (pointed) Collapse(prev, p[0], -frame.z);
  else if (!closed) {
    Bend(prev, -frame.z);
    Cap<V>(prev, false);
  }
  for (Int i = 1; i < n; i++) {
    if (i < n - 1) {
      const Vec d = Direction(p[i], p[i + 1], frame.z);
      Vec       perp = PointOnPlane(frame.y, d);
      if (perp.normalize() <= 0) perp = PerpN(d);
      frame.z = d;
      frame.y = perp;
      frame.x = Cross(perp, d);
    } else if (closed) {
      frame.orn() = first_orn;
    }
    frame.pos = p[i];
    MakeRing(cur, frame, radius);
    if (i == n - 1) {
      if (pointed) Collapse(cur, p[i], frame.z);
      else if (!closed) Bend(cur, frame.z);
    }
    Segment<V>(prev, cur);
    prev = cur;
  }
  if (!pointed && !closed) Cap<V>(prev, true);
}
} // namespace

void DrawLaser(const Color& color, const Color& color_add, Flt power, Flt radius, Bool sharp, const Vec* point,
               Int points) {
  RendererClass& r = Renderer;
  if (!point || points < 2 || r.lightGather) return;
  const Bool ambient = r() == RM_AMBIENT;
  const Bool normals = (color.r != color_add.r || color.g != color_add.g || color.b != color_add.b ||
                        color.a != color_add.a) &&
                       power > 0.0002f && !ambient;
  if (ambient) {
    VI.shader(null);
    VI.color(Color(255, 255, 255, 0));
    VtxIndBuf::SetColorAdd(Color(255, 255, 255, 0));
  } else {
    VI.shader(normals ? MainShader.LaserN : MainShader.Laser);
    VI.color(color);
    VtxIndBuf::SetColorAdd(color_add);
    if (MainShader.Step) MainShader.Step->set(power);
    if (color.a || color_add.a) r.hasGlow = true;
  }
  VI.cull(true);
  if (normals) {
    VI.setType(VI_3D_POS_NRM);
    DrawTube<Vtx3DPosNrm>(radius, sharp, point, points);
  } else {
    VI.setType(VI_3D_FLAT);
    DrawTube<Vtx3DFlat>(radius, sharp, point, points);
  }
  VI.end();
}

// --- electricity ---------------------------------------------------------------------------------------------------
void ElectricityFx::update() {
  timer -= Time.d();
  if (timer > 0) return;
  timer += interval;
  if (timer <= 0) timer = interval;
  generated.clear();
  const Int n = points.elms();
  if (n < 2) return;
  generated.New() = points[0];
  Vec cursor = points[0];
  if (segment > 0)
    for (Int i = 1; i < n; i++) {
      const Vec& target = points[i];
      const Bool last = i == n - 1;
      for (;;) {
        const Flt dist = Dist(cursor, target);
        if (!(dist > segment) || (last && dist < 1.5f * segment)) break;
        cursor += (target - cursor) * (segment / dist);
        generated.New() = cursor + Random(Ball(jitter, Vec(0, 0, 0)), true);
      }
    }
  generated.New() = points[n - 1];
}

void ElectricityFx::draw() const {
  DrawLaser(color, color_add, power, radius, false, generated.data(), generated.elms());
}
} // namespace MV
