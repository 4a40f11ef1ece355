// The dispatcher: the reader chosen by the last extension, and the engine's
// own mesh, skeleton, animation and material files loaded as they are.
#include "import/import.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/path.h"
#include "graphics/image.h"
#include "import/import_conventions.h"
#include "import/import_formats.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
// Model files are routed here by extension. Import empties the outputs, KindOf turns the extension
// into a kind, and the switch either loads an engine file itself or calls a reader through the
// ImportReaders function pointers, where a null pointer means failure. Readers that fill just one
// animation go through ImportSingleAnim, which adapts them to the animation list. A new format
// needs a kind, a row in EXT_ROWS and a case in Import.
enum IMPORT_KIND { IK_MESH, IK_SKEL, IK_ANIM, IK_MTRL, IK_DAE, IK_B3D, IK_MS3D, IK_BVH, IK_FBX, IK_X,
                   IK_ASE, IK_OBJ, IK_3DS, IK_PSK, IK_PSA, IK_WRL, IK_SCENE, IK_NONE };

// Tried in this order; the first equal one (case ignored) decides.
struct ExtRow {
  CChar*      ext;
  IMPORT_KIND kind;
};
constexpr ExtRow EXT_ROWS[] = {
    {u"mesh", IK_MESH}, {u"mshb", IK_MESH}, {u"mshr", IK_MESH}, {u"mshg", IK_MESH}, {u"skel", IK_SKEL},
    {u"anim", IK_ANIM}, {u"mtrl", IK_MTRL}, {u"dae", IK_DAE},   {u"b3d", IK_B3D},   {u"ms3d", IK_MS3D},
    {u"bvh", IK_BVH},   {u"fbx", IK_FBX},   {u"x", IK_X},       {u"ase", IK_ASE},   {u"obj", IK_OBJ},
    {u"3ds", IK_3DS},   {u"psk", IK_PSK},   {u"psa", IK_PSA},   {u"wrl", IK_WRL},   {u"scene", IK_SCENE},
};

// An extension found in no row gives IK_NONE, which makes Import return false.
IMPORT_KIND KindOf(const Str& name) {
  Str ext = GetExt(name);
  for (const ExtRow& r : EXT_ROWS)
    if (ext == Str(r.ext)) return r.kind;
  return IK_NONE;
}

// Material files take their name from this too.
Str AnimName(const Str& name) { return GetExtNot(GetBase(name)); }

// Gives an empty name both for a missing image and for one that _Images has no name for, so Str is
// never built from null.
Str ImageName(const ImagePtr& image) {
  CChar* n = image ? _Images.name(image()) : null;
  return n ? Str(n) : Str();
}

// Loads into a local first, so a failed load adds no element to the list.
Bool ImportMaterialFile(const Str& name, Memc<XMaterial>* materials) {
  if (!materials) return false;
  Material m;
  if (!m.load(name)) return false;
  XMaterial& x = materials->New();
  x.name = AnimName(name);
  x.cull = m.cull;
  x.technique = Int(m.technique);
  x.color = m.color;
  x.ambient = m.ambient;
  // The single specular value fills all three channels: 0.5 becomes (0.5, 0.5, 0.5).
  x.specular = Vec(m.specular, m.specular, m.specular);
  x.color_map = ImageName(m.base_0);
  x.bump_map = ImageName(m.base_1);
  x.reflection_map = ImageName(m.reflection_map);
  x.light_map = ImageName(m.light_map);
  return true;
}

// One new animation for the single-animation readers; an empty one goes again.
template <typename Read> Bool ImportSingleAnim(const Str& name, Memc<XAnimation>* animations, Read read) {
  // With no list wanted the reader still runs, with a null animation, since the mesh or skeleton
  // may be wanted.
  Animation* anim = animations ? &animations->New().anim : null;
  // On failure the new element stays in the list, unnamed.
  if (!read(anim)) return false;
  if (animations) {
    // Clearing the whole list is right only because Import emptied it before, so the new element
    // is its only one. A file without animation still counts as success.
    if (!animations->last().anim.is()) animations->clear();
    else animations->last().name = AnimName(name);
  }
  return true;
}
} // namespace

Bool Import(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
            Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  // Comes before any test, so even an unknown extension or an absent reader leaves the outputs
  // empty.
  ImportEmpty(mesh, skeleton, animations, materials, part_material_index);
  const ImportFormats& f = ImportReaders;
  const IMPORT_KIND    kind = KindOf(name);
  switch (kind) {
    // An engine file fills just its own output; the others stay empty, and a null one makes the
    // import fail.
    case IK_MESH: return mesh && mesh->load(name);
    case IK_SKEL: return skeleton && skeleton->load(name);
    case IK_ANIM: {
      if (!animations) return false;
      XAnimation& a = animations->New();
      if (!a.anim.load(name)) return false; // the element stays
      a.name = AnimName(name);
      return true;
    }
    case IK_MTRL: return ImportMaterialFile(name, materials);
    case IK_DAE:
    case IK_B3D:
    case IK_MS3D: {
      // These three readers share one signature, so one null test and one lambda serve them all.
      ImportSingleAnimFunc read = kind == IK_DAE ? f.dae : kind == IK_B3D ? f.b3d : f.ms3d;
      if (!read) return false;
      return ImportSingleAnim(name, animations, [&](Animation* anim) {
        return read(name, mesh, skeleton, anim, materials, part_material_index);
      });
    }
    case IK_BVH:
      if (!f.bvh) return false;
      // This reader takes only a skeleton and an animation, hence its own lambda.
      return ImportSingleAnim(name, animations, [&](Animation* anim) { return f.bvh(name, skeleton, anim); });
    // From here on readers that deliver animations receive the list itself and add and name the
    // elements on their own.
    case IK_FBX: return f.fbx && f.fbx(name, mesh, skeleton, animations, materials, part_material_index);
    case IK_X: return f.x && f.x(name, mesh, skeleton, animations, materials, part_material_index);
    // Outputs a reader has no parameter for remain empty, and the import can still succeed.
    case IK_ASE: return f.ase && f.ase(name, mesh, materials, part_material_index);
    case IK_OBJ: return f.obj && f.obj(name, mesh, materials, part_material_index);
    case IK_3DS: return f._3ds && f._3ds(name, mesh, materials, part_material_index);
    case IK_PSK: return f.psk && f.psk(name, mesh, skeleton, materials, part_material_index);
    case IK_PSA: return f.psa && f.psa(name, skeleton, animations);
    case IK_WRL: return f.wrl && f.wrl(name, mesh);
    case IK_SCENE: return f.ogre && f.ogre(name, mesh, skeleton, animations, materials, part_material_index);
    case IK_NONE: break;
  }
  return false;
}
} // namespace MV
