// Worlds for the world manager's tests: an empty world folder made with
// WorldManager::Create in a temporary folder, opened in the manual mode,
// with areas put into a state through areaSetState (their data made empty
// by getData when no file was there).
#pragma once
#include <string>

#include "game/world_manager.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace MVTest {
struct WorldFolder {
  TempDir  dir;
  MV::Str  path;
  explicit WorldFolder(MV::Flt area_size = 32, MV::Int path_res = 32) {
    path = P(dir.file("world"));
    MV::Game::WorldSettings s;
    s.areaSize(area_size).path2DRes(path_res);
    MV::Game::WorldManager::Create(path, s);
  }
  std::string areaFile(int x, int z) const {
    return dir.file("world/Game/Area/" + std::to_string(x) + ", " + std::to_string(z));
  }
};

// Opens the folder in the manual mode and puts the area into `state`; its
// data (made empty when the area has no file).
inline MV::Game::Area::Data* ManualArea(MV::Game::WorldManager& w, const MV::VecI2& xz, MV::Game::AREA_STATE state) {
  MV::Memc<MV::Game::WorldManager::AreaState> states;
  states.New().set(xz, state);
  w.areaSetState(states);
  MV::Game::Area* a = w.areaGrid(xz, false);
  return a ? a->getData() : nullptr;
}
} // namespace MVTest

#include <vector>

#include "base/enum.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "file/file.h"

namespace MVTest {
// A world object for the tests: a position, a value saved with it, counters
// and a log of its calls.
inline std::vector<std::string> ThingLog;
struct Thing : MV::Game::Obj {
  MV::Vec        p{0, 0, 0};
  MV::Int        value = 0, updates = 0, enables = 0, disables = 0, moved = 0, links = 0;
  bool           keep = true;
  MV::Game::Obj* relies = nullptr;
  std::string    name;
  MV::UID        partnerId{}; // linked by id
  MV::Game::Obj* partner = nullptr;

  void create(MV::Game::ObjParams& params) override {
    p = params.matrixFinal().pos;
    if (MV::Param* v = params.findParam(u"value")) value = v->asInt();
  }
  void        pos(const MV::Vec& v) override { p = v; }
  MV::Vec     pos() override { return p; }
  void        matrix(const MV::Matrix& m) override { p = m.pos; }
  MV::Matrix  matrix() override { return MV::Matrix(p); }
  MV::Game::Obj* reliesOn() override { return relies; }
  void        memoryAddressChanged() override { moved++; }
  void        linkReferences() override {
    links++;
    MV::Int n, i = MV::Game::World.objFindById(partnerId, n);
    if (n) partner = MV::Game::World.objLookup(i);
  }
  bool update() override {
    updates++;
    ThingLog.push_back(name.empty() ? "update" : name);
    return keep;
  }
  MV::UInt drawPrepare() override { return 0; }
  void     enable() override { Obj::enable(), enables++; }
  void     disable() override { disables++; }
  bool     save(MV::File& f) override {
    if (!Obj::save(f)) return false;
    f.putInt(value);
    f << p;
    return f.writeOK();
  }
  bool load(MV::File& f) override { return Obj::load(f) && f.get(&value, 4) && f.get(&p, sizeof(p)); }
};
struct Unsaved : Thing {
  bool canBeSaved() override { return false; }
};

// The type numbers the tests register their classes under, by the names
// of "enum/obj_type.enum" (OBJ_NONE, OBJ_STATIC, OBJ_CHR): the type enum
// is taken once per run, so every test that needs one writes the same.
constexpr MV::Int THING = 1, UNSAVED = 2;
inline void TypeEnum() {
  static TempDir dir;
  static bool    done = false;
  if (done) return;
  done = true;
  WriteFile(dir.file("obj_type.enum.h"), "enum OBJ_TYPE\n{\n   OBJ_NONE,\n   OBJ_STATIC,\n   OBJ_CHR,\n};\n");
  MV::Enum e;
  e.loadH(P(dir.file("obj_type.enum.h")));
  std::string folder = dir.file("enum");
  MV::FCreateDirs(P(folder));
  e.save(P(dir.file("enum/obj_type.enum")));
  MV::DataPath(P(dir.path()));
  MV::Game::ObjType("OBJ_STATIC"); // taken now
  MV::DataPath(MV::S);
}

// A template of a test object at a position (no alignment), optionally
// with a "value" parameter.
inline MV::Game::AreaObj Template(const char* type, const MV::Vec& pos, MV::Int value = 0) {
  MV::Game::AreaObj o;
  o.type(true, type);
  o.align(true, MV::ALIGN_NONE, MV::ALIGN_NONE, MV::ALIGN_NONE);
  o.matrix = MV::Matrix(pos);
  o.id.randomize();
  if (value) {
    MV::Param& p = o.params.New();
    p.name = u"value";
    p.type = MV::PARAM_INT;
    p.value.i = value;
    o.sortParams();
  }
  return o;
}
} // namespace MVTest

namespace MVTest {
// An area file of the folder holding these templates (and constant ones).
inline void WriteArea(const WorldFolder& folder, int x, int z, const std::vector<MV::Game::AreaObj>& objs,
                      const std::vector<MV::Game::AreaObj>& consts = {}) {
  MV::Game::Area       area(MV::VecI2(x, z), nullptr);
  MV::Game::Area::Data d(area);
  for (const MV::Game::AreaObj& o : objs) d.objs.New() = o;
  for (const MV::Game::AreaObj& o : consts) d.constObjs.New() = o;
  MV::File f;
  f.write(P(folder.areaFile(x, z)));
  d.save(f);
  f.close();
}

// The world opened in a mode with the two test classes registered;
// closed (and the registry emptied) before the containers go.
struct OpenWorld {
  MV::Game::ObjMemx<Thing>   things;
  MV::Game::ObjMemx<Unsaved> unsaved;
  OpenWorld(const WorldFolder& folder, MV::Game::WORLD_MODE mode, MV::Flt range) {
    TypeEnum();
    ThingLog.clear();
    // Another range first, so that `range` is computed whatever the last
    // test left.
    MV::Game::World.init(mode, 1e6f);
    MV::Game::World.activeRange(range);
    MV::Game::World.setObjType(things, THING).setObjType(unsaved, UNSAVED);
    ok = MV::Game::World.NewTry(folder.path);
  }
  ~OpenWorld() { MV::Game::World.init(MV::Game::WORLD_STREAM, 0); }
  bool ok = false;
  MV::Game::Area* area(int x, int z) { return MV::Game::World.areaGrid(MV::VecI2(x, z), false); }
  MV::Game::AREA_STATE state(int x, int z) {
    MV::Game::Area* a = area(x, z);
    return a ? a->state() : MV::Game::AREA_UNLOADED;
  }
};
} // namespace MVTest
