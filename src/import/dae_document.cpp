// Lookups over the document's records and element access into sources.
#include "import/dae_document.h"

#include "base/text_compare.h"

namespace MV {
namespace {
// The record of that id, searched from the end.
template <typename T> T* FindById(const Memb<T>& list, const Str& id) {
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (Equal(list[i].id(), id())) return &list[i];
  return null;
}

// Float number i × stride + first, when the count there is inside the list.
// In 64 bits: a hostile stride or index must not wrap into range.
Bool FloatsAt(const DaeSource& s, Int i, Int count, I64& at) {
  if (i < 0) return false;
  at = I64(i) * s.stride;
  return at + count <= s.floats.elms();
}

DaeNode* FindInNodes(const Memb<DaeNode>& nodes, const Str& id) {
  for (Int i = nodes.elms() - 1; i >= 0; i--) {
    DaeNode& n = nodes[i];
    if (Equal(n.id(), id())) return &n;
    if (DaeNode* c = FindInNodes(n.children, id)) return c;
  }
  return null;
}
} // namespace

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

DaeGeometry*   DaeDocument::findGeometry(const Str& id) const { return FindById(geometries, id); }
DaeController* DaeDocument::findController(const Str& id) const { return FindById(controllers, id); }
DaeEffect*     DaeDocument::findEffect(const Str& id) const { return FindById(effects, id); }
DaeImage*      DaeDocument::findImage(const Str& id) const { return FindById(images, id); }

Int DaeDocument::findMaterial(const Str& id) const {
  for (Int i = materials.elms() - 1; i >= 0; i--)
    if (Equal(materials[i].id(), id())) return i;
  return -1;
}

DaeNode* DaeDocument::findNode(const Str& id) const {
  for (Int s = visual_scenes.elms() - 1; s >= 0; s--)
    if (DaeNode* n = FindInNodes(visual_scenes[s].nodes, id)) return n;
  return null;
}

DaeSource*  FindDaeSource(const Memb<DaeSource>& sources, const Str& id) { return FindById(sources, id); }
DaeSampler* FindDaeSampler(const Memb<DaeSampler>& samplers, const Str& id) { return FindById(samplers, id); }
} // namespace MV
