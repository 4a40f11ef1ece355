// Shared by the world targets: the template stand-ins of obj_params_check.h,
// a test object class beside the engine's static and kinematic objects, the
// object type names they are registered under, an empty world in the
// scratch folder, and an object's saved state loaded into a copy.
#pragma once
#include <string>

#include "base/enum.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "game/game_static.h"
#include "game/world_manager.h"
#include "obj_params_check.h"

namespace MVFuzz {
// A plain object: a position and a value after the base's block.
struct WorldThing : MV::Game::Obj {
  MV::Vec p{0, 0, 0};
  MV::Int value = 0;
  void    create(MV::Game::ObjParams& params) override { p = params.matrixFinal().pos; }
  void    pos(const MV::Vec& v) override { p = v; }
  MV::Vec pos() override { return p; }
  void    matrix(const MV::Matrix& m) override { p = m.pos; }
  MV::Matrix matrix() override { return MV::Matrix(p); }
  bool       update() override { return true; }
  MV::UInt   drawPrepare() override { return 0; }
  bool       save(MV::File& f) override {
    if (!Obj::save(f)) return false;
    f.putInt(value);
    f << p;
    return f.writeOK();
  }
  bool load(MV::File& f) override { return Obj::load(f) && f.get(&value, 4) && f.get(&p, sizeof(p)); }
};

// The type numbers: "OBJ_STATIC" 1, "OBJ_KINEMATIC" 2, "OBJ_THING" 3.
inline const char* const WorldTypeNames[] = {"OBJ_NONE", "OBJ_STATIC", "OBJ_KINEMATIC", "OBJ_THING"};

inline MV::Game::ObjMemx<MV::Game::Static>&    Statics() { static auto* c = new MV::Game::ObjMemx<MV::Game::Static>; return *c; }
inline MV::Game::ObjMemx<MV::Game::Kinematic>& Kinematics() { static auto* c = new MV::Game::ObjMemx<MV::Game::Kinematic>; return *c; }
inline MV::Game::ObjMemx<WorldThing>&          Things() { static auto* c = new MV::Game::ObjMemx<WorldThing>; return *c; }

// The template stand-ins, the type names taken, and the world folder's path
// (an empty world of area size 32).
inline const MV::Str& WorldSetup() {
  static const MV::Str path = [] {
    using namespace MV;
    ObjSetup();
    const std::string data = Scratch() + "/data";
    FCreateDirs(Str((data + "/enum").c_str()));
    std::string h = "enum OBJ_TYPE\n{\n";
    for (const char* n : WorldTypeNames) h += std::string("   ") + n + ",\n";
    WriteScratch("obj_type.enum.h", h.data(), h.size());
    Enum e;
    FUZZ_CHECK(e.loadH(Str((Scratch() + "/obj_type.enum.h").c_str())));
    FUZZ_CHECK(e.save(Str((data + "/enum/obj_type.enum").c_str())));
    DataPath(Str(data.c_str()));
    FUZZ_CHECK(Game::ObjType("OBJ_THING") == 3); // taken now, kept for the run
    DataPath(S);
    const Str world((Scratch() + "/world").c_str());
    Game::WorldManager::Create(world, Game::WorldSettings());
    return world;
  }();
  return path;
}

// The object's state saved into `out` (left rewound) and loaded into a new
// object of the container, which must load and (unless its class saves no
// id) keep the id; the new one.
template <typename T> T& SavedCopy(MV::Game::ObjMemx<T>& objs, T& o, MV::File& out, bool keepsId = true) {
  out.writeMem();
  FUZZ_CHECK(o.save(out));
  out.pos(0);
  T& back = objs.New();
  FUZZ_CHECK(back.load(out));
  FUZZ_CHECK(!keepsId || back.id() == o.id());
  return back;
}

// The world in a mode with the three classes registered.
inline void WorldInit(MV::Game::WORLD_MODE mode, MV::Flt range) {
  MV::Game::World.init(mode, range);
  MV::Game::World.setObjType(Statics(), 1).setObjType(Kinematics(), 2).setObjType(Things(), 3);
}
} // namespace MVFuzz
