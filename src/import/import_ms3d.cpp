// ImportMS3D: the model read whole into its file form, then materials, the
// skeleton (from the joints' absolute rest matrices), the animation and one
// mesh part per group, mirrored in X at the end.
//
// Groups name triangles and triangles name vertices by 16-bit indexes that
// nothing in the file checks: a face with an index outside its list is left
// out of its part.
#include "import/import_ms3d.h"

#include "animation/animation.h"
#include "animation/remove_nub_bones.h"
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "import/import_conventions.h"
#include "import/ms3d_animation.h"
#include "import/ms3d_model.h"
#include "mesh/mesh.h"
#include "mesh/skin.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
// Parent bytes use 255 for none, and vertex bone bytes hold the bone plus one.
constexpr Int MS3D_MAX_BONES = 255;

void Ms3dMaterials(const MS3D::msModel& m, const Str& name, Memc<XMaterial>& materials) {
  for (Int i = 0; i < m.materials.elms(); i++) {
    const MS3D::msMaterial& s = m.materials[i];
    XMaterial&              x = materials.New();
    x.name = s.name;
    x.color.set(s.diffuse.x, s.diffuse.y, s.diffuse.z, s.transparency);
    x.ambient.set(s.emissive.x, s.emissive.y, s.emissive.z);
    x.specular.set(s.specular.x, s.specular.y, s.specular.z);
    x.color_map = s.texture;
    x.alpha_map = s.alpha_map;
  }
  ImportFixPaths(materials, name);
}

void Ms3dSkeleton(const MS3D::msModel& m, Skeleton& skel) {
  skel.bones.setNum(m.joints.elms());
  for (Int i = 0; i < m.joints.elms(); i++) {
    const MS3D::msJoint& j = m.joints[i];
    SkelBone&            b = skel.bones[i];
    b = SkelBone();
    Set(b.name, j.name, Int(sizeof(b.name)));
    b.parent = j.parent >= 0 && j.parent < m.joints.elms() ? Byte(j.parent) : 255;
    b.dir = j.absolute.x;
    b.perp = j.absolute.y;
    b.pos = j.absolute.pos;
  }
  skel.setBoneLengths();
}

// Each file vertex's two bones and blend, from its own bone with full
// weight, or from its four bones with the extra weights and the rest.
void Ms3dVertexSkins(const MS3D::msModel& m, const Skeleton& skel, Mems<VecB4>& matrix, Mems<Flt>& blend) {
  matrix.setNum(m.vertices.elms());
  blend.setNum(m.vertices.elms());
  Memc<IndexWeight> list;
  for (Int i = 0; i < m.vertices.elms(); i++) {
    const MS3D::msVertex& v = m.vertices[i];
    const Byte bones[4] = {Byte(v.bone), Byte(v.extra_bones[0]), Byte(v.extra_bones[1]), Byte(v.extra_bones[2])};
    Int        weights[4] = {100, 0, 0, 0};
    if (v.weights[0] || v.weights[1] || v.weights[2])
      for (Int k = 0; k < 4; k++) weights[k] = k < 3 ? v.weights[k] : 100 - v.weights[0] - v.weights[1] - v.weights[2];
    list.clear();
    for (Int k = 0; k < 4; k++)
      if (weights[k] && bones[k] < m.joints.elms()) list.New() = IndexWeight{bones[k] + 1, Flt(weights[k]) * 0.01f};
    SetSkin(list, matrix[i], blend[i], &skel);
  }
}

// The triangle a group names, when it and its three vertices are in the file.
const MS3D::msTriangle* Ms3dFace(const MS3D::msModel& m, UShort index) {
  if (index >= m.triangles.elms()) return null;
  const MS3D::msTriangle& t = m.triangles[index];
  for (Int k = 0; k < 3; k++)
    if (t.vertex[k] >= m.vertices.elms()) return null;
  return &t;
}

void Ms3dMesh(const MS3D::msModel& m, const Skeleton& skel, Mesh& mesh, Memc<Int>* part_material_index) {
  const Bool  skinned = m.joints.elms() > 0;
  Mems<VecB4> matrix;
  Mems<Flt>   blend;
  if (skinned) Ms3dVertexSkins(m, skel, matrix, blend);
  const UInt flag = VTX_POS | VTX_NRM | VTX_TEX0 | TRI_IND | (skinned ? VTX_MATRIX | VTX_BLEND : 0u);
  mesh.create(m.groups.elms());
  for (Int g = 0; g < m.groups.elms(); g++) {
    const MS3D::msGroup& group = m.groups[g];
    if (part_material_index) {
      const Byte material = Byte(group.material);
      part_material_index->New() = material < m.materials.elms() ? Int(material) : -1;
    }
    MeshPart& part = mesh.parts[g];
    ImportPartName(part, Str(group.name));
    Int faces = 0;
    for (Int j = 0; j < group.triangles.elms(); j++) faces += Ms3dFace(m, group.triangles[j]) != null;
    MeshBase& base = part.base;
    base.create(3 * faces, 0, faces, 0, flag);
    Int f = 0;
    for (Int j = 0; j < group.triangles.elms(); j++) {
      const MS3D::msTriangle* t = Ms3dFace(m, group.triangles[j]);
      if (!t) continue;
      for (Int k = 0; k < 3; k++) {
        const Int v = 3 * f + k, file_vertex = t->vertex[k];
        base.vtx.pos(v) = m.vertices[file_vertex].pos;
        base.vtx.nrm(v) = t->normal[k];
        base.vtx.tex0(v).set(t->s[k], t->t[k]);
        if (skinned) {
          base.vtx.matrix(v) = matrix[file_vertex];
          base.vtx.blend(v) = blend[file_vertex];
        }
      }
      base.tri.ind(f).set(3 * f, 3 * f + 1, 3 * f + 2);
      f++;
    }
  }
  mesh.setBox();
}
} // namespace

Bool ImportMS3D(const Str& name, Mesh* mesh, Skeleton* skeleton, Animation* animation, Memc<XMaterial>* materials,
                Memc<Int>* part_material_index) {
  ImportEmpty(mesh, skeleton, null, materials, part_material_index);
  if (animation) animation->del();
  MS3D::msModel m;
  if (!m.load(name) || m.joints.elms() > MS3D_MAX_BONES) return false;
  if (materials) Ms3dMaterials(m, name, *materials);
  Skeleton skel;
  Ms3dSkeleton(m, skel);
  if (animation) Ms3dAnimation(m, skel, *animation);
  if (mesh) Ms3dMesh(m, skel, *mesh, part_material_index);

  Memc<Animation*> animations;
  if (animation) animations.New() = animation;
  RemoveNubBones(mesh, skel, animations);
  if (mesh) {
    mesh->skeleton(&skel); // the mesh takes the bone names
    mesh->skeleton(null);
    mesh->mirrorX();
  }
  if (skeleton) {
    *skeleton = skel;
    skeleton->mirrorX();
  }
  if (animation) animation->mirrorX();
  return true;
}
} // namespace MV
