// Templates and resources for the tests of the engine's object classes:
// a template at a position and scale with parameters added by kind, and a
// physics world over the stand-in whose bodies come from a loader (any
// name but "missing.phys" is a box of 2 m, half extents given by the name's
// number when it has one).
#pragma once
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "math/box.h"
#include "physics/phys_body.h"
#include "physics/world_fixture.h"

namespace MVTest {
inline MV::Game::ObjParams ObjTemplate(const MV::Vec& pos, MV::Flt scale = 1) {
  MV::Game::ObjParams p;
  p.align(true, MV::ALIGN_NONE, MV::ALIGN_NONE, MV::ALIGN_NONE);
  p.matrix = MV::Matrix(scale, pos);
  p.matrix.pos = pos;
  return p;
}
inline MV::Param& NewParam(MV::Game::ObjParams& p, const char16_t* name, MV::PARAM_TYPE type) {
  MV::Param& r = p.params.New();
  r.name = name;
  r.type = type;
  return r;
}
inline void TextParam(MV::Game::ObjParams& p, const char16_t* name, const char16_t* text) {
  NewParam(p, name, MV::PARAM_STR).text = text;
  p.sortParams();
}
inline void IntParam(MV::Game::ObjParams& p, const char16_t* name, MV::Int v) {
  NewParam(p, name, MV::PARAM_INT).value.i = v;
  p.sortParams();
}
inline void FltParam(MV::Game::ObjParams& p, const char16_t* name, MV::Flt v) {
  NewParam(p, name, MV::PARAM_FLT).value.f = v;
  p.sortParams();
}
inline void BoolParam(MV::Game::ObjParams& p, const char16_t* name, bool v) {
  NewParam(p, name, MV::PARAM_BOOL).value.b = v;
  p.sortParams();
}
inline void VecParam(MV::Game::ObjParams& p, const char16_t* name, const MV::Vec& v) {
  NewParam(p, name, MV::PARAM_VEC).value.v = v;
  p.sortParams();
}

// A new object of `list` made of `p` (its parameters sorted first) as the
// world's type `type`, placed in its area.
template <typename List> auto& PlaceObj(List& list, MV::Game::ObjParams p, MV::Int type) {
  p.sortParams();
  auto& o = list.New();
  o.create(p);
  o._setType(type);
  o.updateArea();
  return o;
}

// An object's saved state and a fresh object of its class loaded from it.
template <typename T> std::string SavedState(T& o) {
  MV::File f;
  f.writeMem();
  EXPECT_TRUE(o.save(f));
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), MV::Int(s.size()));
  return s;
}
template <typename T> bool LoadState(T& o, const std::string& s) {
  MV::File f(s.data(), MV::UInt(s.size()));
  return o.load(f);
}
// The bytes of a saved state after the base's block (variable-length 0 and
// the 16-byte id): where the class's own version byte is.
constexpr size_t OWN_VERSION_AT = 17;

inline MV::Bool BoxBodies(MV::PhysBody& b, const MV::Str& name) {
  if (MV::Equal(name(), u"missing.phys")) return false;
  b.parts.New().create(MV::Box(MV::Vec(-1, -1, -1), MV::Vec(1, 1, 1)));
  return true;
}

class ObjPhysicsTest : public PhysicsTest::LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    MV::ResourceLoader<MV::PhysBody> = BoxBodies;
  }
  void TearDown() override {
    MV::ResourceLoader<MV::PhysBody> = nullptr;
    MV::_PhysBodies.del(); // the tests' bodies leave with their loader
    LiveWorldTest::TearDown();
  }
};
} // namespace MVTest
