// The core's cached geometry: refreshed when the motion leaves the cached
// box (everything gathered anew into the box grown by the cache growth) or
// at the first refresh of a move (only the dynamic part gathered again).
// Scene shapes become records relative to the cache centre: primitives as
// they are, triangle and convex meshes as world triangles.
#include "physics/kcontroller/capsule_sweeper.h"

#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_reports.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// Bounds that coincide count as inside, so a motion box that just reaches the cached box's face
// causes no new gathering.
Bool GeomsBoxInside(const BoxD& in, const BoxD& out) {
  for (Int a = 0; a < 3; a++)
    if (in.min[a] < out.min[a] || in.max[a] > out.max[a]) return false;
  return true;
}

// Every shape an overlap hands over.
struct GeomsShapeList final : NX::NxUserEntityReport<NX::NxShape*> {
  std::vector<NX::NxShape*> shapes;
  // Appends, because the scene may hand over its shapes in several batches; true asks for the next
  // one.
  bool onEvent(NX::NxU32 count, NX::NxShape** s) override {
    shapes.insert(shapes.end(), s, s + count);
    return true;
  }
};

// Shape space to world: the rotation's rows times the point, then the translation.
NX::NxVec3 GeomsPoint(const NX::NxMat34& m, const NX::NxVec3& p) {
  return NX::NxVec3(m.M.M[0][0] * p.x + m.M.M[0][1] * p.y + m.M.M[0][2] * p.z + m.t.x,
                    m.M.M[1][0] * p.x + m.M.M[1][1] * p.y + m.M.M[1][2] * p.z + m.t.y,
                    m.M.M[2][0] * p.x + m.M.M[2][1] * p.y + m.M.M[2][2] * p.z + m.t.z);
}
// The subtraction runs in double and only the small difference is narrowed to single precision.
NX::NxVec3 GeomsRelative(const NX::NxVec3& p, const VecD& offset) {
  return NX::NxVec3(Flt(p.x - offset.x), Flt(p.y - offset.y), Flt(p.z - offset.z));
}
} // namespace

// The inverted box marks the cache as empty for refreshGeoms. The static counts go to zero with
// the lists, as they must never exceed the list sizes.
void CapsuleSweeper::emptyCache() {
  cachedBox = BoxD(VecD(0, 0, 0), VecD(-1, -1, -1));
  worldTris.clear();
  triIndexes.clear();
  geoms.clear();
  staticTris = staticGeoms = 0;
}

void CapsuleSweeper::refreshGeoms(const BoxD& box) {
  Bool empty = cachedBox.min.x > cachedBox.max.x;
  if (empty || !GeomsBoxInside(box, cachedBox)) {
    // Grown about the motion's centre: with a growth of 1.5, a box 2 wide gets a half extent of
    // 1.5, so 0.5 to spare on either side for later slides.
    VecD c = (box.min + box.max) * 0.5, e = (box.max - box.min) * (0.5 * cacheGrowth);
    cachedBox = BoxD(c - e, c + e);
    worldTris.clear();
    triIndexes.clear();
    geoms.clear();
    // Statics go first, so that the dynamic part forms the tail of the lists and can be cut off
    // alone.
    gatherGeoms(cachedBox, owner.activeGroups, owner.actor, true);
    staticTris = worldTris.size();
    staticGeoms = geoms.size();
    gatherGeoms(cachedBox, owner.activeGroups, owner.actor, false);
  } else if (firstRefresh) {
    // With 200 static triangles and 12 dynamic ones, this drops the last 12. The static records
    // keep valid firstTri values, since nothing before them moves.
    worldTris.resize(staticTris);
    triIndexes.resize(staticTris);
    geoms.resize(staticGeoms);
    // Gathered over the whole cached box rather than the motion's, which gives the new records the
    // same offset as the static ones that stay.
    gatherGeoms(cachedBox, owner.activeGroups, owner.actor, false);
  }
  firstRefresh = false;
}

