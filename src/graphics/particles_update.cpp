// Particles: rebirth at the source, the per-frame simulation (global fade,
// glue to a moving source, damping, growth) and the opacity curves.
#include <cmath>

#include "base/time.h"
#include "graphics/particles.h"
#include "math/random.h"

namespace MV {
namespace {
constexpr Flt GLUE_MIN = 0.000035f, GLUE_FULL = 0.999965f, LIFE_CARRY_MIN = 0.000035f;

// v * m as the math library computes it, forced inline: in the update loop
// the compiler kept that operator out of line, a call per particle.
[[gnu::always_inline]] inline Vec Transformed(const Vec& v, const Matrix& m) {
  return Vec(v.x * m.x.x + v.y * m.y.x + v.z * m.z.x + m.pos.x, v.x * m.x.y + v.y * m.y.y + v.z * m.z.y + m.pos.y,
             v.x * m.x.z + v.y * m.y.z + v.z * m.z.z + m.pos.z);
}

// The birth point by source kind; null objects fall back to the position
// of `matrix`. The skeleton and mesh kinds are born by the animation
// library's hook.
Vec BirthPos(const Particles& p) {
  switch (p.source_type) {
    case PARTICLE_SRC_SHAPE: return Random(p.shape, p.inside_shape) * p.matrix;
    case PARTICLE_SRC_SHAPE_PTR:
      if (p.src_ptr) return Random(*static_cast<const Shape*>(p.src_ptr), p.inside_shape);
      break;
    case PARTICLE_SRC_SHAPES:
      if (p.src_ptr && p.src_elms > 0)
        return Random(static_cast<const Shape*>(p.src_ptr)[Random(UInt(p.src_elms))], p.inside_shape);
      break;
    case PARTICLE_SRC_ORIENTP:
      if (p.src_ptr) return static_cast<const OrientP*>(p.src_ptr)->pos;
      break;
    case PARTICLE_SRC_SKELETON:
    case PARTICLE_SRC_MESH:
    case PARTICLE_SRC_MESH_SKELETON: {
      Vec pos;
      if (ParticleSources.birth && ParticleSources.birth(p, pos)) return pos;
    } break;
    default: break;
  }
  return p.matrix.pos;
}
} // namespace

ParticleSourceHooks ParticleSources;

Particles& Particles::reset(Int i) {
  if (UInt(i) >= UInt(particles.elms())) return *this;
  Particle& q = particles[i];
  if (!reborn) {
    q.life = q.life_max = 0;
    return *this;
  }
  q.pos = BirthPos(*this);
  q.color_index = Byte(Random(UInt(color_table.elms())));
  q.vel = Random(Ball(vel_random, Vec(0, 0, 0)), true) + vel_constant;
  q.ang_vel = RandomF(-ang_vel, ang_vel);
  q.radius = RandomF(0.8f, 1) * radius;
  Flt n = RandomF(0.8f, 1) * life;
  if (q.life_max > LIFE_CARRY_MIN && n != 0) q.life = Frac(q.life - q.life_max, n);
  else q.life = RandomF(n);
  q.life_max = n;
  return *this;
}

Particles& Particles::reset() {
  for (Int i = particles.elms() - 1; i >= 0; i--) reset(i);
  return *this;
}

Particles& Particles::resetFull() {
  life_current = 0;
  Bool keep = reborn;
  reborn = true;
  reset();
  reborn = keep;
  return *this;
}

Matrix Particles::sourceMatrix() {
  switch (source_type) {
    case PARTICLE_SRC_SHAPE: return shape.asMatrix() * matrix;
    case PARTICLE_SRC_SHAPE_PTR:
      if (src_ptr) return static_cast<const Shape*>(src_ptr)->asMatrix();
      break;
    case PARTICLE_SRC_SHAPES:
      if (src_ptr && src_elms > 0) return static_cast<const Shape*>(src_ptr)[Random(UInt(src_elms))].asMatrix();
      break;
    case PARTICLE_SRC_ORIENTP:
      if (src_ptr) return Matrix(*static_cast<const OrientP*>(src_ptr));
      break;
    case PARTICLE_SRC_MESH: return matrix;
    case PARTICLE_SRC_SKELETON:
    case PARTICLE_SRC_MESH_SKELETON: {
      Matrix m;
      if (ParticleSources.matrix && ParticleSources.matrix(*this, m)) return m;
    } break;
    default: break;
  }
  return Matrix(1);
}

Bool Particles::update() {
  if (!is()) return false;
  const Flt dt = Time.d();
  if (life_total > 0) {
    life_current += dt;
    if (life_current >= life_total) {
      _fade = 0;
      return false;
    }
    Flt left = life_total - life_current;
    _fade = fade_in > life_current ? life_current / fade_in : fade_out > left ? left / fade_out : 1;
  } else {
    _fade = 1;
  }

  const Matrix m = sourceMatrix();
  const Bool   glued = glue > GLUE_MIN && (last_matrix.x.x || last_matrix.x.y || last_matrix.x.z);
  const Bool   full = glue >= GLUE_FULL;
  Matrix       t(1);
  if (glued) t = GetTransform(last_matrix, m);
  const Flt a = 1 - 2 * Abs(glue - 0.5f), b = Sat(glue * 2 - 1);

  const Flt damp = std::pow(1 - damping, dt), grow = std::pow(radius_growth, dt);
  const Vec dv = accel * dt;
  // Through a typed pointer: the array's element size is a run-time value,
  // and without strict aliasing every store would make it be read again.
  Particle* const ps = particles.data();
  for (Int i = particles.elms() - 1; i >= 0; i--) {
    Particle& q = ps[i];
    q.life += dt;
    if (q.life > q.life_max) {
      reset(i);
      continue;
    }
    if (glued) {
      if (full) {
        q.pos = Transformed(q.pos, t);
      } else {
        Flt s = 1 - q.life / q.life_max, c = s * s * a + b;
        q.pos += (Transformed(q.pos, t) - q.pos) * c;
      }
    }
    q.vel = q.vel * damp + dv;
    q.pos += q.vel * dt;
    q.radius *= grow;
  }
  last_matrix = m;
  return true;
}

Flt Particles::opacityOf(const Particle& p) const {
  if (p.life_max <= 0) return 0;
  Flt x = p.life / p.life_max;
  switch (opacity_func) {
    case 0: return x < 0.1f ? Sqrt(10 * x) : Sqrt(1 - (x - 0.1f) * 1.1111112f);
    case 1: return std::sin(PI * Sat(x));
    default: return 0;
  }
}

Flt Particles::opacity(Vec* pos) const {
  Flt sum = 0;
  Vec at(0, 0, 0);
  for (Int i = 0; i < particles.elms(); i++) {
    const Particle& p = particles[i];
    Flt o = opacityOf(p);
    sum += o;
    at += p.pos * o;
  }
  if (pos) *pos = sum > 0 ? at / sum : Vec(0, 0, 0);
  return particles.elms() ? sum / particles.elms() : 0;
}
} // namespace MV
