// Edit::Area: lifetime and neighbours, the area file, change tracking and
// the undo record. The heightmap operations are area_heightmap.cpp, the
// area size change area_resize.cpp, the drawing area_draw.cpp.
#include "edit/world/area.h"

#include <climits>
#include <utility>

#include "base/crit_sect.h"
#include "edit/world/world_editor.h"
#include "file/chunk.h"
#include "file/file_info.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "game/area_path.h"

namespace MV::Edit {
namespace {
DateTime UTCNow() { return DateTime().getUTC(); }

// The smallest records an "Object" chunk can hold: version 1 (cmpUIntV 0, a
// 16-byte id, a body of at least its version byte) and version 0 (a body).
constexpr UInt OBJ_RECORD_MIN_V1 = 18, OBJ_RECORD_MIN_V0 = 1;
} // namespace

// --- data object ---------------------------------------------------------------------------------
Area::Data::~Data() { delete _path; }
void Area::Data::customCreateFromQuarter(Data&, Bool, Bool) {}
void Area::Data::customCreateFromQuad(Data*, Data*, Data*, Data*) {}
UInt Area::Data::customDrawPrepare() { return 0; }
void Area::Data::customDrawShadow() {}
void Area::Data::customDrawBlend() {}
CHUNK_LOAD_RESULT Area::Data::customLoad(File&, CChar*, UInt) { return CHUNK_LOAD_UNKNOWN; }
void Area::Data::customSave(ChunkWriter&) {}
void Area::Data::customBuild(ChunkWriter&) {}

// --- lifetime and neighbours ---------------------------------------------------------------------
Area::Area(const VecI2& xz, Ptr) : _xz(xz) { time.zero(); }

Area::~Area() {
  unlink();
  unload(true);
  World.areasLoaded.exclude(this);
}

void Area::link() {
  _Cell* self = World.grid.find(_xz);
  if (!self || self->data != this) return; // only while the grid holds it
  struct Side {
    Int   dx, dz;
    Area* Area::*mine;
    Area* Area::*theirs;
  };
  static const Side sides[] = {{-1, 0, &Area::_l, &Area::_r},   {1, 0, &Area::_r, &Area::_l},
                               {0, -1, &Area::_b, &Area::_f},   {0, 1, &Area::_f, &Area::_b},
                               {-1, -1, &Area::_lb, &Area::_rf}, {-1, 1, &Area::_lf, &Area::_rb},
                               {1, -1, &Area::_rb, &Area::_lf},  {1, 1, &Area::_rf, &Area::_lb}};
  for (const Side& s : sides) {
    // Coordinates at the ends of the Int range have no neighbour beyond.
    const I64 x = I64(_xz.x) + s.dx, z = I64(_xz.y) + s.dz;
    if (x < INT_MIN || x > INT_MAX || z < INT_MIN || z > INT_MAX) continue;
    _Cell* c = World.grid.find(VecI2(Int(x), Int(z)));
    Area*  n = c ? static_cast<Area*>(c->data) : null;
    this->*s.mine = n;
    if (n) n->*s.theirs = this;
  }
}

void Area::unlink() {
  Area* Area::*const mine[] = {&Area::_l, &Area::_r, &Area::_b, &Area::_f, &Area::_lb, &Area::_lf, &Area::_rb, &Area::_rf};
  Area* Area::*const theirs[] = {&Area::_r, &Area::_l, &Area::_f, &Area::_b, &Area::_rf, &Area::_rb, &Area::_lf, &Area::_lb};
  for (Int i = 0; i < 8; i++) {
    if (Area* n = this->*mine[i])
      if (n->*theirs[i] == this) n->*theirs[i] = null;
    this->*mine[i] = null;
  }
}

// --- files ---------------------------------------------------------------------------------------
Str AreaName(const VecI2& xz) { return S + xz.x + ", " + xz.y; }

Bool AreaNameXZ(const Str& name, VecI2& xz) {
  const Int n = name.length();
  Int       i = 0;
  auto      number = [&](Int& out) {
    Bool neg = (i < n && name[i] == u'-');
    if (neg) i++;
    I64 v = 0;
    Int digits = 0;
    for (; i < n && name[i] >= u'0' && name[i] <= u'9'; i++, digits++) {
      v = v * 10 + (name[i] - u'0');
      if (v > I64(INT_MAX) + 1) return false;
    }
    if (!digits) return false;
    v = neg ? -v : v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = Int(v);
    return true;
  };
  VecI2 p;
  if (!number(p.x) || i + 2 > n || name[i] != u',' || name[i + 1] != u' ') return false;
  i += 2;
  if (!number(p.y) || i != n) return false;
  // Exactly the written form: no leading zeros, no "-0".
  if (AreaName(p) != name) return false;
  xz = p;
  return true;
}

Bool Area::load() {
  if (loaded) return true;
  loaded = true;
  World.areasLoaded.include(this);
  if (World.areaData) World.areaData(_data, *this);
  return loadFilesRead();
}

Bool Area::loadFilesRead() { return load(World.dirTemp) || load(World.dirEdit); }

Bool Area::load(CChar* folder) {
  if (!folder || !*folder) return false;
  const Str name = Str(folder) + "/Area/" + AreaName(_xz);
  File      f;
  if (!f.readTry(name)) return false;
  load(f);
  FileInfo fi;
  if (fi.get(name) && fi.modifyTimeUTC > time) time = fi.modifyTimeUTC;
  return true;
}

Bool Area::loadObjects(File& f, UInt version) {
  const UInt count = f.getUInt();
  const UInt min = version ? OBJ_RECORD_MIN_V1 : OBJ_RECORD_MIN_V0;
  // A count the chunk cannot hold is damage, not a reason to allocate.
  if (f.left() < 0 || UInt(f.left() / min) < count) return false;
  for (UInt i = 0; i < count; i++) {
    // Version 1 records carry their id: nothing to draw from the generator.
    Obj& o = World.objs.New(version == 0);
    if (!(version ? o.load(f) : o.loadParams(f))) {
      // Its length is unknown: the chunk ends here, what came before stays.
      o.detachQuiet();
      World.objs.removeData(&o);
      return false;
    }
  }
  return true;
}

Bool Area::load(File& f) {
  ChunkReader cr;
  if (!cr.read(f)) return false;
  while (File* c = cr()) {
    if (c->size() < I64(cr.size())) break; // runs past the end of the file
    const Str& name = cr.name();
    const UInt ver = cr.ver();
    if (name == u"Heightmap") {
      if (ver != 0) continue;
      delete _heightmap;
      _heightmap = new Heightmap;
      // A damaged record may leave images of different sizes: dropped,
      // since the mesh build and the queries assume one shape.
      if (_heightmap->load(*c)) {
        if (_heightmap->resolution() != World.hmRes()) _heightmap->resize(World.hmRes());
      } else {
        delete _heightmap;
        _heightmap = null;
      }
    } else if (name == u"Object") {
      World.objListRefresh = true;
      if (ver == 1) loadObjects(*c, 1);
      else if (ver == 0) {
        loadObjects(*c, 0);
        markChanged(null); // written again in the current form
      }
    } else if (!_data) {
      continue;
    } else if (name == u"AreaPath") {
      if (ver != 0) continue;
      delete _data->_path;
      _data->_path = new Game::AreaPath;
      if (_data->_path->loadData(*c)) {
        if (_data->_path->res() != World.path2DRes()) _data->_path->resize(World.path2DRes());
      } else {
        delete _data->_path;
        _data->_path = null;
      }
    } else {
      if (_data->customLoad(*c, name(), ver) != CHUNK_LOAD_UNKNOWN) continue;
      Data::Chunk& k = _data->chunks.New();
      k.version = ver;
      k.name = name;
      // The window already ends where the file does.
      k.data.setNum(Int(c->size()));
      c->pos(0);
      if (!c->get(k.data.data(), k.data.elms())) _data->chunks.removeLast();
    }
  }
  return true;
}

Bool Area::save(File& f, Bool all) {
  ChunkWriter cw(f);
  if (_heightmap) _heightmap->save(*cw.beginChunk(u"Heightmap", 0));
  Int write = _objs.elms();
  if (!all) {
    write = 0;
    for (Int i = 0; i < _objs.elms(); i++) write += !_objs[i]->selected;
  }
  if (write) {
    File& c = *cw.beginChunk(u"Object", 1);
    c.putUInt(UInt(write));
    for (Int i = 0; i < _objs.elms(); i++)
      if (all || !_objs[i]->selected) _objs[i]->save(c);
  }
  if (_data) {
    if (_data->_path) _data->_path->saveData(*cw.beginChunk(u"AreaPath", 0));
    _data->customSave(cw);
    for (Int i = 0; i < _data->chunks.elms(); i++) {
      const Data::Chunk& k = _data->chunks[i];
      cw.beginChunk(k.name, k.version)->put(k.data.data(), k.data.elms());
    }
  }
  cw.endChunk();
  return write != _objs.elms();
}

Bool Area::save(CChar* folder) {
  if (!folder || !*folder) return false;
  const Str name = Str(folder) + "/Area/" + AreaName(_xz);
  Bool      left_out = false;
  if (!WriteReplace(name, [&](File& f) {
        left_out = save(f, false);
        return true;
      }))
    return false;
  changed = left_out;
  if (!time.valid()) time.setEarliest();
  if (changed) time.incSecond().incSecond();
  FSetTimeUTC(name, time);
  return true;
}

Bool Area::save() { return save(World.dirTemp); }

Bool Area::needsSave() const {
  if (changed) return true;
  for (Int i = 0; i < _objs.elms(); i++)
    if (_objs[i]->selected) return true;
  return false;
}

void Area::saveIfChanged() {
  if (loaded && needsSave()) save();
}

void Area::flush() {
  if (loaded && needsSave()) save();
  unload(false);
}

void Area::unload(Bool all) {
  unloading = true;
  for (Int i = _objs.elms() - 1; i >= 0; i--) {
    if (i >= _objs.elms()) continue;
    Obj* o = _objs[i];
    if (all || !o->selected) World.objs.removeData(o); // its destructor leaves this list
  }
  delete _heightmap;
  _heightmap = null;
  delete _data;
  _data = null;
  if (all) {
    time.zero();
    changed = false;
  }
  loaded = false;
  World.areasLoaded.exclude(this);
  World.objListRefresh = true;
  unloading = false;
}

// --- change tracking -----------------------------------------------------------------------------
void Area::markChanged(const DateTime* t) {
  changed = true;
  if (!unloading) World.changed = true;
  time = t ? *t : UTCNow();
}

void Area::setUndo() {
  AreaUndo* u = null;
  {
    CritSectLock lock(World.undoLock);
    if (undoStored) return;
    undoStored = true;
    u = &World.undos.New();
  }
  u->create(*this);
}

void Area::setChanged() { setChanged(true, null); }

void Area::setChanged(Bool undo, const DateTime* t) {
  if (undo) setUndo();
  markChanged(t);
}

// --- walkability grid ----------------------------------------------------------------------------
void Area::path2DCreate() {
  if (!_data || _data->_path) return;
  setUndo();
  markChanged(null);
  _data->_path = new Game::AreaPath;
  _data->_path->create(World.path2DRes());
}

void Area::path2DDel() {
  if (!_data || !_data->_path) return;
  setUndo();
  markChanged(null);
  delete _data->_path;
  _data->_path = null;
}

// --- undo record ---------------------------------------------------------------------------------
void AreaUndo::create(Area& a) {
  xz = a._xz;
  time = a.time;
  _made = true;
  data.writeMem(65536);
  if (a.loaded) {
    a.save(data, true);
    return;
  }
  // Loading creates objects in the world's one container and cells in its
  // grid, which several threads storing undo at once must not do together.
  CritSectLock lock(World.undoLock);
  if (a.loaded) { // loaded by another record meanwhile
    a.save(data, true);
    return;
  }
  a.loaded = true;
  if (World.areaData) World.areaData(a._data, a);
  a.loadFilesRead();
  a.save(data, true);
  a.unload(false);
}

void AreaUndo::undo() {
  Area* a = World.areaGet(xz);
  if (!a) return;
  {
    AreaUndo redo;
    redo.create(*a);
    const Bool was_loaded = a->loaded;
    a->unload(true);
    a->loaded = true;
    if (was_loaded) World.areasLoaded.include(a);
    if (World.areaData) World.areaData(a->_data, *a);
    data.pos(0);
    a->load(data);
    a->markChanged(&time);
    if (!was_loaded) {
      if (a->needsSave()) a->save();
      a->unload(false);
    }
    // This record now holds the state before the undo: applying it again redoes.
    std::swap(time, redo.time);
    data.swap(redo.data);
  }
  a->undoStored = true;
}

AreaUndo::~AreaUndo() {
  if (!_made) return;
  if (_Cell* c = World.grid.find(xz)) static_cast<Area*>(c->data)->undoStored = false;
}
} // namespace MV::Edit