void CapsuleSweeper::gatherGeoms(const BoxD& box, UInt active_groups, NX::NxActor* own, Bool statics) {
  if (!owner.scene) return;
  // Both callers pass cachedBox, so this is the cache centre.
  VecD           offset = (box.min + box.max) * 0.5;
  NX::NxBounds3  bounds;
  bounds.min = NX::NxVec3(Flt(box.min.x), Flt(box.min.y), Flt(box.min.z));
  bounds.max = NX::NxVec3(Flt(box.max.x), Flt(box.max.y), Flt(box.max.z));
  GeomsShapeList list;
  owner.scene->overlapAABBShapes(bounds, statics ? NX::NX_STATIC_SHAPES : NX::NX_DYNAMIC_SHAPES, 0, null, &list,
                                 active_groups, false);
  for (NX::NxShape* s : list.shapes) {
    NX::NxActor& a = s->getActor();
    if (&a == own) continue; // the controller's own capsule
    if (s->getFlag(NX::NX_TRIGGER_ON_ENTER) || s->getFlag(NX::NX_TRIGGER_ON_LEAVE) ||
        s->getFlag(NX::NX_TRIGGER_ON_STAY))
      continue;
    if (a.readActorFlag(NX::NX_AF_DISABLE_COLLISION)) continue;
    if (own && (owner.scene->getActorPairFlags(*own, a) & NX::NX_IGNORE_PAIR)) continue;
    TouchedGeom g;
    g.shape = s;
    g.offset = offset;
    NX::NxMat34 pose = s->getGlobalPose();
    switch (s->getType()) {
      case NX::NX_SHAPE_SPHERE:
        g.kind = TOUCHED_SPHERE;
        g.sphere = NX::NxSphere(GeomsRelative(pose.t, offset), s->getRadius());
        break;
      case NX::NX_SHAPE_BOX:
        g.kind = TOUCHED_BOX;
        g.box.center = GeomsRelative(pose.t, offset);
        g.box.extents = s->getDimensions();
        g.box.rot = pose.M;
        break;
      case NX::NX_SHAPE_CAPSULE: {
        g.kind = TOUCHED_CAPSULE;
        // The capsule's axis is its local y: a height of 2 puts the sphere centres at -1 and 1
        // before the pose is applied.
        Flt h = s->getHeight() / 2;
        g.capsule.p0 = GeomsRelative(GeomsPoint(pose, NX::NxVec3(0, -h, 0)), offset);
        g.capsule.p1 = GeomsRelative(GeomsPoint(pose, NX::NxVec3(0, h, 0)), offset);
        g.capsule.radius = s->getRadius();
        break;
      }
      case NX::NX_SHAPE_MESH: {
        NX::NxTriangleMeshShape* m = s->isTriangleMesh();
        if (!m) continue;
        g.kind = TOUCHED_MESH;
        // An index and not a pointer, because the vector may reallocate as later shapes add
        // triangles.
        g.firstTri = UInt(worldTris.size());
        g.nbTris = m->overlapAABBTriangles(bounds, worldTris, triIndexes);
        NX::NxTriangleMeshDesc desc;
        m->getTriangleMesh().saveToDesc(desc);
        // A height field's triangles face the other way round.
        Bool flip = desc.heightFieldVerticalAxis != NX::NX_NOT_HEIGHTFIELD && desc.heightFieldVerticalExtent > 0;
        // Only this shape's new triangles are converted; the earlier ones are already relative to
        // the offset.
        for (size_t i = g.firstTri; i < worldTris.size(); i++) {
          NX::NxTriangle& t = worldTris[i];
          for (NX::NxVec3& v : t.verts) v = GeomsRelative(v, offset);
          if (flip) std::swap(t.verts[1], t.verts[2]);
        }
        break;
      }
      case NX::NX_SHAPE_CONVEX: {
        NX::NxConvexShape* m = s->isConvexMesh();
        NX::NxConvexMeshDesc desc;
        if (!m || !m->getConvexMesh().saveToDesc(desc)) continue;
        g.kind = TOUCHED_MESH;
        g.firstTri = UInt(worldTris.size());
        const auto* points = static_cast<const Byte*>(desc.points);
        const auto* tris = static_cast<const Byte*>(desc.triangles);
        for (UInt i = 0; i < desc.numTriangles; i++) {
          NX::NxTriangle t;
          for (Int k = 0; k < 3; k++) {
            UInt v;
            // Strides count bytes: with 16-bit indices and a stride of 6, corner 1 of triangle 2
            // is read at byte 2 * 6 + 1 * 2 = 14.
            if (desc.flags & NX::NX_CF_16_BIT_INDICES) {
              U16 w;
              std::memcpy(&w, tris + i * desc.triangleStrideBytes + k * 2, 2);
              v = w;
            } else {
              std::memcpy(&v, tris + i * desc.triangleStrideBytes + k * 4, 4);
            }
            // An index past the vertex list falls back to vertex 0; the triangle itself is kept.
            if (v >= desc.numVertices) v = 0;
            NX::NxVec3 p;
            std::memcpy(&p, points + v * desc.pointStrideBytes, sizeof(p));
            t.verts[k] = GeomsRelative(GeomsPoint(pose, p), offset);
          }
          worldTris.push_back(t);
          // Runs parallel to worldTris, as slide looks up the reported triangle id by the same
          // index.
          triIndexes.push_back(i);
        }
        g.nbTris = UInt(worldTris.size()) - g.firstTri;
        break;
      }
      default: continue; // wheels and planes
    }
    // Skipped shapes never get here, since continue inside the switch goes on to the next shape.
    geoms.push_back(g);
  }
}
} // namespace MV
