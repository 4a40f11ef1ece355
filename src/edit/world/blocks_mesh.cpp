// The voxel block mesh: the occlusion ray tree, the visible faces of each
// layer with their corners shaded through two alternating plane caches, the
// full build and the rebuild inside a box.
//
// Section index: occlusion tree; sampling; face emission; full build; box rebuild.
#include <algorithm>
#include <cstring>

#include "edit/world/blocks.h"
#include "edit/world/blocks_occlusion.h"
#include "math/ball.h"
#include "math/random.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- occlusion tree ---------------------------------------------------------------------------------
namespace {
// Weighs a list and its subtrees in fixed point and drops the light branches. The walk runs
// backwards because a dropped node is replaced by the last one, which has already been handled.
// Dropping a node takes its whole subtree along, and nothing heavier is lost: a ray reaches a
// child only through its parent, so a child never outweighs it.
void Prune(std::vector<BlocksOcclusion::Node>& list, Flt limit) {
  for (Int i = Int(list.size()) - 1; i >= 0; i--) {
    BlocksOcclusion::Node& n = list[i];
    n.weightFixed            = Round(n.weight * 1024);
    if (n.weight <= limit) {
      list[i] = std::move(list.back());
      list.pop_back();
    } else {
      Prune(n.children, limit);
    }
  }
}
} // namespace

// Shoots random rays from a corner at the origin and merges them into a tree of the cells they
// enter. With 0 steps the old tree is still cleared.
void BlocksOcclusion::create(Int steps, Int rays) {
  _steps = Mid(steps, 0, MAX_STEPS);
  nodes.clear();
  if (!_steps) return;
  // A step is at most 0.05 long, so 20 of them cover at most one cell. The loop takes n - 1 steps,
  // which keeps a ray just short of `steps` cells.
  const Int n = Round(Flt(_steps) * 20);
  // All rays together weigh 510, so the half that leaves on one side of a face weighs about 255, a
  // full shade. With 1000 rays each weighs 0.51.
  const Flt w = (1.0f / Flt(rays)) * 2 * 255;
  for (Int ray = 0; ray < rays; ray++) {
    const Vec          dir = Random(Ball(0.05f, Vec(0, 0, 0)), false);
    Vec                pos(0, 0, 0);
    VecI               last(INT_MIN, INT_MIN, INT_MIN);
    std::vector<Node>* list = &nodes;
    for (Int s = 0; s < n - 1; s++) {
      pos += dir;
      VecI cell(Floor(pos.x), Floor(pos.y), Floor(pos.z));
      // Several steps fall into the same cell; the ray must count there only once.
      if (cell == last) continue;
      last  = cell;
      Node* node = null;
      for (Int i = Int(list->size()) - 1; i >= 0 && !node; i--)
        if ((*list)[i].offset == cell) node = &(*list)[i];
      if (!node) {
        node         = &list->emplace_back();
        node->offset = cell;
        // The first cell of a ray has offsets of 0 or -1, so the signs on a root node name the
        // octant of its rays. sample reads the mask on root nodes only.
        node->dirs   = Byte((cell.x >= 0 ? 1 : 2) | (cell.y >= 0 ? 4 : 8) | (cell.z >= 0 ? 0x10 : 0x20));
      }
      node->weight += w;
      // The ray only goes deeper from here, so a later emplace_back in this ray cannot move the
      // vector that holds this node.
      list = &node->children;
    }
  }
  // A branch worth at most one shade step of 255 is cut. With 1000 rays, a cell reached by one ray
  // (0.51) goes and one reached by two (1.02) stays.
  Prune(nodes, 1.0f);
}

// --- sampling ---------------------------------------------------------------------------------------
namespace {
// Tells whether a cell holds a block, in this grid or in the neighbour tile it falls into. `start`
// shortens the search in this grid's own levels only, and an absent neighbour counts as empty.
Bool BlockAt(const Blocks& g, const BlocksNeighbours& nb, const VecI& c, Int start) {
  const Int res = g.res;
  const Int sx = c.x < 0 ? -1 : c.x >= res ? 1 : 0, sz = c.z < 0 ? -1 : c.z >= res ? 1 : 0;
  if (!sx && !sz) {
    for (Int i = start < 0 ? 0 : start; i < Int(g.levels.size()); i++) {
      const Blocks::Level& l = *g.levels[i];
      // Levels lie in ascending y, so the first one above the cell ends the search.
      if (l.y > c.y) break;
      if (l.y == c.y) return g.value(l, c.x, c.z) != 0;
    }
    return false;
  }
  const Blocks* n = sx < 0 ? (sz < 0 ? nb.lb : sz > 0 ? nb.lf : nb.l) : sx > 0 ? (sz < 0 ? nb.rb : sz > 0 ? nb.rf : nb.r)
                                                                              : (sz < 0 ? nb.b : nb.f);
  // Moves the cell into the neighbour's coordinates: with res 32, x = -1 becomes 31 and x = 32
  // becomes 0.
  return n && n->hasBlock(VecI(c.x - sx * res, c.y, c.z - sz * res));
}

// Sums the weight of the rays that are stopped below a node. A blocked cell stops every ray that
// came through it, so its full weight counts and its children are not visited. Rays that end or
// were pruned without meeting a block add nothing.
Int Test(const BlocksOcclusion::Node& node, const VecI& c, const Blocks& g, const BlocksNeighbours& nb, Int start) {
  if (BlockAt(g, nb, c + node.offset, start)) return node.weightFixed;
  Int sum = 0;
  for (const BlocksOcclusion::Node& ch : node.children) sum += Test(ch, c, g, nb, start);
  return sum;
}
} // namespace

