// The skeleton-taking operations of editable meshes (declared with the
// meshes): the reduction of influences to two bones and skinning by an
// animated skeleton.
#include <cstring>
#include <utility>

#include "animation/cskeleton.h"
#include "base/sort_engine.h"
#include "base/mems.h"
#include "math/matrix.h"
#include "mesh/mesh_base.h"
#include "mesh/skin.h"

namespace MV {
namespace {
Int CompareWeight(const IndexWeight& a, const IndexWeight& b) {
  return a.weight < b.weight ? -1 : a.weight > b.weight ? 1 : 0;
}
// Largest weight first, equal weights in their order (two need no sort call).
void SortHeaviestFirst(IndexWeight* w, Int n) {
  if (n == 2) {
    if (w[0].weight < w[1].weight) std::swap(w[0], w[1]);
    return;
  }
  SortEngine::SortRaw(w, n, Int(sizeof(IndexWeight)), SortEngine::Typed<IndexWeight, IndexWeight>{CompareWeight}, true);
}
// Influences a vertex usually has fit here, so skinning a whole mesh takes no
// heap memory per vertex.
constexpr Int SKIN_LOCAL_INFLUENCES = 16;
} // namespace

void SetSkin(const Memc<IndexWeight>& skin, VecB4& matrix, Flt& blend, const Skeleton* skeleton) {
  SetSkin(skin.data(), skin.elms(), matrix, blend, skeleton);
}

void SetSkin(const IndexWeight* skin, Int count, VecB4& matrix, Flt& blend, const Skeleton* skeleton) {
  IndexWeight       local[SKIN_LOCAL_INFLUENCES];
  Mems<IndexWeight> more;
  IndexWeight*      w = local;
  Int               n = Max(count, 0);
  if (n > SKIN_LOCAL_INFLUENCES) w = more.setNum(n).data();
  if (n) std::memcpy(static_cast<void*>(w), skin, sizeof(IndexWeight) * UIntPtr(n));
  SortHeaviestFirst(w, n);
  if (!n) {
    matrix.zero();
    blend = 0;
    return;
  }
  if (n == 1) {
    matrix.set(Byte(w[0].index), Byte(w[0].index), 0, 0);
    blend = 0;
    return;
  }
  if (skeleton)
    while (n > 2) {
      const Int         l = n - 1;
      const IndexWeight last = w[l];
      Int               nearest = 256, reach = 0;
      for (Int i = 0; i <= l - 2; i++) {
        Int d = skeleton->hierarchyDistance(last.index - 1, w[i].index - 1);
        if (d < nearest) nearest = d, reach = 1;
        else if (d == nearest) reach++;
      }
      n--;
      if (!reach) continue;
      for (Int i = 0; i <= l - 2; i++)
        if (skeleton->hierarchyDistance(last.index - 1, w[i].index - 1) == nearest) w[i].weight += last.weight / reach;
      SortHeaviestFirst(w, n);
    }
  Flt sum = w[0].weight + w[1].weight;
  if (sum == 0) {
    matrix.zero();
    blend = 0;
    return;
  }
  blend = w[0].weight / sum;
  matrix.set(Byte(w[0].index), Byte(w[1].index), 0, 0);
}

MeshBase& MeshBase::animate(const CSkeleton& skel) {
  if (!skel.skeleton()) return *this;
  Mems<Matrix> m;
  m.setNum(skel.bones() + 1);
  m[0] = skel.matrix();
  for (Int i = 0; i < skel.bones(); i++) m[i + 1] = skel.bone(i).matrix();
  return animate(m.data(), m.elms());
}
} // namespace MV
