// ImportB3D: the whole file read into memory, its chunks into the reader's
// records, then the mesh, skeleton, animation and materials made from them.
#include "import/import_b3d.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "file/file.h"
#include "import/b3d_build.h"
#include "import/import_conventions.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
// Loads the whole file into memory, parses it with ReadB3dScene and turns the records into the
// outputs asked for. The bones and the skeleton are made even when the caller wants no skeleton,
// because the mesh parts are built against them. B3dMaterials adds one material per brush in brush
// order, so a valid brush id is also a position in the material list. Texture names stay as read
// until ImportFixPaths runs over the finished list.
void B3dMaterials(const B3dScene& scene, Memc<XMaterial>& materials) {
  for (Int i = 0; i < scene.brushes.elms(); i++) {
    const B3dBrush& b = scene.brushes[i];
    XMaterial&      m = materials.New();
    m.cull = b.cull;
    m.color = b.color;
    const Flt self_lit = b.fullbright ? 1.0f : 0.0f;
    m.ambient.set(self_lit, self_lit, self_lit);
    m.specular.set(b.shininess, b.shininess, b.shininess);
    m.name = b.name;
    if (b.textures.elms() >= 1) {
      const B3dTexture& first = scene.textures[b.textures[0]];
      m.color_map = first.name;
      if (first.alpha) {
        m.technique = 1; // alpha test
        m.color.w = 0.9f;
      }
    }
    if (b.textures.elms() >= 2) m.light_map = scene.textures[b.textures[1]].name;
  }
}
} // namespace

Bool ImportB3D(const Str& name, Mesh* mesh, Skeleton* skeleton, Animation* animation, Memc<XMaterial>* materials,
               Memc<Int>* part_material_index) {
  ImportEmpty(mesh, skeleton, null, materials, part_material_index);
  // ImportEmpty takes a list of XAnimation, not a single Animation, so this output is emptied
  // here.
  if (animation) animation->del();
  Mems<Byte> bytes;
  {
    File f;
    if (!f.readTry(name)) return false;
    // A size beyond the range of Int is cut to its maximum before the cast.
    bytes.setNum(Int(f.size() < 0x7FFFFFFF ? f.size() : 0x7FFFFFFF));
    if (!f.get(bytes.data(), bytes.elms())) return false;
  }
  B3dScene scene;
  if (!ReadB3dScene(bytes.data(), bytes.elms(), scene)) return false;

  Skeleton skel;
  SetB3dBones(scene.nodes, 255, null);
  CreateB3dSkeleton(scene.nodes, skel, animation);
  if (skeleton) *skeleton = skel;

  if (mesh) {
    Memb<MeshBase>       parts;
    Memc<Int>            brushes;
    Memc<const B3dNode*> owners;
    CreateB3dParts(scene.nodes, scene, skel, parts, brushes, owners);
    mesh->create(parts.elms());
    for (Int i = 0; i < parts.elms(); i++) {
      mesh->parts[i].base.swap(parts[i]);
      // parts, brushes and owners run in parallel, so owners[i] is the node that part i is named
      // after.
      ImportPartName(mesh->parts[i], owners[i]->name);
    }
    if (part_material_index) *part_material_index = brushes;
    mesh->skeleton(&skel);
    // skel is a local, so the mesh must not keep its address after the return.
    mesh->skeleton(null);
    mesh->setBox();
  }
  if (materials) {
    B3dMaterials(scene, *materials);
    ImportFixPaths(*materials, name);
  }
  return true;
}
} // namespace MV