// Only root nodes on the face's side take part. Weights carry 10 fraction bits, so a sum of 100 *
// 1024 gives 155.
Byte BlocksOcclusion::sample(const VecI& c, Int d, Int start, const Blocks& grid, const BlocksNeighbours& nb) const {
  Int sum = 0;
  for (const Node& n : nodes)
    if (n.dirs & (1 << d)) sum += Test(n, c, grid, nb, start);
  // Random rays are not split evenly, so one side can weigh more than 255. Without this limit the
  // subtraction would wrap round to a bright value.
  if (sum >= 256 * 1024) return 0;
  return Byte(255 - (sum >> 10));
}

// --- face emission ----------------------------------------------------------------------------------
namespace {
struct PartBuilder {
  Memc<Vec>   pos;
  Memc<Vec2>  tex;
  Memc<Color> col;
  Memc<VecI4> quads;
};

// Shades of one horizontal plane of corners, computed on demand. Each entry is tagged with the
// height it was computed for, so a cache can move to another plane without being cleared.
struct PlaneCache {
  struct Entry {
    Byte occl[6];
    Byte computed = 0;
    Int  height = INT_MIN;
  };
  Int                  size = 0, startLevel = 0;
  std::vector<Entry>   entries;
  // A row of res blocks has res + 1 corners.
  void                 create(Int res) { size = res + 1, entries.assign(size_t(size) * size_t(size), Entry()); }
};

// Appends the visible faces of a grid's layers to one builder per block value. The caller picks
// the two plane caches for each layer and owns everything referenced here.
struct Emitter {
  Blocks&                   g;
  const BlocksOcclusion*    occl;
  const BlocksNeighbours&   nb;
  Flt                       texScale;
  std::vector<PartBuilder>& builders;

  // Returns the corner's shade, sampling it once per height and direction; bit d of `computed`
  // marks a valid occl[d]. Without an occlusion tree every corner is fully bright.
  Byte shade(PlaneCache& cache, const VecI& c, Int d) {
    if (!occl) return 255;
    PlaneCache::Entry& e = cache.entries[size_t(c.z) * cache.size + c.x];
    if (e.height != c.y) e.height = c.y, e.computed = 0;
    if (!(e.computed & (1 << d))) e.occl[d] = occl->sample(c, d, cache.startLevel, g, nb), e.computed |= 1 << d;
    return e.occl[d];
  }

