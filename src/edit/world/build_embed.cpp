// The world build's embedding pass: large embedded objects clipped into the
// terrain of every area they cover, written as the area's second "Mesh" and
// "Phys" chunks.
#include "edit/world/build_embed.h"

#include <utility>

#include "edit/world/area.h"
#include "edit/world/build_area_file.h"
#include "edit/world/build_passes.h"
#include "edit/world/build_state.h"
#include "edit/world/world_editor.h"
#include "math/shape.h"
#include "mesh/mesh_clip.h"
#include "mesh/mesh_group.h"

namespace MV::Edit {
namespace {
// Every vertex component but the bone indexes and weights: a clipped
// object is placed for good.
constexpr UInt EMBED_CLIP_FLAG = 0xFFFFFF3Fu;
// A merged mesh is halved while it has more vertices than this and is at
// least EMBED_SPLIT_LENGTH long, in up to EMBED_SPLIT_ROUNDS rounds, so that
// no render mesh grows with the number of embedded objects.
constexpr Int EMBED_SPLIT_VTXS = 12000, EMBED_SPLIT_ROUNDS = 3;
constexpr Flt EMBED_SPLIT_LENGTH = 4;

Bool OutsideAny(const Shape& shape, const Plane (&planes)[4]) {
  for (const Plane& p : planes)
    if (Dist(Shape(p), shape) > 0) return true;
  return false;
}

// The merged meshes halved across their longest axis while too large; the
// pieces end in one of the two lists, which is returned.
Memc<Mesh>& SplitLarge(Memc<Mesh>& pieces, Memc<Mesh>& spare) {
  Memc<Mesh>* cur = &pieces;
  Memc<Mesh>* next = &spare;
  for (Int round = 0; round < EMBED_SPLIT_ROUNDS; round++) {
    Bool split = false;
    next->clear();
    for (Int i = 0; i < cur->elms(); i++) {
      Mesh& m = (*cur)[i];
      m.setBox();
      const Vec size = m.box.size();
      const Int axis = size.maxI();
      if (m.vtxs() > EMBED_SPLIT_VTXS && size[axis] >= EMBED_SPLIT_LENGTH) {
        Vec normal(0, 0, 0);
        normal[axis] = 1;
        Mesh front, back;
        SplitMesh(m, null, front, back, Plane(m.box.center(), normal), EMBED_CLIP_FLAG, BUILD_CLIP_EPS);
        if (front.is()) next->New().swap(front);
        if (back.is()) next->New().swap(back);
        split = true;
      } else {
        next->New().swap(m);
      }
    }
    std::swap(cur, next);
    if (!split) break;
  }
  return *cur;
}
} // namespace

void EmbedArea(Memb<BuildEmbed>& embeds, const Memc<Int>& ids, const VecI2& xz, Flt area_size, MeshGroup& group,
               PhysBody& body) {
  group.del();
  body.del();
  Plane planes[4];
  AreaPlanes(xz, area_size, planes);

  Memc<Mesh>     merge;
  Memc<MeshBase> phys_meshes;
  Memc<Shape>    shapes;
  for (Int i = ids.elms() - 1; i >= 0; i--) {
    if (UInt(ids[i]) >= UInt(embeds.elms())) continue;
    BuildEmbed& e = embeds[ids[i]];
    if (Mesh* mesh = e.mesh()) {
      Mesh clipped;
      ClipMesh(*mesh, &e.matrix, clipped, planes, 4, EMBED_CLIP_FLAG, BUILD_CLIP_EPS);
      if (clipped.is()) {
        if (e.material) clipped.setMaterial(e.material);
        // Levels of detail cannot be merged with other meshes.
        if (clipped.lods() > 1) group.meshes.New().swap(clipped);
        else merge.New().swap(clipped);
      }
    }
    if (const PhysBody* phys = e.phys()) {
      Memc<MeshBase> parts;
      for (Int p = 0; p < phys->parts.elms(); p++) {
        const PhysPart& part = phys->parts[p];
        switch (part.type()) {
          case PHYS_SHAPE: {
            const Shape s = part.shape * e.matrix;
            if (!OutsideAny(s, planes)) shapes.New() = s;
          } break;
          case PHYS_CONVEX:
          case PHYS_MESH: parts.New().create(part); break;
          case PHYS_NONE: break;
        }
      }
      if (parts.elms()) {
        MeshBase joined;
        joined.create(parts.data(), parts.elms(), ~0u, false);
        // Placed and clipped in place; no welding here (the body welds once).
        ClipMeshSimple(joined, &e.matrix, joined, planes, 4, -1);
        if (joined.faces()) phys_meshes.New().swap(joined);
      }
    }
  }

  if (merge.elms()) {
    Memc<Mesh> joined, spare;
    joined.New().create(merge.data(), merge.elms());
    joined[0].joinAll(true, false);
    Memc<Mesh>& pieces = SplitLarge(joined, spare);
    for (Int i = 0; i < pieces.elms(); i++) group.meshes.New().swap(pieces[i]);
  }
  if (group.meshes.elms()) {
    group.joinAll(true, false).sortMultiMaterials();
    group.setBox();
    group.setRender().delBase();
  }

  if (phys_meshes.elms()) {
    MeshBase all;
    all.create(phys_meshes.data(), phys_meshes.elms(), ~0u, false);
    all.weldVtx(0, 0.01f, true).triToQuad(0.999f).weldCoplanarFaces(0.999f, -1, false);
    body.parts.New().createMesh(all);
  }
  for (Int i = shapes.elms() - 1; i >= 0; i--) body.parts.New().create(shapes[i], 0);
}

void BuildEmbedPass(BuildState& b, Area& area) {
  Memc<Int>& ids = area.buildIds();
  if (b.stopped() || !ids.elms()) return;
  MeshGroup group;
  PhysBody  body;
  EmbedArea(b.embeds, ids, area.xz(), b.world->areaSize(), group, body);
  if (group.meshes.elms() || body.parts.elms()) {
    body.adjustStorage(b.world->physUniversal, b.world->physPhysX, b.world->physBullet);
    AreaFileAppend out;
    if (out.open(b.areaFile(area.xz()))) {
      group.save(*out.chunk(u"Mesh", 0));
      body.save(*out.chunk(u"Phys", 0));
      out.close();
    }
  }
  b.step();
  ids.clear();
}
} // namespace MV::Edit
