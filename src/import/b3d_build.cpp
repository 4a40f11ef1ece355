// A read B3D scene turned into the engine's mesh parts, skeleton and
// animation. Parts are built from the vertices their triangles use, so a
// mesh's many triangle lists never each hold a copy of all its vertices.
#include "import/b3d_build.h"

#include <algorithm>
#include <utility>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "mesh/mesh_base.h"

namespace MV {
// Walks the tree depth first, so a parent bone gets its index before its children. A node with a
// mesh starts a new target for the bones below it, else the inherited mesh is used. Lists only
// grow here, so a second run over the same tree would add the bones again. The bone references
// point into the tree, which must stay in place while they are used.
void SetB3dBones(Memb<B3dNode>& nodes, Byte parent_bone, B3dMesh* mesh) {
  for (Int i = 0; i < nodes.elms(); i++) {
    B3dNode& node = nodes[i];
    B3dMesh* current = node.meshes.elms() ? &node.meshes[0] : mesh;
    // A node that gets no bone of its own, such as one beyond B3D_MAX_BONES, keeps its parent's
    // index and hands it on to its children; its weights are then not read.
    node.bone = parent_bone;
    if (current && node.is_bone && current->bones.elms() < B3D_MAX_BONES) {
      node.bone = Byte(current->bones.elms());
      current->bones.New() = B3dBoneRef{parent_bone, &node};
      const Int vertices = current->vertices.elms();
      for (Int w = 0; w < node.weights.elms(); w++) {
        const B3dWeight& weight = node.weights[w];
        // The unsigned compare also drops negative vertices, and B3dVertexSkins relies on this
        // range when it indexes by vertex. Bones are stored one-based: bone 0 is written as 1.
        if (UInt(weight.vertex) < UInt(vertices))
          current->influences.New() = B3dInfluence{weight.vertex, IndexWeight{node.bone + 1, weight.weight}};
      }
    }
    SetB3dBones(node.children, node.bone, current);
  }
}

namespace {
// Every vertex's two bones and blend from its influences, in the order given;
// repeated weights of one bone add up, so a file cannot hand SetSkin (whose
// work grows with the square of the list) more than one entry per bone.
void B3dVertexSkins(const B3dMesh& m, const Skeleton& skel, Mems<VecB4>& matrix, Mems<Flt>& blend) {
  const Int nv = m.vertices.elms();
  Mems<Int> first;
  // A counting sort groups the influences by vertex. With three vertices and influences on 0, 2, 0
  // the counts 0, 2, 0, 1 sum to 0, 2, 2, 3: vertex 0 owns entries 0 and 1, vertex 1 none, vertex
  // 2 entry 2.
  first.setNumZero(nv + 1);
  for (Int i = 0; i < m.influences.elms(); i++) first[m.influences[i].vertex + 1]++;
  for (Int v = 0; v < nv; v++) first[v + 1] += first[v];
  Mems<IndexWeight> all;
  all.setNum(first[nv]);
  Mems<Int> filled;
  filled.setNumZero(nv);
  for (Int i = 0; i < m.influences.elms(); i++) {
    const B3dInfluence& in = m.influences[i];
    // The running count per vertex keeps the influences of one vertex in their given order.
    all[first[in.vertex] + filled[in.vertex]++] = in.weight;
  }
  matrix.setNum(nv);
  blend.setNum(nv);
  Memc<IndexWeight> list;
  for (Int v = 0; v < nv; v++) {
    list.clear();
    for (Int k = first[v]; k < first[v + 1]; k++) {
      Int j = 0;
      while (j < list.elms() && list[j].index != all[k].index) j++;
      if (j < list.elms()) list[j].weight += all[k].weight;
      else list.New() = all[k];
    }
    SetSkin(list, matrix[v], blend[v], &skel);
  }
}

// A negative index turns into a huge unsigned one, so one compare per corner rejects both ends.
Bool B3dTriInside(const VecI& t, Int vertices) {
  return UInt(t.x) < UInt(vertices) && UInt(t.y) < UInt(vertices) && UInt(t.z) < UInt(vertices);
}

// UV set 0 serves the colour texture, set 1 the light map.
Bool B3dSwapUVs(const B3dScene& scene, Int brush_id) {
  // Also covers a negative id, which has no brush to look up.
  if (UInt(brush_id) >= UInt(scene.brushes.elms())) return false;
  const Memc<Int>& t = scene.brushes[brush_id].textures;
  if (t.elms() == 1) return scene.textures[t[0]].second_uv;
  // With two textures the sets are swapped only when the first reads the second set and the second
  // does not; if both read the same set, the order stays.
  return t.elms() >= 2 && scene.textures[t[0]].second_uv && !scene.textures[t[1]].second_uv;
}

// Appends to parts, brushes and owners in step, so one index serves all three. Between triangle
// lists every slot is -1, which lets the arrays be reused without a full reset.
struct B3dPartBuilder {
  const B3dScene&     scene;
  const Skeleton&     skel;
  Memb<MeshBase>&     parts;
  Memc<Int>&          brushes;
  Memc<const B3dNode*>& owners;
  Mems<Int>           slot; // per mesh vertex: its index in the part being built, -1 when unused
  // The inverse of slot once sorted: part index to mesh vertex.
  Memc<Int>           used;

