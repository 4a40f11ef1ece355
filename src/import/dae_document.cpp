// Lookups over the document's records and element access into sources.
// The document's lookups go through hash maps: a hostile document with many
// thousands of ids and references must not take quadratic time.
#include "import/dae_document.h"

#include <string>
#include <unordered_map>

#include "base/char.h"
#include "base/text_compare.h"

namespace MV {
namespace {
// Float number i × stride + first, when the count there is inside the list.
// In 64 bits: a hostile stride or index must not wrap into range.
Bool FloatsAt(const DaeSource& s, Int i, Int count, I64& at) {
  if (i < 0) return false;
  at = I64(i) * s.stride;
  return at + count <= s.floats.elms();
}

// An id as the units of its collation values: two ids are equal ignoring
// case exactly when their keys are equal.
std::u16string IdKey(const Str& id) {
  const CharTables& t = _Chars();
  std::u16string    key(size_t(id.length()), u'\0');
  for (Int i = 0; i < id.length(); i++) key[size_t(i)] = char16_t(t.order[UInt(id[i])]);
  return key;
}

template <typename T> using IdMap = std::unordered_map<std::u16string, T*>;

// Every record by id in lookup order: the first to claim an id keeps it.
template <typename T> void IndexList(const Memb<T>& list, IdMap<T>& map) {
  for (Int i = list.elms() - 1; i >= 0; i--) map.emplace(IdKey(list[i].id), &list[i]);
}

// Nodes in the order findNode searches them: siblings from the last, each
// node before its children.
void IndexNodes(const Memb<DaeNode>& nodes, IdMap<DaeNode>& map) {
  for (Int i = nodes.elms() - 1; i >= 0; i--) {
    map.emplace(IdKey(nodes[i].id), &nodes[i]);
    IndexNodes(nodes[i].children, map);
  }
}

template <typename T> T* Lookup(const IdMap<T>& map, const Str& id) {
  auto it = map.find(IdKey(id));
  return it == map.end() ? null : it->second;
}
} // namespace

struct DaeIdIndex {
  IdMap<DaeGeometry>   geometries;
  IdMap<DaeController> controllers;
  IdMap<DaeEffect>     effects;
  IdMap<DaeImage>      images;
  IdMap<DaeMaterial>   materials;
  IdMap<DaeNode>       nodes;
};

DaeDocument::DaeDocument() = default;
DaeDocument::~DaeDocument() { delete _index; }

const DaeIdIndex& DaeDocument::index() const {
  if (!_index) {
    _index = new DaeIdIndex;
    IndexList(geometries, _index->geometries);
    IndexList(controllers, _index->controllers);
    IndexList(effects, _index->effects);
    IndexList(images, _index->images);
    IndexList(materials, _index->materials);
    for (Int s = visual_scenes.elms() - 1; s >= 0; s--) IndexNodes(visual_scenes[s].nodes, _index->nodes);
  }
  return *_index;
}

Flt DaeSource::flt(Int i) const {
  I64 at;
  return FloatsAt(*this, i, 1, at) ? floats[Int(at)] : 0;
}

Vec DaeSource::vec(Int i) const {
  I64 at;
  if (!FloatsAt(*this, i, 3, at)) return Vec(0, 0, 0);
  const Flt* f = &floats[Int(at)];
  return Vec(f[0], f[1], f[2]);
}

Vec2 DaeSource::vec2(Int i) const {
  I64 at;
  if (!FloatsAt(*this, i, 2, at)) return Vec2(0, 0);
  const Flt* f = &floats[Int(at)];
  return Vec2(f[0], f[1]);
}

Matrix DaeSource::matrix(Int i) const {
  Matrix m(1.0f);
  I64    at;
  if (!FloatsAt(*this, i, 12, at)) return m;
  const Flt* f = &floats[Int(at)];
  for (Int row = 0; row < 3; row++) {
    m.x[row] = f[row * 4 + 0];
    m.y[row] = f[row * 4 + 1];
    m.z[row] = f[row * 4 + 2];
    m.pos[row] = f[row * 4 + 3];
  }
  return m;
}

const Str8* DaeSource::name(Int i) const {
  if (i < 0) return null;
  const I64 at = I64(i) * stride;
  return at < names.elms() ? &names[Int(at)] : null;
}

Int DaeSource::floatElms() const { return floats.elms() / stride; }

DaeGeometry*   DaeDocument::findGeometry(const Str& id) const { return Lookup(index().geometries, id); }
DaeController* DaeDocument::findController(const Str& id) const { return Lookup(index().controllers, id); }
DaeEffect*     DaeDocument::findEffect(const Str& id) const { return Lookup(index().effects, id); }
DaeImage*      DaeDocument::findImage(const Str& id) const { return Lookup(index().images, id); }
DaeNode*       DaeDocument::findNode(const Str& id) const { return Lookup(index().nodes, id); }

Int DaeDocument::findMaterial(const Str& id) const {
  const DaeMaterial* m = Lookup(index().materials, id);
  return m ? materials.index(m) : -1;
}

struct DaeIdMap {
  std::unordered_map<std::u16string, Ptr> map;
};

template <typename T> DaeIdList<T>::~DaeIdList() { delete _map; }

template <typename T> T* DaeIdList<T>::find(const Str& id) const {
  if (!_map) _map = new DaeIdMap;
  // Records added since the last lookup; later ones replace earlier ones.
  for (; _indexed < list.elms(); _indexed++) _map->map[IdKey(list[_indexed].id)] = &list[_indexed];
  auto it = _map->map.find(IdKey(id));
  return it == _map->map.end() ? null : static_cast<T*>(it->second);
}

template struct DaeIdList<DaeSource>;
template struct DaeIdList<DaeSampler>;
} // namespace MV
