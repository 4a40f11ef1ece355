// Random points on meshes.
#include <cstring>

#include "animation/cskeleton.h"
#include "math/random.h"
#include "mesh/mesh.h"

namespace MV {
static Vec TriInside(Randomizer& r, const Vec& p0, const Vec& p1, const Vec& p2) {
  Flt u1 = r.f(), u2 = r.f();
  if (u1 + u2 > 1) {
    u1 = 1 - u1;
    u2 = 1 - u2;
  }
  return p0 + (p1 - p0) * u1 + (p2 - p0) * u2;
}

static Flt TriArea(const Vec& a, const Vec& b, const Vec& c) { return Cross(a - c, b - a).length() * 0.5f; }

// The split (p0, p1, p3) and (p1, p2, p3), one picked by area.
static Vec QuadInside(Randomizer& r, const Vec& p0, const Vec& p1, const Vec& p2, const Vec& p3) {
  Flt a = TriArea(p0, p1, p3), b = TriArea(p1, p2, p3);
  return a >= r.f() * (a + b) ? TriInside(r, p0, p1, p3) : TriInside(r, p1, p2, p3);
}

// The matrix that places a vertex skinned to bone byte i (0 the root, i the
// bone i-1). The byte equal to the bone count names the last bone.
static const Matrix& BoneMatrix(const CSkeleton& skel, Byte i) {
  return i ? skel.boneRoot(Byte(i - 1)).matrix() : skel.matrix();
}

static Byte MainBone(const VecB4& bones, Flt weight) { return weight >= 0.5f ? bones.x : bones.y; }

Vec Randomizer::operator()(const MeshBase& mesh, const CSkeleton* skel) {
  Int faces = mesh.tris() + mesh.quads();
  if (faces <= 0) return Vec(0, 0, 0);
  Int face = Int(Random() % UInt(faces));
  Int ind[4], corners = 3;
  if (face < mesh.tris()) {
    const VecI& t = mesh.tri.ind(face);
    ind[0] = t.x, ind[1] = t.y, ind[2] = t.z;
  } else {
    const VecI4& q = mesh.quad.ind(face - mesh.tris());
    ind[0] = q.x, ind[1] = q.y, ind[2] = q.z, ind[3] = q.w;
    corners = 4;
  }
  Bool skin = skel && mesh.vtx.matrix() && mesh.vtx.blend();
  Vec p[4];
  for (Int k = 0; k < corners; k++) {
    Int i = ind[k];
    if (i < 0 || i >= mesh.vtxs() || !mesh.vtx.pos()) return Vec(0, 0, 0); // a corrupt face names no vertex
    p[k] = mesh.vtx.pos(i);
    if (skin) p[k] *= BoneMatrix(*skel, MainBone(mesh.vtx.matrix(i), mesh.vtx.blend(i)));
  }
  return corners == 3 ? TriInside(Random, p[0], p[1], p[2]) : QuadInside(Random, p[0], p[1], p[2], p[3]);
}

Vec Randomizer::operator()(MeshRender& mesh, const CSkeleton* skel) {
  Vec out(0, 0, 0);
  Int tris = mesh.tris(), pos_ofs = mesh.vtxOfs(VTX_POS);
  if (tris <= 0 || pos_ofs < 0) return out;
  const Byte* vtx = static_cast<const Byte*>(mesh.vb.lock(LOCK_READ));
  if (!vtx) return out;
  const Byte* ind = static_cast<const Byte*>(mesh.ib.lock(LOCK_READ));
  if (!ind) {
    mesh.vb.unlock();
    return out;
  }

  UInt tri = Random() % UInt(tris);
  Int  vtx_size = mesh.vb.vtxSize(), vtxs = mesh.vb.vtxs();
  Int  bone_ofs = skel ? mesh.vtxOfs(VTX_MATRIX) : -1, weight_ofs = skel ? mesh.vtxOfs(VTX_BLEND) : -1;
  Bool skin = bone_ofs >= 0 && weight_ofs >= 0;
  // The bone group holding the triangle: the groups' triangles follow one another.
  const BoneSplit* split = null;
  if (skin)
    for (Int s = 0, first = 0; s < mesh.splits.elms(); first += mesh.splits[s++].tris)
      if (tri < UInt(first) + UInt(mesh.splits[s].tris)) {
        split = &mesh.splits[s];
        break;
      }

  // Buffers that disagree with the triangle count or indices past the
  // vertices are corrupt: the result stays (0, 0, 0) rather than reading
  // outside them.
  Bool ok = I64(tri) * 3 + 3 <= mesh.ib.inds() && pos_ofs + Int(sizeof(Vec)) <= vtx_size &&
            (!skin || (bone_ofs + 4 <= vtx_size && weight_ofs + Int(sizeof(Flt)) <= vtx_size));
  Vec p[3];
  for (Int k = 0; ok && k < 3; k++) {
    I64 at = I64(tri) * 3 + k;
    UInt i;
    if (mesh.ib.bit16()) {
      UShort s;
      std::memcpy(&s, ind + at * 2, 2);
      i = s;
    } else {
      std::memcpy(&i, ind + at * 4, 4);
    }
    if (i >= UInt(vtxs)) {
      ok = false;
      break;
    }
    const Byte* v = vtx + I64(i) * vtx_size;
    std::memcpy(&p[k], v + pos_ofs, sizeof(Vec));
    if (skin) {
      VecB4 bones;
      Flt   weight;
      std::memcpy(&bones, v + bone_ofs, 4);
      std::memcpy(&weight, v + weight_ofs, sizeof(Flt));
      Byte b = MainBone(bones, weight);
      if (split) b = split->bone[b];
      p[k] *= BoneMatrix(*skel, b);
    }
  }
  mesh.ib.unlock();
  mesh.vb.unlock();
  if (ok) out = TriInside(*this, p[0], p[1], p[2]);
  return out;
}

Vec Randomizer::operator()(MeshPart& part, const CSkeleton* skel) {
  return part.base.faces() ? (*this)(part.base, skel) : (*this)(part.render, skel);
}

Vec Randomizer::operator()(Mesh& mesh, const CSkeleton* skel) {
  if (!mesh.parts.elms()) return Vec(0, 0, 0);
  return (*this)(mesh.parts[Int((*this)(UInt(mesh.parts.elms())))], skel);
}
} // namespace MV
