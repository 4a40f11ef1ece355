// ImportDAE: read the document into records, link them, build the outputs,
// then apply the document's unit and up axis.
#include "import/import_dae.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/path.h"
#include "file/xml.h"
#include "import/dae_animation.h"
#include "import/dae_build.h"
#include "import/dae_link.h"
#include "import/dae_read.h"
#include "import/dae_skin.h"
#include "import/import_conventions.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
// Runs the import in a fixed order: the outputs are emptied, the root element is found, the XML
// becomes a DaeDocument, its records are linked, and the outputs are built from them. The skeleton
// goes into a local first, wanted or not, because the mesh is built against it. Unit and up axis
// are applied last, to the finished outputs.
Bool ImportDAE(const Str& name, Mesh* mesh, Skeleton* skeleton, Animation* animation, Memc<XMaterial>* materials,
               Memc<Int>* part_material_index) {
  if (mesh) mesh->del();
  if (skeleton) skeleton->del();
  if (animation) animation->del();
  if (materials) materials->clear();
  if (part_material_index) part_material_index->clear();

  FileXml x;
  if (!x.read(name)) return false;
  Bool found = false;
  x.begin();
  while (x.level())
    if (x.type() == XML_NODE && x.cur("COLLADA")) {
      found = true;
      break;
    }
  if (!found) return false;

  DaeDocument doc;
  ReadDaeDocument(x, doc);
  x.del();
  LinkDaeAll(doc);

  Skeleton skel;
  CreateDaeSkeleton(doc, skel, animation);
  if (mesh) {
    CreateDaeMesh(doc, *mesh, part_material_index, skel);
    // Detached again at once, since skel is a local.
    mesh->skeleton(&skel).skeleton(null);
  }
  if (materials) CreateDaeMaterials(doc, *materials, GetPath(name));
  if (skeleton) *skeleton = skel;

  // Units below 0.001, zero and negatives included, are ignored. A unit of 0.01 turns a length of
  // 180 into 1.8.
  if (doc.unit >= 0.001f && doc.unit != 1) {
    const Vec s(doc.unit, doc.unit, doc.unit);
    if (mesh) mesh->scale(s);
    if (skeleton) skeleton->scale(s);
    if (animation) animation->scale(doc.unit);
  }
  switch (doc.up_axis) {
    case 1: // Y_UP
      if (mesh) mesh->mirrorX();
      if (skeleton) {
        skeleton->mirrorX();
        if (animation) animation->mirrorX();
      }
      break;
    case 0: break; // X_UP
    default:       // Z_UP or none given
      if (mesh) mesh->fromZUpRightHanded();
      if (skeleton) {
        skeleton->fromZUpRightHanded();
        // Takes the skeleton already converted by the line before, so this order matters.
        if (animation) animation->fromZUpRightHanded(*skeleton, false);
      }
      break;
  }
  return true;
}
} // namespace MV
