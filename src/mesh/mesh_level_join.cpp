// MeshLod: joining all parts (or the parts of equal materials or names) and
// ordering multi-material parts so that parts sharing materials stand next
// to each other.
#include <cstring>

#include "base/sort.h"
#include "base/text_compare.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// Mems and parts move bitwise, as the arrays themselves move them.
template <typename T> void SwapBits(T& a, T& b) {
  alignas(T) unsigned char tmp[sizeof(T)];
  std::memcpy(tmp, static_cast<void*>(&a), sizeof(T));
  std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(T));
  std::memcpy(static_cast<void*>(&b), tmp, sizeof(T));
}

Bool SameMaterials(const MeshPart& a, const MeshPart& b) {
  for (Int i = 0; i < 4; i++)
    if (a.material(i)() != b.material(i)()) return false;
  return true;
}
} // namespace

// The new parts take their settings without techniques: they have no render
// buffers yet, and setRender chooses the techniques again.
MeshLod& MeshLod::joinAll(Bool sameMaterials, Bool sameName) {
  Int n = parts.elms();
  if (n <= 1) return *this;
  Mems<MeshPart> out;
  if (!sameMaterials && !sameName) {
    out.setNum(1);
    parts[0].copyParams(out[0], false);
    out[0].base.create(*this, ~0u, false); // render-only parts give their render's geometry
    SwapBits(parts, out);
    return *this;
  }
  out.setNum(n);
  Mems<MeshBase> list;
  list.setNum(n);
  Int made = 0;
  for (Int i = n - 1; i >= 0; i--) {
    MeshPart& part = parts[i];
    if (!part.base.is()) continue;
    Int k = 0;
    for (Int j = i - 1; j >= 0; j--) {
      MeshPart& other = parts[j];
      if (!other.base.is()) continue;
      if (sameMaterials && !SameMaterials(part, other)) continue;
      if (sameName && !Equal(part.name, other.name)) continue;
      list[k++].swap(other.base);
    }
    list[k++].swap(part.base);
    MeshPart& dest = out[made++];
    part.copyParams(dest, false);
    dest.base.create(list.data(), k, ~0u, false);
    for (Int q = 0; q < k; q++) list[q].del();
  }
  out.setNum(made);
  SwapBits(parts, out);
  return *this;
}

namespace {
struct SlotName {
  CChar* name; // null: empty slot or not held by the cache
  Int    slot;
};
// Descending by name without case, nameless last, ties in slot order.
Int CompareSlotNames(CPtr a, CPtr b) {
  const SlotName &x = *static_cast<const SlotName*>(a), &y = *static_cast<const SlotName*>(b);
  Bool xn = x.name && x.name[0], yn = y.name && y.name[0];
  Int c = 0;
  if (xn != yn) c = xn ? -1 : 1;
  else if (xn) c = -Compare(x.name, y.name);
  if (c) return c < 0 ? -1 : 1;
  return x.slot < y.slot ? -1 : x.slot > y.slot ? 1 : 0;
}

Int SharedMaterials(const MeshPart& a, const MeshPart& b) {
  Int score = 0;
  for (Int i = 0; i < 4; i++) {
    const Material* m = a.material(i)();
    if (!m) continue;
    for (Int k = 0; k < 4; k++)
      if (b.material(k)() == m) {
        score++;
        break;
      }
  }
  return score;
}
} // namespace

MeshLod& MeshLod::sortMultiMaterials() {
  for (Int p = 0; p < parts.elms(); p++) {
    MeshPart& part = parts[p];
    if (!part.material(1) && !part.material(2) && !part.material(3)) continue;
    SlotName rec[4];
    for (Int i = 0; i < 4; i++) {
      const Material* m = part.material(i)();
      rec[i] = SlotName{m ? _Materials.name(m) : null, i};
    }
    _Sort(rec, 4, Int(sizeof(SlotName)), CompareSlotNames);
    const Int order[4] = {rec[0].slot, rec[1].slot, rec[2].slot, rec[3].slot};
    part.remapMaterials(order);
  }
  for (Int i = 0; i + 1 < parts.elms(); i++) {
    Int best = -1, best_score = 0;
    for (Int j = i + 1; j < parts.elms(); j++) {
      Int score = SharedMaterials(parts[i], parts[j]);
      if (score > best_score) {
        best = j;
        best_score = score;
      }
    }
    if (best > i + 1) SwapBits(parts[best], parts[i + 1]);
  }
  return *this;
}
} // namespace MV
