// The FBX plug-in bridge: the plug-in is loaded once per process, by full
// path from the executable's folder only (a bare name would let a library
// planted in the current folder or on the search path run in the program),
// and every block it returns is read and handed back to it to free.
#include "import/import_fbx.h"

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "application/dll.h"
#include "base/crit_sect.h"
#include "base/path.h"
#include "file/file.h"
#include "import/import_conventions.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "platform/fbx/fbx_plugin.h"

namespace MV {
namespace {
namespace PF = Platform::FBX;

// The smallest stored forms, to bound a count by the bytes left.
constexpr I64 MIN_ANIMATION_BYTES = 1 + 1; // version and an empty name at least
constexpr I64 MIN_MATERIAL_BYTES = 1 + 1 + 4 + 16 + 12 + 12 + 9;

struct Plugin {
  CritSect              lock;
  DLL                   dll;
  PF::ImportFBXDataFunc data = null;
  PF::ImportFBXFreeFunc free = null;
  Bool                  tried = false;
};
Plugin& ThePlugin() {
  static Plugin* p = new Plugin; // lives to the end of the process, as the loaded library
  return *p;
}

// Once per process; a failure at any step is final.
PF::ImportFBXDataFunc Load(PF::ImportFBXFreeFunc& free) {
  Plugin&      p = ThePlugin();
  CritSectLock g(p.lock);
  if (!p.tried) {
    p.tried = true;
    Str dir = ExeDir();
    if (dir.is() && !IsSlash(dir.last())) dir += u'/';
    if (dir.is() && p.dll.createFile(dir + PF::PLUGIN_FILE)) {
      auto ver = reinterpret_cast<PF::ImportFBXVerFunc>(p.dll.getFunc("ImportFBXVer"));
      if (ver && ver() == 0) {
        p.free = reinterpret_cast<PF::ImportFBXFreeFunc>(p.dll.getFunc("ImportFBXFree"));
        if (p.free) p.data = reinterpret_cast<PF::ImportFBXDataFunc>(p.dll.getFunc("ImportFBXData"));
      }
    }
  }
  free = p.free;
  return p.data;
}

// Emptied, then sized to a count the bytes left can hold.
template <typename T> Bool ReadCount(File& f, Memc<T>& list, I64 min_bytes) {
  list.del();
  if (f.left() < 4) return false;
  Int n = f.getInt();
  if (n < 0 || n > f.left() / min_bytes) return false;
  list.setNum(n);
  return true;
}
} // namespace

Bool ImportFBXBlock(File& f, Mesh& mesh, Skeleton& skeleton, Memc<XAnimation>& animations,
                    Memc<XMaterial>& materials, Memc<Int>& part_material_index) {
  Bool ok = f.left() >= 1 && f.decUIntV() == 0 && mesh.load(f) && skeleton.load(f);
  if (ok && (ok = ReadCount(f, animations, MIN_ANIMATION_BYTES)))
    for (Int i = 0; i < animations.elms() && ok; i++) ok = animations[i].load(f);
  if (ok && (ok = ReadCount(f, materials, MIN_MATERIAL_BYTES)))
    for (Int i = 0; i < materials.elms() && ok; i++) ok = materials[i].load(f);
  // What every importer gives: bones after their parents (255: none)...
  for (Int i = 0; ok && i < skeleton.bones.elms(); i++)
    ok = skeleton.bones[i].parent == 255 || skeleton.bones[i].parent < i;
  if (ok && ReadCount(f, part_material_index, 4))
    for (Int i = 0; i < part_material_index.elms(); i++) part_material_index[i] = f.getInt();
  // ...and one material index per part, -1 or a material of the list; the
  // indexes never change the result, so missing or stray ones become -1.
  if (ok) {
    const Int had = part_material_index.elms();
    part_material_index.setNum(mesh.parts.elms());
    for (Int i = 0; i < part_material_index.elms(); i++) {
      Int& m = part_material_index[i];
      if (i >= had || m < -1 || m >= materials.elms()) m = -1;
    }
  } else {
    part_material_index.del();
  }
  return ok;
}

Bool ImportFBX(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
               Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  ImportEmpty(mesh, skeleton, animations, materials, part_material_index);
  PF::ImportFBXFreeFunc free = null;
  PF::ImportFBXDataFunc data = Load(free);
  if (!data) return false;
  Int  size = 0;
  Ptr  block = data(name.is() ? name() : u"", &size);
  if (!block) return false;
  Mesh             temp_mesh;
  Skeleton         temp_skeleton;
  Memc<XAnimation> temp_animations;
  Memc<XMaterial>  temp_materials;
  Memc<Int>        temp_indexes;
  File             f(block, UInt(size < 0 ? 0 : size));
  Bool ok = ImportFBXBlock(f, mesh ? *mesh : temp_mesh, skeleton ? *skeleton : temp_skeleton,
                           animations ? *animations : temp_animations, materials ? *materials : temp_materials,
                           part_material_index ? *part_material_index : temp_indexes);
  f.del();
  free(block);
  return ok;
}
} // namespace MV
