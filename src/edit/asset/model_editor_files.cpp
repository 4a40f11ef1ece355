// The model editor's element files: the paths and their dialogs, the
// save-changes question before a load, every load and save, the cloth mesh
// and OBJ writers, adding a mesh file, the background mesh, opening a file
// by its extension, and the dialogs and import menus created with the GUI.
//
// Every file is written whole through a temporary file renamed over the old
// one (WriteWhole); the caches are refreshed only once the file is in place.
//
// Section index: helpers; paths; dialogs and menus; the save-changes
// question; loads; saves; other files; open by extension; preparing meshes.
#include "animation/cloth_mesh.h"
#include "animation/skeletons.h"
#include "application/mouse.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/skel_tools.h"
#include "edit/shell/editor.h"
#include "edit/shell/element_files.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "file/fs_sys.h"
#include "game/obj_params.h"
#include "gui/gui.h"
#include "import/import_obj.h"
#include "mesh/meshes.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
Bool IndexIn(Int i, Int n) { return UInt(i) < UInt(n); }

// While it lives, the Skeletons cache entry of `file` holds a copy of the
// edited skeleton and the entry's own bones and points wait in that copy,
// all under the cache's lock: a mesh or cloth written meanwhile links to the
// entry's name and maps its bones against the edited skeleton. Only bones
// and points change hands (the entry's animation bindings stay, nobody
// reaches them under the lock), so the entry is as it was afterwards.
struct LentSkeleton {
  Skeleton  copy;
  Skeleton* entry = null;
  Bool      locked = false;

  LentSkeleton(const Str& file, const Skeleton& edited) {
    if (!file.is()) return;
    Skeletons.lock();
    locked = true;
    // get, not require: a file that cannot be loaded links to nothing
    // instead of ending the program.
    entry = Skeletons.get(file());
    if (!entry) return;
    copy = edited;
    exchange();
  }
  ~LentSkeleton() {
    if (entry) exchange();
    if (locked) Skeletons.unlock();
  }
  LentSkeleton(const LentSkeleton&) = delete;
  LentSkeleton& operator=(const LentSkeleton&) = delete;

  void exchange() {
    entry->bones.swap(copy.bones);
    entry->points.swap(copy.points);
  }
};

// The text of a path for the named writers' `path` arguments.
Str Folder(const Str& file) { return GetPath(file); }
} // namespace

// --- paths ---------------------------------------------------------------------------------------
void ModelEditor::setPath(Int e, const Str& file) {
  if (!IndexIn(e, ELEMENTS)) return;
  // 1.
  Str& path = elementName(e);
  path = MakeFullDataPath(file);
  // 2. Full system paths: on this system a path from the root is full.
  if (FullSysPath(path)) {
    const Str folder = GetPath(path);
    ios[e].path(folder);
    if (e == ELM_MESH)
      for (Int other : {ELM_SKEL, ELM_PHYS}) {
        ios[other].path(folder);
        ios[other].name.clear(true);
      }
  }
  // 3.
  const Str name = path.is() ? GetExtNot(GetBase(path)) : Str();
  ios[e].name.set(name, true);
  if (e == ELM_MESH) ios[ELM_PHYS].name.set(name, true); // a body is offered the mesh's name
  // 4.
  SetTitle();
}