  void mesh(const B3dNode& node, const B3dMesh& m) {
    const Int nv = m.vertices.elms();
    if (!nv) return;
    const Bool  skinned = m.bones.elms() > 0;
    Mems<VecB4> matrix;
    Mems<Flt>   blend;
    if (skinned) B3dVertexSkins(m, skel, matrix, blend);
    // Normalised so that the scale of the node does not carry over to the normals.
    Matrix3 nrm = node.world.orn();
    nrm.normalize();
    slot.setNum(nv);
    for (Int v = 0; v < nv; v++) slot[v] = -1;
    const UInt flag = (m.has_normals ? UInt(VTX_NRM) : 0u) | (m.uv_sets >= 1 ? UInt(VTX_TEX0) : 0u) |
                      (m.uv_sets >= 2 ? UInt(VTX_TEX1) : 0u) | (skinned ? UInt(VTX_MATRIX | VTX_BLEND) : 0u);
    for (Int l = 0; l < m.tris.elms(); l++) {
      const B3dTris& list = m.tris[l];
      Int            kept = 0;
      used.clear();
      for (Int t = 0; t < list.tris.elms(); t++) {
        const VecI& tri = list.tris[t];
        // Must be the same test as in the index loop below, since kept sizes the part's triangle
        // array.
        if (!B3dTriInside(tri, nv)) continue;
        kept++;
        // The 0 only marks a vertex as seen, so that it is added once; real indices follow after
        // sorting. A triangle 7, 2, 5 gives used 2, 5, 7 and is written as 2, 0, 1.
        for (const Int v : {tri.x, tri.y, tri.z})
          if (slot[v] < 0) slot[used.New() = v] = 0;
      }
      if (!kept) continue;
      std::sort(used.data(), used.data() + used.elms()); // the mesh's vertex order
      for (Int k = 0; k < used.elms(); k++) slot[used[k]] = k;

      MeshBase& b = parts.New();
      brushes.New() = list.brush;
      owners.New() = &node;
      b.create(used.elms(), 0, kept, 0, flag);
      for (Int k = 0; k < used.elms(); k++) {
        const Int        v = used[k];
        const B3dVertex& src = m.vertices[v];
        // Vertices are baked into world space, so the owner's transform must not be applied to the
        // part again.
        b.vtx.pos(k) = src.pos * node.world;
        if (flag & VTX_NRM) b.vtx.nrm(k) = src.nrm * nrm; // rotated, not normalised again
        if (flag & VTX_TEX0) b.vtx.tex0(k) = src.uv[0];
        if (flag & VTX_TEX1) b.vtx.tex1(k) = src.uv[1];
        if (skinned) {
          b.vtx.matrix(k) = matrix[v];
          b.vtx.blend(k) = blend[v];
        }
      }
      for (Int t = 0, k = 0; t < list.tris.elms(); t++) {
        const VecI& tri = list.tris[t];
        if (B3dTriInside(tri, nv)) b.tri.ind(k++).set(slot[tri.x], slot[tri.y], slot[tri.z]);
      }
      // Resets only the entries touched, so a short list costs little even in a large mesh.
      for (Int k = 0; k < used.elms(); k++) slot[used[k]] = -1;
      // Runs after the indices are filled, as normals are computed from the triangles.
      if (!(flag & VTX_NRM)) b.setNormals(true);
      if ((flag & VTX_TEX1) && B3dSwapUVs(scene, list.brush))
        for (Int k = 0; k < b.vtxs(); k++) std::swap(b.vtx.tex0(k), b.vtx.tex1(k));
    }
  }

