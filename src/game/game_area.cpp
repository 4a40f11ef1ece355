// Game::Area and the records of its data: construction, the data made on
// request, shaders, and the embedded, grass and designer objects' forms.
#include "game/game_area.h"

#include "file/file_str_whole.h"
#include "game/area_path.h"
#include "game/path_mesh.h"
#include "game/world_manager.h"

namespace MV::Game {
// --- Area -----------------------------------------------------------------------------------
Area::Area(const VecI2& xz, Ptr world) : _xz(xz), _world(static_cast<WorldManager*>(world)) {
  _saved.writeMem(1024);
}
Area::~Area() {
  // The destructor of Data is virtual, so this also ends a derived data made by the world's
  // factory. The objects in _objs are not deleted here.
  delete _data;
  _data = null;
}

Area::Data* Area::getData() {
  if (_state != AREA_UNLOADED && !_data) {
    // An area built with a null world uses the global World's factory.
    WorldManager& w = _world ? *_world : World;
    _data = w.areaDataFactory(*this);
  }
  return _data;
}

void Area::setShader() {
  if (!_data) return;
  _data->mesh.setShader();
  _data->customSetShader();
}

// --- Data -----------------------------------------------------------------------------------
Area::Data::Data(Area& area) : _area(&area) {}
// Both pointers are owned and may be null. Data cannot be copied, so no second instance deletes
// them again.
Area::Data::~Data() {
  delete _pathMesh;
  delete _path;
}

// --- names of cached resources ------------------------------------------------------------------
namespace {
// Writes an empty string for a null pointer and also for a resource its cache has no name for;
// GetName() reads either back as null.
template <typename T, Cache<T>& C> void PutName(File& f, const CachePtr<T, C>& p) {
  CChar* n = p() ? C.name(p()) : null;
  f.putStr(n ? n : u"");
}
// Engine data: a name that cannot be loaded ends the program in the cache;
// with OBJ_NAMES_FAIL it fails the load instead.
template <typename T, Cache<T>& C> Bool GetName(File& f, CachePtr<T, C>& p, OBJ_NAMES names) {
  Str name;
  if (!GetWholeStr(f, name)) return false;
  // Cleared before the name is looked at, so an empty name succeeds and leaves null instead of the
  // earlier resource.
  p.clear();
  if (!name.is()) return true;
  if (names == OBJ_NAMES_FAIL) return p.get(name()) != null;
  p.require(name());
  return true;
}
} // namespace

void Area::Data::EmbedObj::create(const ObjParams& params) {
  path = params.path();
  matrix = params.matrixFinal();
  material = params.material();
  mesh = params.mesh();
  phys = params.phys();
}

Bool Area::Data::EmbedObj::save(File& f) const {
  f.cmpUIntV(0);
  f.putByte(Byte(path));
  f << matrix;
  PutName(f, material);
  PutName(f, mesh);
  PutName(f, phys);
  return f.writeOK();
}

Bool Area::Data::EmbedObj::load(File& f, OBJ_NAMES names) {
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  Byte p;
  // The range is checked on the raw byte, before the cast, so path never takes a value above
  // OBJ_PATH_BLOCK from a file.
  if (!f.get(&p, 1) || p > OBJ_PATH_BLOCK) return false;
  path = OBJ_PATH(p);
  // The && chain runs in file order, the same as in save(), and stops at the first failure;
  // reordering it would change the format.
  return f.get(&matrix, sizeof(Matrix)) && GetName(f, material, names) && GetName(f, mesh, names) &&
         GetName(f, phys, names);
}

// The older record starts directly with the matrix, with neither version nor path byte, so the
// caller must know which form it holds.
Bool Area::Data::EmbedObj::loadOld(File& f, OBJ_NAMES names) {
  path = OBJ_PATH_CREATE;
  return f.get(&matrix, sizeof(Matrix)) && GetName(f, material, names) && GetName(f, mesh, names) &&
         GetName(f, phys, names);
}

Bool Area::Data::GrassObj::save(File& f) const {
  f.putByte(fade ? 1 : 0);
  PutName(f, material);
  PutName(f, mesh);
  PutName(f, phys);
  f.putUInt(UInt(instances.elms()));
  for (Int i = 0; i < instances.elms(); i++) f << instances[i].matrix;
  return f.writeOK();
}

Bool Area::Data::GrassObj::load(File& f) {
  Byte b;
  if (!f.get(&b, 1)) return false;
  fade = b != 0;
  if (!GetName(f, material, OBJ_NAMES_REQUIRE) || !GetName(f, mesh, OBJ_NAMES_REQUIRE) ||
      !GetName(f, phys, OBJ_NAMES_REQUIRE))
    return false;
  UInt n;
  // The count is checked against the bytes left before anything is allocated. The product is taken
  // in 64 bits: 100,000,000 matrices of 48 bytes are 4,800,000,000 bytes, which would wrap in 32
  // bits and could pass. With 480 bytes left, at most 10 are accepted.
  if (!f.get(&n, 4) || I64(n) * I64(sizeof(Matrix)) > f.left()) return false;
  instances.setNum(Int(n));
  for (Int i = 0; i < instances.elms(); i++)
    if (!f.get(&instances[i].matrix, sizeof(Matrix))) return false;
  return true;
}

// --- AreaObj --------------------------------------------------------------------------------
Bool AreaObj::save(File& f) const {
  f.cmpUIntV(0);
  f << id;
  return saveData(f) && f.writeOK();
}
Bool AreaObj::load(File& f, OBJ_NAMES names) {
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  return f.get(&id, 16) && loadData(f, null, names);
}
Bool AreaObj::loadNew(File& f, OBJ_NAMES names) {
  // The older record holds no id, so loading the same one twice gives two different ids.
  id.randomize();
  return loadData(f, null, names);
}
} // namespace MV::Game