// --- dialogs and menus ---------------------------------------------------------------------------
namespace {
template <Int E> void LoadPicked(Str name, Ptr) {
  switch (E) {
    case ModelEditor::ELM_MESH: ME.loadMesh(name, false); break;
    case ModelEditor::ELM_SKEL: ME.loadSkel(name, false); break;
    case ModelEditor::ELM_ANIM: ME.loadAnim(name, false); break;
    case ModelEditor::ELM_PHYS: ME.loadPhys(name, false); break;
    case ModelEditor::ELM_PARTICLES: ME.loadParticles(name, false); break;
    case ModelEditor::IO_DESTRUCT: ME.loadDestruct(name); break;
    case ModelEditor::IO_ADD_MESH: ME.addMeshFile(name); break;
    case ModelEditor::IO_BACKGROUND_MESH: ME.loadBackgroundMesh(name); break;
    default: break;
  }
}
template <Int E> void SavePicked(Str name, Ptr) {
  switch (E) {
    case ModelEditor::ELM_MESH: ME.saveMesh(name); break;
    case ModelEditor::ELM_SKEL: ME.saveSkel(name); break;
    case ModelEditor::ELM_ANIM: ME.saveAnim(name); break;
    case ModelEditor::ELM_PHYS: ME.savePhys(name); break;
    case ModelEditor::ELM_PARTICLES: ME.saveParticles(name); break;
    case ModelEditor::IO_DESTRUCT: ME.saveDestruct(name); break;
    case ModelEditor::IO_OBJ: ME.exportObj(name); break;
    case ModelEditor::IO_CLOTH_MESH: ME.saveClothMesh(name); break;
    default: break;
  }
}
// The mesh of the selected skeleton point, in place of the ones it had.
void PointMeshPicked(Str name, Ptr) { SetSelectedPointMesh(name); }

void ImportEntry(Ptr) {
  if (ME.importMenuPath.is() && MEHooks.import) MEHooks.import(ME.importMenuPath, true);
}
void ImportAnimEntry(Ptr) {
  if (ME.importMenuPath.is() && MEHooks.importAnim) MEHooks.importAnim(ME.importMenuPath, true);
}
void ImportToMeshEntry(Ptr) {
  if (ME.importMenuPath.is() && MEHooks.importToMesh) MEHooks.importToMesh(ME.importMenuPath, true);
}

constexpr CChar* MenuExts[ModelEditor::IMPORT_MENUS] = {u"dae", u"fbx", u"ms3d", u"b3d", u"scene",
                                                        u"x",   u"psk", u"psa",  u"bvh"};
} // namespace

void ModelEditor::createWindows() {
  struct Row {
    Int   io;
    CChar* ext;
    Str   folder;
    void (*load)(Str, Ptr);
    void (*save)(Str, Ptr);
  };
  const Str data(DataPath()), obj = data + u"obj";
  const Row rows[IOS] = {
      {ELM_MESH, u"mesh", obj, LoadPicked<ELM_MESH>, SavePicked<ELM_MESH>},
      {ELM_SKEL, u"skel", obj, LoadPicked<ELM_SKEL>, SavePicked<ELM_SKEL>},
      {ELM_ANIM, u"anim", data + u"anim", LoadPicked<ELM_ANIM>, SavePicked<ELM_ANIM>},
      {ELM_PHYS, u"phys", obj, LoadPicked<ELM_PHYS>, SavePicked<ELM_PHYS>},
      {ELM_PARTICLES, u"particle", data + u"particle", LoadPicked<ELM_PARTICLES>, SavePicked<ELM_PARTICLES>},
      {IO_DESTRUCT, u"destruct", data, LoadPicked<IO_DESTRUCT>, SavePicked<IO_DESTRUCT>},
      {IO_ADD_MESH, u"mesh", obj, LoadPicked<IO_ADD_MESH>, null},
      {IO_BACKGROUND_MESH, u"mesh", obj, LoadPicked<IO_BACKGROUND_MESH>, null},
      {IO_OBJ, u"obj", Str(), null, SavePicked<IO_OBJ>},
      {IO_CLOTH_MESH, u"clothmesh", Str(), null, SavePicked<IO_CLOTH_MESH>},
      {IO_POINT_MESH, u"mesh", data, PointMeshPicked, null},
  };
  for (const Row& r : rows) ios[r.io].create(r.ext, r.folder, S, r.load, r.save);

  for (Int m = 0; m < IMPORT_MENUS; m++) {
    const Str ext = MenuExts[m];
    const Bool anim = m != MENU_PSK, cloth = m != MENU_PSA && m != MENU_BVH;
    Node<CMenuElm> tree;
    (tree += u"Import").create(u"Import", ImportEntry, null);
    if (anim)
      (tree += u"Import Animation to current Mesh/Skeleton")
          .create(u"Import Animation to current Mesh/Skeleton", ImportAnimEntry, null);
    if (cloth)
      (tree += u"Import as Clothing to current Skeleton")
          .create(u"Import as Clothing to current Skeleton", ImportToMeshEntry, null);
    menus[m].create();
    menus[m].setData(tree, true);
    Gui += menus[m];
  }
}

WindowIO& ModelEditor::currentWindow() {
  switch (curMode) {
    case SKELETON: return ios[ELM_SKEL];
    case ANIMATION: return ios[ELM_ANIM];
    case PHYSICS: return ios[ELM_PHYS];
    case PARTICLE: return ios[ELM_PARTICLES];
    case DESTRUCTIBLE:
      if (meshName.is()) ios[IO_DESTRUCT].path(GetPath(meshName));
      else if (physName.is()) ios[IO_DESTRUCT].path(GetPath(physName));
      return ios[IO_DESTRUCT];
    default: return ios[ELM_MESH];
  }
}