  void nodes(const Memb<B3dNode>& list) {
    for (Int i = 0; i < list.elms(); i++) {
      const B3dNode& node = list[i];
      for (Int m = 0; m < node.meshes.elms(); m++) mesh(node, node.meshes[m]);
      nodes(node.children);
    }
  }
};

// Depth first, a node's own meshes before its children; null when no mesh has bones.
const B3dMesh* FirstSkinnedB3dMesh(const Memb<B3dNode>& nodes) {
  for (Int i = 0; i < nodes.elms(); i++) {
    const B3dNode& node = nodes[i];
    for (Int m = 0; m < node.meshes.elms(); m++)
      if (node.meshes[m].bones.elms()) return &node.meshes[m];
    if (const B3dMesh* found = FirstSkinnedB3dMesh(node.children)) return found;
  }
  return null;
}

Quaternion B3dUnit(Quaternion q) {
  q.normalize();
  return q;
}

// Expects bones and skel.bones to match index by index. Key times and length are gathered in
// frames, and the length is turned into seconds near the end.
void CreateB3dAnimation(const Memc<B3dBoneRef>& bones, const Skeleton& skel, Animation& anim) {
  anim.bones.setNum(skel.bones.elms());
  for (Int i = 0; i < skel.bones.elms(); i++) {
    const B3dNode&  node = *bones[i].node;
    const SkelBone& bone = skel.bones[i];
    AnimBone&       track = anim.bones[i];
    Set(track.name, bone.name, Int(sizeof(track.name)));
    const Bool has_parent = bone.parent != 255;
    // The parent bone's orientation, used to bring world-space changes into the parent's space.
    const Matrix3 p = has_parent ? Matrix3(skel.bones[bone.parent].orient()) : MatrixIdentity3;

    const B3dKeyList* rots = null;
    const B3dKeyList* poss = null;
    // Rotations come from the last list that has them, positions from the first, so the two may
    // come from different lists.
    for (Int l = node.key_lists.elms() - 1; l >= 0 && !rots; l--)
      if (node.key_lists[l].has_rot) rots = &node.key_lists[l];
    for (Int l = 0; l < node.key_lists.elms() && !poss; l++)
      if (node.key_lists[l].has_pos) poss = &node.key_lists[l];

    if (rots) {
      track.rots.setNum(rots->keys.elms());
      const Matrix3 local_inv = ~node.local.orn();
      for (Int k = 0; k < rots->keys.elms(); k++) {
        const B3dKey& key = rots->keys[k];
        const Flt     t = Flt(key.frame);
        anim.length(Max(anim.length(), t), false);
        // Undoes the parent's world and the local rest rotation, applies the key, then goes back
        // to world. A key equal to the rest rotation cancels out and leaves the bone's own
        // orientation, hence no rotation in the track.
        Orient a = bone.orient();
        if (node.parent) a *= ~node.parent->world.orn();
        a *= local_inv;
        a *= Matrix3(B3dUnit(key.rot));
        if (node.parent) a *= node.parent->world.orn();
        AnimKeys::Rot& r = track.rots[k];
        r.time = t;
        r.rot.from(bone.orient(), a);
        if (has_parent) r.rot.axis.div(p, false);
        r.tan.zero();
      }
    }
    if (poss) {
      track.poss.setNum(poss->keys.elms());
      for (Int k = 0; k < poss->keys.elms(); k++) {
        const B3dKey& key = poss->keys[k];
        const Flt     t = Flt(key.frame);
        anim.length(Max(anim.length(), t), false);
        // Stored as a shift from the rest position, so a key at rest gives zero.
        Vec offset = key.pos - node.local.pos;
        if (node.parent) offset *= node.parent->world.orn();
        if (has_parent) offset.div(p, false);
        AnimKeys::Pos& r = track.poss[k];
        r.time = t;
        r.pos = offset;
        r.tan.zero();
      }
    }
    // Keys were copied in the order of the lists, which need not be by time.
    track.sortFrames();
  }
  // Climbs from the first bone's node to the nearest one holding animation data.
  for (const B3dNode* node = skel.bones.elms() ? bones[0].node : null; node; node = node->parent)
    if (node->anims.elms()) {
      const B3dAnim& a = node->anims[0];
      anim.length(Max(anim.length(), Flt(a.frames)), false);
      // A zero rate falls back to 60, which also avoids dividing by zero: 120 frames then last 2
      // seconds.
      const Flt fps = a.fps ? a.fps : 60;
      anim.length(anim.length() / fps, true);
      break;
    }
  anim.convertRotToOrn(skel);
  anim.setTangents();
  anim.removeUnused();
}
} // namespace

// Needs the bones and influences from SetB3dBones, and for skinned meshes the finished skeleton,
// which is passed on to SetSkin. Results are appended, and owners point into the given tree.
void CreateB3dParts(const Memb<B3dNode>& nodes, const B3dScene& scene, const Skeleton& skeleton,
                    Memb<MeshBase>& parts, Memc<Int>& brushes, Memc<const B3dNode*>& owners) {
  B3dPartBuilder{scene, skeleton, parts, brushes, owners, {}, {}}.nodes(nodes);
}

// Only the first skinned mesh supplies bones; without one, skeleton and animation are left
// untouched. Bone order follows the mesh's list, so vertex influences and skeleton agree on
// indices.
void CreateB3dSkeleton(const Memb<B3dNode>& nodes, Skeleton& skeleton, Animation* animation) {
  const B3dMesh* mesh = FirstSkinnedB3dMesh(nodes);
  if (!mesh) return;
  skeleton.bones.setNum(mesh->bones.elms());
  for (Int k = 0; k < mesh->bones.elms(); k++) {
    const B3dBoneRef& ref = mesh->bones[k];
    const Matrix&     world = ref.node->world;
    SkelBone&         b = skeleton.bones[k];
    b = SkelBone();
    Set(b.name, ref.node->name.is() ? ref.node->name() : "", Int(sizeof(b.name)));
    b.pos = world.pos;
    b.dir = !world.y;
    b.perp = -!world.z;
    // An index not below k becomes 255, meaning no parent; the first bone therefore never has one.
    b.parent = ref.parent < k ? ref.parent : 255; // parents come first in depth-first order
  }
  skeleton.setBoneLengths();
  if (animation) CreateB3dAnimation(mesh->bones, skeleton, *animation);
}
} // namespace MV
