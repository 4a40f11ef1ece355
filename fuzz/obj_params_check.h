// Shared by the object template targets: resources named by a template come
// from stand-in loaders (no disk, no program end on a missing name), and
// what a template loaded is checked to save, load and save again the same.
#pragma once
#include <string>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "written_bytes.h"
#include "game/obj_params.h"
#include "math/box.h"
#include "mesh/mesh.h"

namespace MVFuzz {
// Names beginning with "ok" load (a mesh of one part, a body of one box);
// every other name fails, and the caches then give null instead of ending.
inline bool ObjNameLoads(const MV::Str& name) { return MV::Starts(name(), u"ok"); }
inline MV::Bool ObjMesh(MV::Mesh& m, const MV::Str& name) {
  if (!ObjNameLoads(name)) return false;
  m.create(1);
  m.box = MV::Box(MV::Vec(-1, 0, -1), MV::Vec(1, 2, 1));
  return true;
}
inline MV::Bool ObjBody(MV::PhysBody& b, const MV::Str& name) {
  if (!ObjNameLoads(name)) return false;
  b.parts.New().create(MV::Box(MV::Vec(-1, -1, -1), MV::Vec(1, 1, 1)), 1);
  return true;
}
inline MV::Bool ObjMaterial(MV::Material&, const MV::Str& name) { return ObjNameLoads(name); }
inline MV::Bool ObjSkeleton(MV::Skeleton&, const MV::Str& name) { return ObjNameLoads(name); }
inline MV::Bool ObjBase(MV::Game::ObjParams& o, const MV::Str& name) {
  if (!ObjNameLoads(name)) return false;
  o.type(true, "OBJ_STATIC");
  return true;
}

inline void ObjSetup() {
  static const bool done = [] {
    using namespace MV;
    Setup();
    ResourceLoader<Mesh> = ObjMesh;
    ResourceLoader<PhysBody> = ObjBody;
    ResourceLoader<Material> = ObjMaterial;
    ResourceLoader<Skeleton> = ObjSkeleton;
    ResourceLoader<Game::ObjParams> = ObjBase;
    for (_Cache* c : {static_cast<_Cache*>(&_Meshes), static_cast<_Cache*>(&_Materials), static_cast<_Cache*>(&_PhysBodies),
                      static_cast<_Cache*>(&Skeletons), static_cast<_Cache*>(&Game::ObjParams::_Objs)})
      c->mode(CACHE_NULL);
    return true;
  }();
  (void)done;
}

inline std::string ObjBytes(const MV::Game::ObjParams& o) {
  return MVFuzz::WrittenBytes([&](MV::File& f) { return o.saveData(f); });
}

// The matrices of src's tree over dest's (the same shape). A matrix is
// stored as it is held, but loading scales its axes again by the base rule,
// which need not give the same bits twice over.
inline void ObjCopyMatrices(MV::Game::ObjParams& dest, const MV::Game::ObjParams& src) {
  dest.matrix = src.matrix;
  FUZZ_CHECK(dest.subObjects.elms() == src.subObjects.elms());
  for (MV::Int i = 0; i < src.subObjects.elms(); i++) ObjCopyMatrices(dest.subObjects[i], src.subObjects[i]);
}

// Nesting within the limit, every reading of its parameters defined, the
// placement computed, and the body saved, loaded and saved again the same.
inline void ObjCheck(const MV::Game::ObjParams& o, MV::Int depth = 0) {
  using namespace MV;
  FUZZ_CHECK(depth <= Game::ObjParams::SUB_DEPTH_MAX);
  for (Int i = 0; i < o.params.elms(); i++) {
    const Param& p = o.params[i];
    FUZZ_CHECK(UInt(p.type) < PARAM_NUM);
    p.asText(), p.asColor(), p.asVec4(), p.asEnum();
    o.findParam(p.name); // a damaged file's list need not be sorted: only no fault is asked for
  }
  o.matrixFinal(), o.centerFinal(), o.hasBase(u"ok");
  for (Int i = 0; i < o.subObjects.elms(); i++) ObjCheck(o.subObjects[i], depth + 1);
  if (depth) return;
  std::string first = ObjBytes(o);
  File f(first.data(), UInt(first.size()));
  Game::ObjParams again;
  FUZZ_CHECK(again.loadData(f));
  ObjCopyMatrices(again, o);
  FUZZ_CHECK(ObjBytes(again) == first);
}

inline void ObjCheckFresh(const MV::Game::ObjParams& o) {
  FUZZ_CHECK(o == MV::Game::ObjParams());
  FUZZ_CHECK(!o.type().is() && !o.params.elms() && !o.subObjects.elms());
}

// Skeletons named by old bodies stay cached for good: emptied after each input.
inline void ObjDone() { MV::Skeletons.del(); }
} // namespace MVFuzz