// --- the save-changes question -------------------------------------------------------------------
namespace {
// The completion of the question: the load again with the waiting path,
// not asking (a "No" answers true too: the changes are discarded).
template <Int E> void LoadAgain(Bool go_on, Ptr) {
  if (!go_on) return;
  ModelEditor& me = ME;
  const Str file = me.pendingPath[E];
  switch (E) {
    case ModelEditor::ELM_MESH: me.loadMesh(file, false); break;
    case ModelEditor::ELM_SKEL: me.loadSkel(file, false); break;
    case ModelEditor::ELM_ANIM: me.loadAnim(file, false); break;
    case ModelEditor::ELM_PHYS: me.loadPhys(file, false); break;
    case ModelEditor::ELM_PARTICLES: me.loadParticles(file, false); break;
    default: break;
  }
}
void LoadObjAgain(Bool go_on, Ptr) {
  if (!go_on) return;
  ModelEditor& me = ME;
  const Str phys = me.pendingPath[ModelEditor::ELM_PHYS], mesh = me.pendingPath[ModelEditor::ELM_MESH];
  me.loadPhys(phys, false);
  me.loadMesh(mesh, false);
}
} // namespace

Bool NothingToAsk(std::initializer_list<Int> elements, void (*completion)(Bool, Ptr)) {
  Memc<SaveChangesElm> changes;
  for (Int e : elements) switch (e) {
      case ModelEditor::ELM_MESH: ME.getChangesMesh(changes); break;
      case ModelEditor::ELM_SKEL: ME.getChangesSkel(changes); break;
      case ModelEditor::ELM_ANIM: ME.getChangesAnim(changes); break;
      case ModelEditor::ELM_PHYS: ME.getChangesPhys(changes); break;
      default: ME.getChangesParticles(changes); break;
    }
  if (!changes.elms()) return true;
  SaveChangesDialog.set(changes, completion, &ME);
  return false;
}

namespace {
// The same for a load of one element with its path waiting.
template <Int E> Bool GoOn(const Str& file, Bool ask, std::initializer_list<Int> elements) {
  if (!ask) return true;
  ME.pendingPath[E] = file;
  return NothingToAsk(elements, LoadAgain<E>);
}
} // namespace

// --- loads ---------------------------------------------------------------------------------------
void ModelEditor::doLoadSkel(const Str& file) {
  skel.load(file); // a failed load leaves the skeleton empty
  mesh.skeleton(&skel);
  backgroundMesh.skeleton(&skel);
  setSkelPath(file);
  skelChanged = false;
}

void ModelEditor::loadMesh(const Str& file, Bool ask) {
  if (!GoOn<ELM_MESH>(file, ask, {ELM_MESH, ELM_SKEL})) return;
  // 1.
  MEUndo.del();
  destruct.del();
  // 2.
  const Bool loaded = mesh.load(file);
  if (loaded) PrepareMeshForEdit(mesh);
  // 3. A mesh that failed to load stays unnamed, so that saving it asks for
  // a file instead of writing the empty mesh over the one that would not load.
  setMeshPath(loaded ? file : Str());
  meshChanged = false;
  // 4.
  CChar* linked = mesh.skeleton() ? Skeletons.name(mesh.skeleton()) : null;
  doLoadSkel(linked ? Str(linked) : Str());
  // 5.
  skelRefresh();
  mode(MESH);
  Mode(MODE_MODEL);
}

void ModelEditor::loadSkel(const Str& file, Bool ask) {
  if (!GoOn<ELM_SKEL>(file, ask, {ELM_SKEL})) return;
  MEUndo.del();
  const Str old = skelName;
  doLoadSkel(file);
  if (mesh.parts.elms() && !EqualPath(skelName, old)) meshChanged = true; // its link must change
  skelRefresh();
  mode(SKELETON);
  Mode(MODE_MODEL);
}

void ModelEditor::loadAnim(const Str& file, Bool ask) {
  if (!GoOn<ELM_ANIM>(file, ask, {ELM_ANIM})) return;
  MEUndo.del();
  if (anim.load(file)) {
    anim.removeDuplicateBones();
    setAnimPath(file);
    animChanged = false;
  }
  skelRefresh();
  animTime = 0;
  mode(ANIMATION);
  Mode(MODE_MODEL);
}

