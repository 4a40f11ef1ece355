// Index:
//   copies          create, del
//   setters         type ... align, base
//   the base chain  updateBase, updateBaseAll, baseChainHas, findParam, getParam, hasBase
//   comparing       operator==
//   placement       matrixFinal, centerFinal
//   the cache       _Objs, Objs
#include "game/obj_params.h"

#include <cmath>

#include "application/frame_hooks.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "math/ball.h"
#include "math/box.h"
#include "mesh/mesh.h"

namespace MV::Game {
// --- copies ----------------------------------------------------------------------------------------
// Every member is taken from src, the two lists to src's counts: what is
// left is what del and appending each parameter and sub-object would leave.
ObjParams& ObjParams::create(const ObjParams& src) { return *this = src; }

ObjParams& ObjParams::del() {
  matrix = MatrixIdentity;
  params.del();
  subObjects.del();
  overrideFlags = 0;
  _align = ALIGN_DEFAULT;
  _access = OBJ_ACCESS_DYNAMIC;
  _path = OBJ_PATH_CREATE;
  _type.clear();
  _base.clear();
  _mesh.clear();
  _material.clear();
  _phys.clear();
  return *this;
}

// --- setters ---------------------------------------------------------------------------------------
// Sets the bit and lets `set` store the value, or clears the bit and takes
// the member from the base.
template <typename Set> static void Override(ObjParams& o, Bool on, Byte bit, Set set) {
  if (on) {
    o.overrideFlags |= bit;
    set();
  } else {
    o.overrideFlags &= Byte(~bit);
    o.updateBase();
  }
}

ObjParams& ObjParams::type(Bool on, const Str8& type) {
  Override(*this, on, OVR_TYPE, [&] { _type = type; });
  return *this;
}
ObjParams& ObjParams::access(Bool on, OBJ_ACCESS access) {
  Override(*this, on, OVR_ACCESS, [&] { _access = access; });
  return *this;
}
ObjParams& ObjParams::path(Bool on, OBJ_PATH path) {
  Override(*this, on, OVR_PATH, [&] { _path = path; });
  return *this;
}
ObjParams& ObjParams::mesh(Bool on, const MeshPtr& mesh) {
  Override(*this, on, OVR_MESH, [&] { _mesh = mesh; });
  return *this;
}
ObjParams& ObjParams::material(Bool on, const MaterialPtr& material) {
  Override(*this, on, OVR_MATERIAL, [&] { _material = material; });
  return *this;
}
ObjParams& ObjParams::phys(Bool on, const PhysBodyPtr& phys) {
  Override(*this, on, OVR_PHYS, [&] { _phys = phys; });
  return *this;
}
ObjParams& ObjParams::scale(Bool on, const Vec& scale) {
  Override(*this, on, OVR_SCALE, [&] { matrix.normalize(scale); });
  return *this;
}
ObjParams& ObjParams::align(Bool on, ALIGN_TYPE x, ALIGN_TYPE y, ALIGN_TYPE z) {
  Override(*this, on, OVR_ALIGN, [&] { _align = Byte((x & 3) | (y & 3) << 2 | (z & 3) << 4); });
  return *this;
}

Bool ObjParams::base(const ObjParamsPtr& base) {
  if (base && base->baseChainHas(this)) return false;
  _base = base;
  updateBase();
  return true;
}

// --- the base chain ---------------------------------------------------------------------------------
namespace {
// Gives an axis its length, scaled in double precision: a float scaling of
// a tiny axis (its squares below float's normal range) misses the length by
// parts in a million. An axis already that long (to within the rounding of
// its floats) keeps its bits, so that every load of a saved template leaves
// the matrix the first load made: what the game derives from the scale (a
// light's house floor) comes back the same. An exactly zero axis stays.
void AxisLength(Vec& v, Flt length) {
  const Dbl q = Dbl(v.x) * v.x + Dbl(v.y) * v.y + Dbl(v.z) * v.z;
  if (q == 0) return;
  const Dbl l = std::sqrt(q);
  if (std::abs(l - length) <= length * 1e-6) return;
  const Dbl r = length / l;
  v.set(Flt(v.x * r), Flt(v.y * r), Flt(v.z * r));
}
} // namespace

ObjParams& ObjParams::updateBase() {
  const ObjParams* b = _base();
  if (!(overrideFlags & OVR_TYPE)) _type = b ? b->_type : Str();
  if (!(overrideFlags & OVR_MESH)) _mesh = b ? b->_mesh : MeshPtr();
  if (!(overrideFlags & OVR_MATERIAL)) _material = b ? b->_material : MaterialPtr();
  if (!(overrideFlags & OVR_PHYS)) _phys = b ? b->_phys : PhysBodyPtr();
  if (!(overrideFlags & OVR_ALIGN)) _align = b ? b->_align : ALIGN_DEFAULT;
  if (!(overrideFlags & OVR_ACCESS)) _access = b ? b->_access : OBJ_ACCESS_DYNAMIC;
  if (!(overrideFlags & OVR_PATH)) _path = b ? b->_path : OBJ_PATH_CREATE;
  if (!(overrideFlags & OVR_SCALE)) {
    AxisLength(matrix.x, b ? b->matrix.x.length() : 1);
    AxisLength(matrix.y, b ? b->matrix.y.length() : 1);
    AxisLength(matrix.z, b ? b->matrix.z.length() : 1);
  }
  return *this;
}

ObjParams& ObjParams::updateBaseAll() {
  for (Int i = subObjects.elms() - 1; i >= 0; i--) subObjects[i].updateBase().updateBaseAll();
  return *this;
}

// Whether t is this template or one down its chain (the walk stops at
// BASE_DEPTH_MAX).
Bool ObjParams::baseChainHas(const ObjParams* t) const {
  const ObjParams* o = this;
  for (Int depth = 0; o && depth < BASE_DEPTH_MAX; depth++, o = o->_base())
    if (o == t) return true;
  return false;
}

ObjParams& ObjParams::sortParams() {
  params.sort([](const Param& a, const Param& b) { return Compare(a, b); });
  return *this;
}

Param* ObjParams::findParam(const Str& name) const {
  const ObjParams* o = this;
  for (Int depth = 0; o && depth < BASE_DEPTH_MAX; depth++, o = o->_base()) {
    Int i;
    if (o->params.binarySearch(name, i, +[](const Param& p, const Str& n) { return Compare(p.name(), n()); }))
      return &o->params[i];
  }
  return null;
}

Param& ObjParams::getParam(const Str& name) const {
  if (Param* p = findParam(name)) return *p;
  Exit(S + "Parameter \"" + name + "\" not found in Object.");
}

Bool ObjParams::hasBase(const Str& name) const {
  Str wanted = DataName(name);
  const ObjParams* o = _base();
  for (Int depth = 0; o && depth < BASE_DEPTH_MAX; depth++, o = o->_base())
    if (!ComparePath(_Objs.name(o), wanted())) return true;
  return false;
}

// --- comparing ------------------------------------------------------------------------------------
Bool ObjParams::operator==(const ObjParams& o) const {
  if (Compare(_type(), o._type()) || overrideFlags != o.overrideFlags || _align != o._align || _access != o._access ||
      _path != o._path)
    return false;
  if (_base() != o._base() || _mesh() != o._mesh() || _material() != o._material() || _phys() != o._phys()) return false;
  if (params.elms() != o.params.elms() || subObjects.elms() != o.subObjects.elms()) return false;
  for (Int i = 0; i < params.elms(); i++)
    if (Compare(params[i], o.params[i])) return false;
  for (Int i = 0; i < subObjects.elms(); i++)
    if (subObjects[i] != o.subObjects[i]) return false;
  return true;
}

// --- placement ------------------------------------------------------------------------------------
namespace {
Bool MeshHasParts(const MeshPtr& mesh) { return mesh && mesh->parts.elms() > 0; }

// The position's coordinate moved so that the box lies on it as the align says.
Flt Aligned(Flt p, Flt min, Flt max, Int align) {
  switch (align) {
    case ALIGN_MAX: return 2 * p - max;
    case ALIGN_CENTER: return 2 * p - (min + max) / 2;
    case ALIGN_MIN: return 2 * p - min;
    default: return p;
  }
}
} // namespace

Matrix ObjParams::matrixFinal() const {
  Box  box;
  Bool have = false;
  if (_phys)
    for (Int i = _phys->parts.elms() - 1; i >= 0; i--) {
      const PhysPart& part = _phys->parts[i];
      if (part.type() != PHYS_SHAPE) continue;
      Box b(part.shape);
      b *= matrix;
      if (have) box |= b;
      else box = b;
      have = true;
    }
  if (!have) {
    box = MeshHasParts(_mesh) ? _mesh->box : Box(Ball(0.5f, Vec(0, 0, 0)));
    box *= matrix;
  }
  Matrix m = matrix;
  m.pos.x = Aligned(matrix.pos.x, box.min.x, box.max.x, alignX());
  m.pos.y = Aligned(matrix.pos.y, box.min.y, box.max.y, alignY());
  m.pos.z = Aligned(matrix.pos.z, box.min.z, box.max.z, alignZ());
  return m;
}

Vec ObjParams::centerFinal() const {
  if (MeshHasParts(_mesh)) return _mesh->box.center() * matrixFinal();
  Vec   c = matrix.pos;
  Flt   half = scale() / 2;
  auto  move = [&](Flt& v, ALIGN_TYPE a) { v += a == ALIGN_MAX ? -half : a == ALIGN_MIN ? half : 0; };
  move(c.x, alignX());
  move(c.y, alignY());
  move(c.z, alignZ());
  return c;
}

// --- the cache --------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::OBJECT_TEMPLATES) Cache<ObjParams> ObjParams::_Objs;
ObjsCache Objs;
[[maybe_unused]] static const Bool ObjParamsReloadRegistered = SetReloadHandler("obj", ReloadCounted<ObjParams, ObjParams::_Objs>);
// Emptied by the shut-down, after the world that used the templates.
[[maybe_unused]] static const Bool ObjParamsDelRegistered = [] {
  AppHooks.objsCacheDel = [] { ObjParams::_Objs.del(); };
  return true;
}();
} // namespace MV::Game