  // Emits the open faces of level i inside the inclusive column range. `cur` serves the corners at
  // the layer's y and `other` those at y + 1.
  void layer(Int minX, Int minZ, Int maxX, Int maxZ, Int i, PlaneCache& cur, PlaneCache& other) {
    const Int            res = g.res;
    const Blocks::Level& L   = *g.levels[i];
    const Int            y   = L.y;
    // Levels may have gaps in y, so the adjacent list entry counts only when its height really
    // touches this layer.
    const Blocks::Level* below = i > 0 && g.levels[i - 1]->y == y - 1 ? g.levels[i - 1].get() : null;
    const Blocks::Level* above =
        i + 1 < Int(g.levels.size()) && g.levels[i + 1]->y == y + 1 ? g.levels[i + 1].get() : null;
    const Blocks*        side[4] = {nb.l, nb.r, nb.b, nb.f};
    const Blocks::Level* sl[4];
    for (Int s = 0; s < 4; s++) sl[s] = side[s] ? side[s]->findLevel(y) : null;
    const Int steps = occl ? occl->steps() : 0;
    // Rays fall at most `steps` cells, and levels have rising heights, so no level before i -
    // steps can be hit. The upper plane lies one higher and starts one level later.
    cur.startLevel  = std::max(0, i - steps);
    other.startLevel = std::max(0, i + 1 - steps);
    auto empty = [&](const Blocks* grid, const Blocks::Level* l, Int x, Int z) { return !l || !grid->value(*l, x, z); };
    for (Int z = minZ; z <= maxZ; z++)
      for (Int x = minX; x <= maxX; x++) {
        const Byte v = g.value(L, x, z);
        if (!v) continue;
        // Block value v goes to builder v - 1, since 0 means empty. Growing the vector moves the
        // builders, so the reference is taken only afterwards.
        if (Int(builders.size()) < v) builders.resize(v);
        PartBuilder& pb = builders[v - 1];
        // At the grid's border the neighbour tile's facing column decides. Without that tile, or
        // without a level at this height in it, the face is open.
        const Bool   open[6] = {
            x > 0 ? !g.value(L, x - 1, z) : empty(nb.l, sl[0], res - 1, z),
            x < res - 1 ? !g.value(L, x + 1, z) : empty(nb.r, sl[1], 0, z),
            z > 0 ? !g.value(L, x, z - 1) : empty(nb.b, sl[2], x, res - 1),
            z < res - 1 ? !g.value(L, x, z + 1) : empty(nb.f, sl[3], x, 0),
            !below || !g.value(*below, x, z),
            !above || !g.value(*above, x, z),
        };
        // Faces in the order -x, +x, -z, +z, -y, +y: direction, corners
        // (offsets from the block) and texture pairs.
        struct Face {
          Int  d;
          VecI c[4];
          Int  tu, tv; // which block coordinates the texture pairs take (0 x, 1 y, 2 z)
        };
        static const Face faces[6] = {
            {1, {VecI(0, 1, 1), VecI(0, 1, 0), VecI(0, 0, 0), VecI(0, 0, 1)}, 2, 1},
            {0, {VecI(1, 1, 0), VecI(1, 1, 1), VecI(1, 0, 1), VecI(1, 0, 0)}, 2, 1},
            {5, {VecI(0, 1, 0), VecI(1, 1, 0), VecI(1, 0, 0), VecI(0, 0, 0)}, 0, 1},
            {4, {VecI(1, 1, 1), VecI(0, 1, 1), VecI(0, 0, 1), VecI(1, 0, 1)}, 0, 1},
            {3, {VecI(0, 0, 0), VecI(1, 0, 0), VecI(1, 0, 1), VecI(0, 0, 1)}, 0, 2},
            {2, {VecI(0, 1, 1), VecI(1, 1, 1), VecI(1, 1, 0), VecI(0, 1, 0)}, 0, 2},
        };
        static const Vec2 uv[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
        for (Int k = 0; k < 6; k++) {
          if (!open[k]) continue;
          const Face& fc = faces[k];
          const Int   n  = pb.pos.elms();
          // Every face gets four vertices of its own, because neighbouring faces can differ in
          // texture coordinates and shade.
          pb.quads.New() = VecI4(n, n + 1, n + 2, n + 3);
          const Int base[3] = {x, y, z};
          for (Int j = 0; j < 4; j++) {
            VecI c(x + fc.c[j].x, y + fc.c[j].y, z + fc.c[j].z);
            pb.pos.New() = Vec(Flt(c.x), Flt(c.y), Flt(c.z));
            pb.tex.New() = Vec2(Flt(base[fc.tu]) + uv[j].x, Flt(base[fc.tv]) + uv[j].y) * texScale;
            Byte a       = shade(c.y == y ? cur : other, c, fc.d);
            pb.col.New() = Color(a, a, a, 255);
          }
        }
      }
  }
};

void ToBase(const PartBuilder& pb, MeshBase& base) {
  base.create(pb.pos.elms(), 0, 0, pb.quads.elms(), VTX_TEX0 | VTX_COLOR);
  for (Int i = 0; i < pb.pos.elms(); i++) base.vtx.pos(i) = pb.pos[i], base.vtx.tex0(i) = pb.tex[i], base.vtx.color(i) = pb.col[i];
  for (Int q = 0; q < pb.quads.elms(); q++) base.quad.ind(q) = pb.quads[q];
}

// A neighbour of another resolution has cells that do not line up with this grid, so it is turned
// into null before sampling or face tests see it.
BlocksNeighbours Usable(const Blocks& g, const BlocksNeighbours& in) {
  auto same = [&](const Blocks* n) { return n && n->res == g.res ? n : null; };
  return {same(in.l), same(in.r), same(in.b), same(in.f), same(in.lb), same(in.lf), same(in.rb), same(in.rf)};
}
} // namespace

// --- full build -------------------------------------------------------------------------------------
void Blocks::buildMesh(Flt texScale, const BlocksOcclusion* occl, const BlocksNeighbours& around) {
  const BlocksNeighbours   nb = Usable(*this, around);
  std::vector<PartBuilder> builders;
  if (is()) {
    PlaneCache cache[2];
    cache[0].create(res), cache[1].create(res);
    Emitter em{*this, occl, nb, texScale, builders};
    // The caches swap roles by the parity of i: layer 3 keeps its lower plane in cache[1], which
    // layer 2 uses as its upper plane. Touching layers thus share the shades; across a gap the
    // height tag differs and the entries are recomputed.
    for (Int i = Int(levels.size()) - 1; i >= 0; i--) em.layer(0, 0, res - 1, res - 1, i, cache[i & 1], cache[(i & 1) ^ 1]);
  }
  mesh.parts.setNum(Int(builders.size()));
  for (Int p = Int(builders.size()) - 1; p >= 0; p--)
    if (p + 1 < palette.elms()) {
      mesh.parts[p].render.del();
      ToBase(builders[p], mesh.parts[p].base);
      mesh.parts[p].setMaterial(palette[p + 1], 0);
    }
  mesh.setBox();
  mesh.setNormals(true);
  mesh.setAutoTanBin();
  mesh.setRender(false);
}

// --- box rebuild ------------------------------------------------------------------------------------
void Blocks::updateMesh(Flt texScale, const BlocksOcclusion* occl, const BoxI& box, const BlocksNeighbours& around) {
  // A changed block opens or closes faces one cell away, and changes shades as far as the rays
  // reach, so the box grows by the larger of the two.
  const Int e = occl && occl->steps() >= 1 ? occl->steps() : 1;
  BoxI      B = box;
  B.extend(e);
  // The box may lie in a neighbour tile. With res 32 and 4 steps, a change at x 34 to 36 grows to
  // 30 to 40 and is then cut to columns 30 and 31; one farther away leaves this mesh alone.
  if (B.min.x >= res || B.min.z >= res || B.max.x < 0 || B.max.z < 0) return;
  B &= BoxI(VecI(0, B.min.y, 0), VecI(res - 1, B.max.y, res - 1)); // the grid's columns
  const BlocksNeighbours nb = Usable(*this, around);

  // Removes the faces of all blocks in B. The same B bounds the emission below, so a face is
  // neither doubled nor lost.
  for (Int p = mesh.parts.elms() - 1; p >= 0; p--) {
    MeshBase& base = mesh.parts[p].base;
    if (!base.vtx.pos()) continue;
    Memc<Int> gone;
    for (Int q = 0; q < base.quads(); q++) {
      // The face's own normal (its corners turn outwards), not its first
      // vertex's: welding shares corners between faces and averages those.
      const VecI4& i = base.quad.ind(q);
      const Vec &  p0 = base.vtx.pos(i.x), &p1 = base.vtx.pos(i.y), &p2 = base.vtx.pos(i.z);
      Vec          n = Cross(p1 - p0, p2 - p1);
      n.normalize();
      // Half a block against the normal leads from the face into its block. The -x face of block
      // (0, 0, 0) averages (0, 0.67, 0.33), which moves to (0.5, 0.67, 0.33) and floors to (0, 0,
      // 0).
      Vec c = (p0 + p1 + p2) / 3 - n * 0.5f;
      VecI         b(Floor(c.x), Floor(c.y), Floor(c.z));
      if (Cuts(b, B)) gone.New() = q | (1 << 31);
    }
    if (gone.elms()) base.removeFace(gone).removeUnusedVtxs(false);
  }

  std::vector<PartBuilder> builders;
  if (is()) {
    PlaneCache cache[2];
    cache[0].create(res), cache[1].create(res); // every entry starts unset: nothing outside B is read
    Emitter em{*this, occl, nb, texScale, builders};
    for (Int i = 0; i < Int(levels.size()); i++) {
      if (levels[i]->y < B.min.y) continue;
      if (levels[i]->y > B.max.y) break;
      em.layer(B.min.x, B.min.z, B.max.x, B.max.z, i, cache[i & 1], cache[(i & 1) ^ 1]);
    }
  }
  // The part list only grows here, since parts without new faces may still hold faces outside the
  // box.
  if (mesh.parts.elms() < Int(builders.size())) mesh.parts.setNum(Int(builders.size()));
  for (Int p = Int(builders.size()) - 1; p >= 0; p--) {
    if (p + 1 >= palette.elms() || !builders[p].pos.elms()) continue;
    MeshPart& part = mesh.parts[p];
    MeshBase  add;
    ToBase(builders[p], add);
    if (!part.is()) part.base = add;
    else part.base.add(add, ~0u);
    part.setMaterial(palette[p + 1], 0);
    part.base.weldVtx(VTX_TEX0 | VTX_COLOR, 0.01f, false);
    part.base.setNormals(true);
    part.setAutoTanBin();
  }
  mesh.setBox();
  mesh.setRender(false);
}
} // namespace MV::Edit