void ModelEditor::loadPhys(const Str& file, Bool ask) {
  if (!GoOn<ELM_PHYS>(file, ask, {ELM_PHYS})) return;
  MEUndo.del();
  if (phys.load(file)) {
    setPhysPath(file);
    physChanged = false;
  }
  skelRefresh();
  mode(PHYSICS);
  Mode(MODE_MODEL);
}

void ModelEditor::loadParticles(const Str& file, Bool ask) {
  if (!GoOn<ELM_PARTICLES>(file, ask, {ELM_PARTICLES})) return;
  MEUndo.del();
  if (particles.load(file)) {
    if (MEHooks.particlesToGui) MEHooks.particlesToGui();
    setParticlesPath(file);
    particlesChanged = false;
  }
  mode(PARTICLE);
  Mode(MODE_MODEL);
}

void ModelEditor::loadDestruct(const Str& file) {
  MEUndo.del();
  destruct.load(file);
  mode(DESTRUCTIBLE);
}

void ModelEditor::loadObj(Game::ObjParams& obj) {
  const Mesh*     m = obj.mesh() ? obj.mesh()() : null;
  const PhysBody* p = obj.phys() ? obj.phys()() : null;
  CChar* mesh_file = m && m->parts.elms() ? _Meshes.name(m) : null;
  CChar* phys_file = p && p->parts.elms() ? _PhysBodies.name(p) : null;
  pendingPath[ELM_MESH] = mesh_file ? Str(mesh_file) : Str();
  pendingPath[ELM_PHYS] = phys_file ? Str(phys_file) : Str();
  if (!NothingToAsk({ELM_MESH, ELM_SKEL, ELM_PHYS}, LoadObjAgain)) return;
  LoadObjAgain(true, null);
}

// --- saves ---------------------------------------------------------------------------------------
Bool ModelEditor::saveElement(Int e, const Str& file) {
  switch (e) {
    case ELM_MESH: return saveMesh(file);
    case ELM_SKEL: return saveSkel(file);
    case ELM_ANIM: return saveAnim(file);
    case ELM_PHYS: return savePhys(file);
    case ELM_PARTICLES: return saveParticles(file);
    default: return false;
  }
}

Bool ModelEditor::saveMesh(const Str& file) {
  // 1.
  MEUndo.del();
  // 2. The editor's mesh is not changed by saving.
  Mesh copy;
  copy.create(mesh, ~0u);
  Bool written;
  {
    // 3.
    LentSkeleton lent(skelName, skel);
    // 4.
    copy.skeleton(lent.entry);
    FinalizeMesh(copy);
    // 5.
    written = WriteWhole(file, [&](File& f) { return copy.save(f, Folder(file)()); });
  } // 6. the cached skeleton has its own bones again
  if (!written) return false;
  meshChanged = false;
  setMeshPath(file);
  UpdateCachedMesh(copy, file);
  return true;
}

Bool ModelEditor::saveSkel(const Str& file) {
  MEUndo.del();
  if (!WriteWhole(file, [&](File& f) { return skel.save(f); })) return false;
  skel.validate();
  const Str old = skelName;
  skelChanged = false;
  setSkelPath(file);
  if (mesh.parts.elms() && !EqualPath(skelName, old)) meshChanged = true; // its link must change
  UpdateCachedSkeleton(skel, file);
  return true;
}

Bool SaveAnimation(Animation& anim, const Str& file) {
  anim.removeDuplicateBones();
  if (!WriteWhole(file, [&](File& f) { return anim.save(f); })) return false;
  if (Animation* cached = Animations.get(file())) *cached = anim;
  return true;
}

Bool ModelEditor::saveAnim(const Str& file) {
  MEUndo.del();
  if (!SaveAnimation(anim, file)) return false;
  animChanged = false;
  setAnimPath(file);
  return true;
}

Bool ModelEditor::savePhys(const Str& file) {
  MEUndo.del();
  phys.adjustStorage(false, true, false);
  if (!WriteWhole(file, [&](File& f) { return phys.save(f); })) return false;
  physChanged = false;
  setPhysPath(file);
  UpdateCachedPhysBody(phys, file);
  return true;
}

