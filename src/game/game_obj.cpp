// Game::Obj: its fields, type number, area links and saved form, and the
// live-object index.
#include "game/game_obj.h"

#include <mutex>
#include <unordered_map>

#include "file/file.h"
#include "game/world_manager.h"

namespace MV::Game {
// --- live-object index ----------------------------------------------------------------------
namespace {
struct UIDHash {
  size_t operator()(const UID& u) const { return size_t(u.l[0] ^ (u.l[1] * 0x9E3779B97F4A7C15ull)); }
};
struct LiveIndex {
  std::mutex                                       lock;
  std::unordered_multimap<UID, const Obj*, UIDHash> map;
};
// Built on first use and never destroyed: objects of global containers may
// be destroyed after this file's statics.
LiveIndex& Live() {
  static LiveIndex* const live = new LiveIndex;
  return *live;
}
void LiveAdd(const UID& id, const Obj* o) {
  LiveIndex&                  l = Live();
  std::lock_guard<std::mutex> g(l.lock);
  l.map.emplace(id, o);
}
// An object given another id keeps its entry, moved to the new key (no
// free and allocation for every object an area file names).
void LiveRekey(const UID& from, const UID& to, const Obj* o) {
  LiveIndex&                  l = Live();
  std::lock_guard<std::mutex> g(l.lock);
  auto                        r = l.map.equal_range(from);
  for (auto it = r.first; it != r.second; ++it)
    if (it->second == o) {
      auto node = l.map.extract(it);
      node.key() = to;
      l.map.insert(std::move(node));
      return;
    }
  l.map.emplace(to, o);
}
void LiveRemove(const UID& id, const Obj* o) {
  LiveIndex&                  l = Live();
  std::lock_guard<std::mutex> g(l.lock);
  auto                        r = l.map.equal_range(id);
  for (auto it = r.first; it != r.second; ++it)
    if (it->second == o) {
      l.map.erase(it);
      return;
    }
}
} // namespace

Bool ObjLive(const Obj* obj, const UID& id) {
  if (!obj) return false;
  LiveIndex&                  l = Live();
  std::lock_guard<std::mutex> g(l.lock);
  auto                        r = l.map.equal_range(id);
  for (auto it = r.first; it != r.second; ++it)
    if (it->second == obj) return true;
  return false;
}
Obj* ObjLive(const UID& id) {
  LiveIndex&                  l = Live();
  std::lock_guard<std::mutex> g(l.lock);
  auto                        it = l.map.find(id);
  return it == l.map.end() ? null : const_cast<Obj*>(it->second);
}
Int ObjLiveCount() {
  LiveIndex&                  l = Live();
  std::lock_guard<std::mutex> g(l.lock);
  return Int(l.map.size());
}

// --- construction ---------------------------------------------------------------------------
Obj::Obj() : _updateFrame(Byte(World.frame() - 128)) {
  _id.randomize();
  LiveAdd(_id, this);
}
Obj::~Obj() {
  areaRemove();
  World._objGone(this);
  LiveRemove(_id, this);
  _type = -1;
  _id.zero();
}
Obj::Obj(Obj&& src) noexcept
    : _const(src._const), _updateFrame(src._updateFrame), _type(src._type), _id(src._id), _area(src._area) {}
Obj& Obj::operator=(Obj&& src) noexcept {
  _const = src._const, _updateFrame = src._updateFrame, _type = src._type, _id = src._id, _area = src._area;
  return *this;
}

void Obj::swapBase(Obj& other) noexcept {
  std::swap(_const, other._const), std::swap(_updateFrame, other._updateFrame), std::swap(_type, other._type);
  std::swap(_id, other._id), std::swap(_area, other._area);
}

void ObjBodiesSwapped(Obj& a, Obj& b) {
  // The index and the area lists named each body by its old address.
  LiveIndex& l = Live();
  {
    std::lock_guard<std::mutex> g(l.lock);
    auto                        find = [&](const UID& id, const Obj* o) {
      auto r = l.map.equal_range(id);
      for (auto it = r.first; it != r.second; ++it)
        if (it->second == o) return it;
      return l.map.end();
    };
    auto ia = find(a._id, &b), ib = find(b._id, &a);
    if (ia != l.map.end()) ia->second = &a;
    if (ib != l.map.end()) ib->second = &b;
  }
  Int sa = -1, sb = -1;
  if (a._area) sa = a._area->_objs.find(&b);
  if (b._area) sb = b._area->_objs.find(&a);
  if (sa >= 0) a._area->_objs[sa] = &a;
  if (sb >= 0) b._area->_objs[sb] = &b;
}

void Obj::_setId(const UID& id) {
  if (id == _id) return;
  LiveRekey(_id, id, this);
  _id = id;
}

void Obj::enable() { _updateFrame = Byte(World.frame() - 128); }

// --- type and areas -------------------------------------------------------------------------
Int Obj::type() {
  const Int n = World.objTypes();
  if (UInt(_type) < UInt(n) && World.objType(_type).type && *World.objType(_type).type == typeid(*this))
    return _type;
  for (Int i = n - 1; i >= 0; i--)
    if (World.objType(i).type && *World.objType(i).type == typeid(*this)) return _type = i;
  return -1;
}

ObjContainer* Obj::worldContainer() { return World.container(_type); }

void Obj::setArea(Area* area) {
  if (area == _area) return;
  areaRemove();
  _area = area;
  if (area) area->_objs.New() = this;
}

Bool Obj::areaRemove() {
  if (!_area) return false;
  Memc<Obj*>& list = _area->_objs;
  const Int   i = list.find(this);
  if (i >= 0) list.remove(i); // unordered
  _area = null;
  return true;
}

Bool Obj::updateArea() {
  const VecI2 xz = World.worldToAreaPos(pos());
  if (_area && _area->xz() == xz) return true;
  Area* a = World.areaGrid(xz, true);
  if (!a) return false;
  return World.objMoveToArea(*a, *this, _area ? _area->state() : 0);
}

// --- files ----------------------------------------------------------------------------------
Bool Obj::save(File& f) {
  f.cmpUIntV(0);
  f << _id;
  if (ObjContainer* items = itemContainer()) return SaveObjs(*items, f);
  return f.writeOK();
}

Bool Obj::load(File& f) {
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  UID id;
  if (!f.get(&id, 16)) return false;
  _setId(id);
  if (ObjContainer* items = itemContainer()) return LoadObjs(*items, f);
  return true;
}

Bool Obj::SaveObjs(const ObjContainer& objs, File& f) {
  f.putInt(objs.objElms());
  for (Int i = 0; i < objs.objElms(); i++)
    if (!objs.objElm(i).save(f)) return false;
  return f.writeOK();
}

Bool Obj::LoadObjs(ObjContainer& objs, File& f) {
  objs.objClear();
  Int n;
  if (!f.get(&n, 4) || n < 0 || n > f.left()) return false; // every item takes a byte at least
  for (Int i = 0; i < n; i++)
    if (!objs.objNew().load(f)) return false;
  return true;
}
} // namespace MV::Game
