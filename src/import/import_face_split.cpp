// Splitting an imported object into parts by triangle id.
#include "import/import_face_split.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/mems.h"

namespace MV {
namespace {
// Cuts a mesh into one part per distinct triangle id, in ascending id order, each holding only the
// vertices its triangles use. SplitTrisById sorts (id, triangle) pairs, walks each run of equal
// ids and copies the elements as raw bytes through the group views. The copied triangles still
// hold source indexes, so they are renumbered last.
Byte* ElmAt(Ptr array, Int i, Int size) { return static_cast<Byte*>(array) + IntPtr(i) * IntPtr(size); }
} // namespace

// Appends to both lists without emptying them, so a caller can gather several meshes; a source
// without ids adds nothing.
void SplitTrisById(const MeshBase& src, Int min_id, UInt flag, Memb<MeshBase>& parts, Memc<Int>& ids) {
  MeshBase&    self = const_cast<MeshBase&>(src); // the group views are read only
  const VecI2* tri_id = src.tri.id();
  if (!tri_id) return;
  std::vector<std::pair<Int, Int>> order; // (id, triangle), sorted: stable within an id
  order.reserve(size_t(src.tris()));
  for (Int i = 0; i < src.tris(); i++)
    if (tri_id[i].x >= min_id) order.emplace_back(tri_id[i].x, i);
  std::sort(order.begin(), order.end());

  // Edge and quad data are dropped because the parts are created with no edges or quads.
  const UInt    keep = flag & src.flag() & ~DUP_ADJ_ALL & ~(EDGE_ALL | QUAD_ALL);
  MeshGroupView vf = MeshGroupOf(self, 0), tf = MeshGroupOf(self, 2);
  // Not cleared between runs: each run writes the entries of its own vertices before reading them.
  Mems<Int>     new_index;
  new_index.setNum(src.vtxs());
  std::vector<Int> used;
  for (size_t b = 0; b < order.size();) {
    size_t e = b;
    while (e < order.size() && order[e].first == order[b].first) e++;
    used.clear();
    for (size_t k = b; k < e; k++) {
      const VecI& t = src.tri.ind(order[k].second);
      used.insert(used.end(), {t.x, t.y, t.z});
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // With used = {3, 7, 9} the new numbers are 0, 1 and 2, so triangle (9, 3, 7) becomes (2, 0,
    // 1).
    for (size_t v = 0; v < used.size(); v++) new_index[used[v]] = Int(v);

    MeshBase&     out = parts.New();
    out.create(Int(used.size()), 0, Int(e - b), 0, keep);
    MeshGroupView vo = MeshGroupOf(out, 0), to = MeshGroupOf(out, 2);
    for (Int a = 0; a < vo.arrays; a++) {
      if (!vo.array[a]) continue;
      for (size_t v = 0; v < used.size(); v++)
        std::memcpy(ElmAt(vo.array[a], Int(v), vo.sizes[a]), ElmAt(vf.array[a], used[v], vo.sizes[a]), size_t(vo.sizes[a]));
    }
    for (Int a = 0; a < to.arrays; a++) {
      if (!to.array[a]) continue;
      for (size_t k = b; k < e; k++)
        std::memcpy(ElmAt(to.array[a], Int(k - b), to.sizes[a]), ElmAt(tf.array[a], order[k].second, to.sizes[a]),
                    size_t(to.sizes[a]));
    }
    for (Int k = 0; k < out.tris(); k++) {
      VecI& t = out.tri.ind(k);
      t.set(new_index[t.x], new_index[t.y], new_index[t.z]);
    }
    ids.New() = order[b].first;
    b = e;
  }
}
} // namespace MV