Bool ModelEditor::saveParticles(const Str& file) {
  MEUndo.del();
  // Saved as they start, whatever the preview reached.
  particles.life_current = 0;
  particles._fade = 0;
  if (!WriteWhole(file, [&](File& f) { return particles.save(f, false, Folder(file)()); })) return false;
  particlesChanged = false;
  setParticlesPath(file);
  if (Particles* cached = ParticlesCache.find(file())) cached->create(particles);
  return true;
}

Bool ModelEditor::saveDestruct(const Str& file) {
  MEUndo.del();
  const Bool written = WriteWhole(file, [&](File& f) { return destruct.save(f); });
  // Either way the cached one shows what the file holds.
  if (DestructMesh* cached = DestructMeshes.find(file())) cached->load(file);
  return written;
}

// --- other files ---------------------------------------------------------------------------------
Bool ModelEditor::saveClothMesh(const Str& file) {
  // 1.
  const Int part = selectedPart == -1 && mesh.parts.elms() == 1 ? 0 : selectedPart;
  if (!IndexIn(part, mesh.parts.elms())) return false;
  // 2.
  MeshPart&  p = mesh.parts[part];
  ClothMesh cloth;
  cloth.create(p.base, p.material(0), null);
  Bool written;
  {
    // 3.
    LentSkeleton lent(skelName, skel);
    cloth.skeleton(lent.entry);
    written = WriteWhole(file, [&](File& f) { return cloth.save(f, Folder(file)()); });
  } // 5. the cached skeleton has its own bones again, before the cached
    // cloth is bound to it by loading
  // 4.
  if (written)
    if (ClothMesh* cached = ClothMeshes.find(file())) cached->load(file);
  return written;
}

Bool ModelEditor::exportObj(const Str& file) {
  return WriteWholeNamed(file, [&](const Str& temp) { return ExportOBJ(temp, mesh); });
}

void ModelEditor::addMeshFile(const Str& file) {
  MEUndo.set();
  Mesh added;
  if (!added.load(file)) return;
  PrepareMeshForEdit(added);
  added.skeleton(&skel);
  mesh.add(added);
  meshChanged = true;
}

void ModelEditor::loadBackgroundMesh(const Str& file) {
  if (!backgroundMesh.load(file)) return;
  PrepareMeshForEdit(backgroundMesh);
  backgroundMesh.skeleton(&skel);
}

// --- open by extension ---------------------------------------------------------------------------
Bool ModelEditor::openFile(const Str& file) {
  const Str ext = GetExt(file);
  auto is = [&](CChar* e) { return Equal(ext(), e); };
  auto import = [&] {
    if (MEHooks.import) MEHooks.import(file, true);
  };
  // 1.
  switch (ExtType(ext)) {
    case EXT_IMAGE:
      if (curMode != PARTICLE || !MEHooks.particlesImage) return false;
      MEHooks.particlesImage(file);
      return true;
    // 2.
    case EXT_PHYS: loadPhys(file, true); return true;
    default: break;
  }
  // 3.
  if (is(u"obj")) {
    Game::ObjParams obj;
    if (obj.load(file)) loadObj(obj);
    else import();
    return true;
  }
  // 4.
  if (is(u"3ds") || is(u"ase") || is(u"wrl")) {
    import();
    return true;
  }
  // 5.
  for (Int m = 0; m < IMPORT_MENUS; m++)
    if (is(MenuExts[m])) {
      if (skel.is()) {
        importMenuPath = file;
        menus[m].pos(Ms.pos());
        menus[m].activate();
      } else {
        import();
      }
      return true;
    }
  // 6.
  if (is(u"mesh") || is(u"mshg")) loadMesh(file, true);
  else if (is(u"skel")) loadSkel(file, true);
  else if (is(u"anim")) loadAnim(file, true);
  else if (is(u"particle")) loadParticles(file, true);
  else if (is(u"destruct")) loadDestruct(file);
  // 7.
  else return false;
  return true;
}

// --- preparing meshes ----------------------------------------------------------------------------
void PrepareMeshForEdit(Mesh& mesh) {
  for (Int l = mesh.lods() - 1; l >= 0; l--) {
    MeshLod& lod = mesh.lod(l);
    for (Int i = lod.parts.elms() - 1; i >= 0; i--) {
      MeshPart& p = lod.parts[i];
      const Bool base = p.base.vtxs() || p.base.edges() || p.base.tris() || p.base.quads();
      const Bool render = p.render.is();
      if (!base && render) p.base.create(p.render, ~0u);
      else if (base && !render) p.render.create(p.base, ~0u, false, false);
    }
  }
}
} // namespace MV::Edit
