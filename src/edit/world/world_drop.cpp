// Files dropped on the world editor: a world opens, an object brush preset
// loads, and the world editor's windows under the mouse take the kinds
// they edit; whatever no window takes goes to the viewport, where it
// becomes an object at the cursor.
#include "animation/skeleton.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/element_files.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "gui/gui.h"
#include "import/import.h"
#include "mesh/x_material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

namespace MV::Edit {
namespace {
Bool ExtIs(const Str& ext, CChar* kind) { return Equal(ext(), kind); }

// A model imported beside its file: the skeleton and mesh written through
// a temporary file and a rename, the materials made as files. False (and
// nothing kept) when the import fails, yields nothing, or a file cannot
// be written.
Bool ImportModel(const Str& name, Game::ObjParams& params) {
  Mesh                 mesh;
  Skeleton             skel;
  Memc<XMaterial>      materials;
  Memc<Int>            part_materials;
  if (!Import(name, &mesh, &skel, null, &materials, &part_materials)) return false;
  if (!skel.is() && !mesh.is()) return false;
  if (skel.is()) {
    const Str skel_name = name + u".skel";
    if (!WriteReplace(skel_name, [&](File& f) { return skel.save(f); })) {
      Gui.msgBox(u"Error", Str(u"Can't save \"") + skel_name + u"\"");
      return false;
    }
    UpdateCachedSkeleton(skel, skel_name);
    mesh.skeleton(&skel);
  }
  if (mesh.is()) {
    Str unwritten;
    if (!ApplyImportedMaterials(name, mesh, materials, part_materials, &unwritten)) {
      Gui.msgBox(u"Error", Str(u"Can't save \"") + unwritten + u"\"");
      return false;
    }
    FinalizeMesh(mesh);
    const Str mesh_name = name + u".mesh";
    if (!WriteReplace(mesh_name, [&](File& f) { return mesh.save(f, GetPath(mesh_name)()); })) {
      Gui.msgBox(u"Error", Str(u"Can't save \"") + mesh_name + u"\"");
      return false;
    }
    UpdateCachedMesh(mesh, mesh_name);
    params.mesh(true, MeshPtr().get(mesh_name()));
  }
  return true;
}
} // namespace

Bool WorldEditor::dropObject(const Str& name) {
  const Str         ext = GetExt(name);
  Game::ObjParams   params;
  if (ExtIs(ext, u"mesh") || ExtIs(ext, u"phys")) {
    if (ExtIs(ext, u"mesh")) params.mesh(true, MeshPtr().get(name()));
    else params.phys(true, PhysBodyPtr().get(name()));
    params.access(true, Game::OBJ_ACCESS_EMBED);
    objCreate(cursor.position, &params);
    return true;
  }
  if (ExtIs(ext, u"obj")) {
    // Read first: the editor's caches keep a dummy for a file they cannot
    // load, and a Wavefront model shares the extension.
    Game::ObjParams               probe;
    Game::ObjParams::ObjParamsPtr base;
    if (probe.load(name) && base.get(name())) {
      params.base(base);
      objCreate(cursor.position, &params);
      return true;
    }
  }
  if (!ImportModel(name, params)) return false;
  // The nearest folder inside the data folder that holds a base template.
  const Str data = DataPath();
  for (Str dir = GetPath(name); dir.is() && data.is() && StartsPath(dir(), data());) {
    Game::ObjParams::ObjParamsPtr base;
    const Str file = dir + u"/base.obj";
    Game::ObjParams               probe;
    if (FExistStd(file) && probe.load(file) && base.get(file())) {
      params.base(base);
      break;
    }
    const Str up = GetPath(dir);
    if (up == dir) break;
    dir = up;
  }
  const Str obj_name = name + u".obj";
  if (!params.save(obj_name)) {
    Gui.msgBox(u"Error", Str(u"Can't save \"") + obj_name + u"\"");
    return false;
  }
  UpdateCachedObjParams(params, obj_name);
  Game::ObjParams::ObjParamsPtr file;
  if (file.get(obj_name())) params.base(file);
  objCreate(cursor.position, &params);
  return true;
}

Bool WorldEditor::drop(const Str& name) {
  if (!name.is()) return false;
  const Str ext = GetExt(name);
  // A world opens (asking to save the open one first); the viewport
  // handling that follows does nothing for a world.
  if (ExtIs(ext, u"world")) {
    if (!loadWorld) return false;
    loadWorld(name, true);
    return true;
  }
  // "<name>.obj_list.txt": an object brush preset.
  if (ExtIs(ext, u"txt")) {
    if (ExtIs(GetExt(GetExtNot(name)), u"obj_list")) return objListLoad && objListLoad(name);
  } else {
    // The windows that take drops, each testing itself under the mouse.
    for (Int i = 0; i < dropTargets.elms(); i++)
      if (dropTargets[i] && dropTargets[i](name)) return true;
  }
  // The viewport: an object at the cursor.
  if (cursorUpdate) cursorUpdate();
  if (!cursor.onView) return false;
  if (dropOnViewport) dropOnViewport(name);
  return false;
}
} // namespace MV::Edit
