// The model editor's element files: loads with their paths, dialogs and
// flags, the save-changes question answered by its buttons, the skeleton
// path rules, saves that fail keeping the old file, the cached skeleton
// left as it was by a mesh save, opening by extension, the smaller writers
// and the settings node.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "animation/skeletons.h"
#include "base/path.h"
#include "base/text_copy.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "file/file.h"
#include "file/fs.h"
#include "file/xml_data.h"
#include "game/obj_params.h"
#include "gui/gui.h"
#include "import/import_obj.h"
#include "mesh/mesh_file.h"
#include "mesh/meshes.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;
namespace fs = std::filesystem;

// The converted text's pointer may be null, and a std::string must not be built from a null
// pointer, so that case becomes an empty string.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
std::string Disk(const Str& file) {
  File f;
  if (!f.readTry(file)) return "<none>";
  std::string out(size_t(f.size()), '\0');
  f.get(out.data(), Int(out.size()));
  return out;
}

// Element files are made through the engine's own save calls, and the editor is then pointed at
// them. A mesh linked to a skeleton needs that skeleton's file first, so tests call SkelFile
// before MeshFile.
class ModelEditorFilesTest : public ModelEditorFrame {
 protected:
  void SetUp() override {
    ModelEditorFrame::SetUp();
    // Starting outside the model mode makes a load's switch to it visible: the load tests expect
    // MODE_MODEL afterwards.
    Edit::Mode(Edit::MODE_DATA_BROWSER);
    frame();
  }
  void TearDown() override {
    // A question left open or a skeleton left in the cache would reach the next test, so both are
    // dropped before the base fixture takes the editor down.
    Edit::SaveChangesDialog.clear();
    Skeletons.del();
    ModelEditorFrame::TearDown();
  }

  // A skeleton file of the named bones (each the child of the one before).
  void SkelFile(const char* name, std::initializer_list<const char*> bones) {
    Skeleton s;
    for (const char* b : bones) {
      SkelBone& bone = s.bones.New();
      Set(bone.name, b, 32);
      bone.dir.set(0, 0, 1), bone.perp.set(0, 1, 0);
      // The new bone is already counted here: the first sees 1 element and gets 255, no parent;
      // the second sees 2 and gets 0; the third sees 3 and gets 1.
      bone.parent = Byte(s.bones.elms() >= 2 ? s.bones.elms() - 2 : 255);
    }
    ASSERT_TRUE(s.save(dataName(name)));
  }
  // A mesh file of `parts` boxes, linked to the skeleton file when given.
  void MeshFile(const char* name, int parts, const char* skel = nullptr) {
    Mesh m;
    m.create(parts);
    for (int i = 0; i < parts; i++) BoxPart(m.parts[i], Vec(Flt(i), 0, 0), 0.5f, "p");
    if (skel) {
      // The mesh is linked to the cache's skeleton, so this call also leaves an entry in the
      // cache. A test that wants the skeleton read from disk has to empty the cache afterwards.
      Skeleton* s = Skeletons.get(dataName(skel)());
      ASSERT_TRUE(s);
      // The map names one bone, "root", with no parent, however many bones the skeleton file has.
      // The skeletons given here therefore need a bone of that name.
      const Byte parents[1] = {255};
      CChar8* names[1] = {"root"};
      m.setBoneMap(parents, names, 1);
      m.skeleton(s);
    }
    m.setRender();
    m.setBox();
    ASSERT_TRUE(m.save(dataName(name)));
  }
};

TEST_F(ModelEditorFilesTest, LoadingAMeshLoadsItsSkeletonAndNamesTheDialogs) {
  SkelFile("hero.skel", {"root", "arm"});
  MeshFile("hero.mesh", 2, "hero.skel");
  // MeshFile put the skeleton in the cache; emptying it means the mesh load has to bring the
  // skeleton in from its file.
  Skeletons.del();
  // A stale dialog name, set flags and an undo state go in first, so the checks below show that
  // the load replaces or clears them rather than finding them clear already.
  ME.ios[ModelEditor::ELM_SKEL].name.set(u"old", true);
  ME.meshChanged = ME.skelChanged = true;
  MEUndo.set();
  ME.loadMesh(dataName("hero.mesh"), false);
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  EXPECT_EQ(ME.skel.bones.elms(), 2);
  // The link must lead to the editor's own skeleton, not to the cache's, or edits to the bones
  // would not reach the mesh.
  EXPECT_EQ(ME.mesh.skeleton(), &ME.skel);
  EXPECT_EQ(Utf8(ME.meshName), U8(dataName("hero.mesh")));
  EXPECT_TRUE(EqualPath(ME.skelName, dataName("hero.skel"))) << Utf8(ME.skelName);
  EXPECT_EQ(Utf8(ME.ios[ModelEditor::ELM_SKEL].name()), "hero");
  EXPECT_EQ(Utf8(ME.ios[ModelEditor::ELM_PHYS].name()), "hero") << "a body is offered the mesh's name";
  for (Int io : {ModelEditor::ELM_MESH, ModelEditor::ELM_SKEL, ModelEditor::ELM_PHYS}) {
    // The dialog's folder may end in a slash while GetPath's may not, so the slash is removed
    // before the two are compared.
    Str folder = ME.ios[io].path();
    EXPECT_TRUE(EqualPath(folder.tailSlash(false), GetPath(dataName("hero.mesh")))) << io << ": " << Utf8(folder);
  }
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_FALSE(ME.skelChanged);
  EXPECT_FALSE(MEUndo.valid);
  EXPECT_EQ(ME.mode(), ModelEditor::MESH);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_MODEL);
  // The levels of detail are walked too, since a level without base vertexes could be shown but
  // not edited.
  for (Int l = 0; l < ME.mesh.lods(); l++)
    for (Int i = 0; i < ME.mesh.lod(l).parts.elms(); i++)
      EXPECT_TRUE(ME.mesh.lod(l).parts[i].base.vtxs()) << "made editable";
}

TEST_F(ModelEditorFilesTest, AMeshThatFailsToLoadStaysUnnamed) {
  MeshFile("good.mesh", 1);
  const std::string bytes = Disk(dataName("good.mesh"));
  // Cut off, of another kind, and missing.
  for (const char* name : {"cut.mesh", "other.mesh", "missing.mesh"}) {
    // The third name is left unwritten on purpose: it stands for the file that is not there.
    if (std::string(name) != "missing.mesh") {
      File f;
      ASSERT_TRUE(f.writeTry(dataName(name)));
      const std::string data = std::string(name) == "cut.mesh" ? bytes.substr(0, bytes.size() / 2) : "SKEL and more";
      f.put(data.data(), Int(data.size()));
    }
    // Each round starts from a good load, so there are parts, a name and a flag for the failed
    // load to clear. Otherwise the second and third rounds would pass on what the first one left.
    ME.loadMesh(dataName("good.mesh"), false);
    ASSERT_EQ(ME.mesh.parts.elms(), 1);
    ME.meshChanged = true;
    ME.loadMesh(dataName(name), false);
    EXPECT_EQ(ME.mesh.parts.elms(), 0) << name;
    // If the old name stayed, a plain save would write the now empty mesh over the good file.
    EXPECT_EQ(ME.meshName.length(), 0) << name << ": a save must ask for a file";
    EXPECT_FALSE(ME.meshChanged) << name;
    EXPECT_EQ(ME.skelName.length(), 0) << name;
    EXPECT_EQ(ME.mode(), ModelEditor::MESH);
  }
  // The good file must come through all three failures byte for byte.
  EXPECT_EQ(Disk(dataName("good.mesh")), bytes);
}

// Unlike a failed mesh load, which clears the name and the flag, these loads leave both as they
// were, yet they still switch to the element's mode and to the model editor.
TEST_F(ModelEditorFilesTest, AnimationBodyAndParticlesThatFailToLoadKeepPathAndFlag) {
  // Each element written whole, then cut in half: the loader refuses it.
  Animation a;
  // Three position keys and a length give the file some content, so that half of its bytes is an
  // incomplete animation.
  a.bones.New().poss.setNum(3);
  a.length(2, false);
  PhysBody p;
  p.parts.New().create(Box(Vec(-1), Vec(1)));
  Particles q;
  q.create(ImagePtr(), Color(255, 255, 255, 255), 8, 0.1f, 1);
  struct Row {
    const char* file;
    std::string bytes;
    int         element, mode;
    void (*load)(const Str&);
  };
  // The loaders are lambdas without captures, so each converts to the plain function pointer the
  // row holds and one loop can run all three kinds.
  const Row rows[] = {
      {"cut.anim", Bytes(a), ModelEditor::ELM_ANIM, ModelEditor::ANIMATION, [](const Str& f) { ME.loadAnim(f, false); }},
      {"cut.phys", Bytes(p), ModelEditor::ELM_PHYS, ModelEditor::PHYSICS, [](const Str& f) { ME.loadPhys(f, false); }},
      {"cut.particle", [&] {
         File f;
         f.writeMem();
         EXPECT_TRUE(q.save(f, true));
         // Writing leaves the position at the end, so it goes back to the start before the bytes
         // are read out.
         f.pos(0);
         std::string out(size_t(f.size()), '\0');
         f.get(out.data(), Int(out.size()));
         return out;
       }(),
       ModelEditor::ELM_PARTICLES, ModelEditor::PARTICLE, [](const Str& f) { ME.loadParticles(f, false); }},
  };
  for (const Row& r : rows) {
    File f;
    ASSERT_TRUE(f.writeTry(dataName(r.file)));
    f.put(r.bytes.data(), Int(r.bytes.size() / 2));
    // The file is closed before the loader opens the same path, so the loader sees exactly the
    // half that was written.
    f.del();
    // The path "kept" differs from the file being loaded, so a loader that took over the new name
    // before reading would be caught.
    ME.setPath(r.element, dataName("kept"));
    ME.changed(r.element) = true;
    ME.mode(ModelEditor::MESH);
    r.load(dataName(r.file));
    EXPECT_EQ(Utf8(ME.elementName(r.element)), U8(dataName("kept"))) << r.file;
    EXPECT_TRUE(ME.changed(r.element)) << r.file;
    EXPECT_EQ(ME.mode(), r.mode) << r.file;
    EXPECT_EQ(Edit::Mode(), Edit::MODE_MODEL) << r.file;
  }
}

TEST_F(ModelEditorFilesTest, TheSkeletonPathMarksAMeshWithPartsUnsaved) {
  SkelFile("a.skel", {"root"});
  SkelFile("b.skel", {"root"});
  struct Row {
    const char* what;
    int         parts;
    bool        save; // else load
    const char* file;
    bool        mesh_unsaved;
  };
  // The mesh becomes unsaved when two things hold together: the skeleton's path changes and the
  // mesh has parts. Going from a.skel to b.skel with one part marks it; a.skel to a.skel, or no
  // parts at all, does not.
  const Row rows[] = {{"load another", 1, false, "b.skel", true}, {"load the same", 1, false, "a.skel", false},
                      {"save as another", 1, true, "c.skel", true}, {"save as the same", 1, true, "a.skel", false},
                      {"load another, no parts", 0, false, "b.skel", false},
                      {"save as another, no parts", 0, true, "c.skel", false}};
  for (const Row& r : rows) {
    MakeMesh(r.parts);
    ME.loadSkel(dataName("a.skel"), false);
    // Loading a.skel can itself mark the mesh, since the row before may have left another path
    // such as c.skel. The flag is cleared after that load so only the row's own step counts.
    ME.meshChanged = false;
    if (r.save) {
      EXPECT_TRUE(ME.saveSkel(dataName(r.file))) << r.what;
    } else {
      ME.loadSkel(dataName(r.file), false);
      EXPECT_EQ(ME.mode(), ModelEditor::SKELETON);
    }
    // A mesh file stores its skeleton's name, so a new skeleton path leaves the mesh file with an
    // outdated link until the mesh is saved again.
    EXPECT_EQ(ME.meshChanged, r.mesh_unsaved) << r.what;
    EXPECT_EQ(Utf8(ME.skelName), U8(dataName(r.file))) << r.what;
    EXPECT_FALSE(ME.skelChanged) << r.what;
  }
}

TEST_F(ModelEditorFilesTest, SavingTheMeshLinksTheEditedSkeletonAndLeavesTheCachedOneAsItWas) {
  SkelFile("s.skel", {"root", "arm"});
  MeshFile("s.mesh", 1, "s.skel");
  ME.loadMesh(dataName("s.mesh"), false);
  Skeleton* cached = Skeletons.get(dataName("s.skel")());
  ASSERT_TRUE(cached);
  // The bytes are kept as well as the pointer, so the checks after the save catch both a changed
  // entry and a replaced one.
  const std::string cached_bytes = Bytes(*cached);
  // The edited skeleton gains a bone before the mesh's one: the file must
  // map the mesh's bone against the edited order.
  Mems<SkelBone>& bones = ME.skel.bones;
  bones.setNum(3);
  // The bones move up from the top down: the old bone 1 must be copied to 2 before bone 0
  // overwrites it. The order root, arm becomes a free slot, root, arm.
  bones[2] = bones[1], bones[1] = bones[0];
  // Slot 0 still holds a copy of root, so it is reset whole before it becomes hip.
  bones[0] = SkelBone();
  bones[0].dir.set(0, 0, 1), bones[0].perp.set(0, 1, 0);
  Set(bones[0].name, "hip", 32);
  // Parent indices are positions in the list, so they are rebuilt after the move: root (1) gets
  // parent 0, hip, and arm (2) gets parent 1, root.
  for (Int i = 1; i < ME.skel.bones.elms(); i++) ME.skel.bones[i].parent = Byte(i - 1);
  ME.mesh.skeleton(&ME.skel);
  ME.meshChanged = true;
  ASSERT_TRUE(ME.saveMesh(dataName("s.mesh")));
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_EQ(Bytes(*cached), cached_bytes) << "the cache entry is unchanged afterwards";
  EXPECT_EQ(Skeletons.get(dataName("s.skel")()), cached);
  // The file links to the skeleton by its name (relative to the mesh's
  // folder) and maps the mesh's bones against the edited skeleton: read
  // back without binding, which would map them against the cached one.
  static Str link;
  auto* const bind = MeshSkeletonLoad;
  MeshSkeletonLoad = [](Mesh&, const Str& name, CChar*) -> Bool { link = name; return true; };
  File f;
  ASSERT_TRUE(f.readTry(dataName("s.mesh")));
  Mesh back;
  const Bool read = back.load(f, GetPath(dataName("s.mesh"))());
  MeshSkeletonLoad = bind;
  ASSERT_TRUE(read);
  EXPECT_EQ(Utf8(link), "s.skel");
  // The cached skeleton has two bones with root first, so three entries with hip at 0 can only
  // come from the edited one.
  ASSERT_EQ(back.boneMapElms(), 3);
  EXPECT_EQ(std::string(back.boneMapName(0)), "hip");
  EXPECT_EQ(std::string(back.boneMapName(1)), "root");
  // The editor's own mesh keeps its editable data.
  EXPECT_TRUE(ME.mesh.parts[0].base.vtxs());
}

TEST_F(ModelEditorFilesTest, AFailedSaveKeepsTheOldFileThePathAndTheFlag) {
  MakeMesh(2);
  ASSERT_TRUE(ME.saveMesh(dataName("keep.mesh")));
  // These are the bytes of the two-part mesh; each failed save below must leave exactly these in
  // the target file.
  const std::string old = Disk(dataName("keep.mesh"));
  MakeMesh(40); // a larger mesh, written half-way at most
  // The target must already hold the old bytes. The flag is set anew for each case, and the path
  // is copied before the save so that a change to it shows.
  auto check = [&](const char* what, const Str& file) {
    ME.meshChanged = true;
    const Str path = ME.meshName;
    EXPECT_FALSE(ME.saveMesh(file)) << what;
    EXPECT_EQ(Disk(file), old) << what;
    EXPECT_TRUE(ME.meshChanged) << what;
    EXPECT_EQ(Utf8(ME.meshName), Utf8(path)) << what;
    // A save that writes to a temporary file first must remove it when it fails. The whole path is
    // searched, so the test's folder must not have a '~' in its name either.
    for (const auto& e : fs::directory_iterator(fs::path(Utf8(file)).parent_path()))
      EXPECT_EQ(e.path().string().find('~'), std::string::npos) << what << " left behind: " << e.path();
  };
  {
    rlimit saved, small;
    getrlimit(RLIMIT_FSIZE, &saved);
    small = saved;
    // Lowering just the soft limit lets the process raise it again afterwards without special
    // rights.
    small.rlim_cur = 2048;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call fails instead, and that is the error the save has to report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    check("write cut short", dataName("keep.mesh"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  // POSIX judges a rename by the folder's permissions, not the target file's, so a save that swaps
  // in a finished file has to look at the target itself to refuse here.
  fs::permissions(Utf8(dataName("keep.mesh")), fs::perms(0444));
  check("read-only file", dataName("keep.mesh"));
  // The file is made writable again before it is copied below: copy_file carries the permissions
  // over, and a read-only copy would be refused for its own sake rather than for the folder's.
  fs::permissions(Utf8(dataName("keep.mesh")), fs::perms(0644));
  if (geteuid() != 0) { // an administrator may write there anyway
    fs::create_directories(Utf8(dataName("locked")));
    // The copy must be made before the folder is locked, and it gives the check a target with the
    // old bytes.
    fs::copy_file(Utf8(dataName("keep.mesh")), Utf8(dataName("locked/keep.mesh")));
    fs::permissions(Utf8(dataName("locked")), fs::perms(0555));
    check("read-only folder", dataName("locked/keep.mesh"));
    // Files in a folder without write permission can't be deleted, so it is opened again for
    // whoever clears up the test data.
    fs::permissions(Utf8(dataName("locked")), fs::perms(0755));
  }
}

TEST_F(ModelEditorFilesTest, LoadsAskFirstAndTheAnswerDecides) {
  SkelFile("q.skel", {"root"});
  MeshFile("q.mesh", 3, "q.skel");
  struct Row {
    const char* what;
    int         answer; // 0 yes, 1 no, 2 cancel
    bool        named;  // the unsaved elements have files, so "Yes" writes them
    bool        loaded;
  };
  // "Yes" loads only if the unsaved elements could be written: without paths the save has nowhere
  // to go, so the load is dropped and the one-part mesh stays.
  const Row rows[] = {{"yes", 0, true, true}, {"yes without files", 0, false, false}, {"no", 1, true, true},
                      {"cancel", 2, true, false}};
  for (const Row& r : rows) {
    Edit::SaveChangesDialog.clear();
    MakeMesh(1);
    ME.skel.del();
    ME.setMeshPath(r.named ? dataName("mine.mesh") : Str());
    ME.setSkelPath(r.named ? dataName("mine.skel") : Str());
    ME.meshChanged = ME.skelChanged = true;
    ME.animChanged = true; // not offered by a mesh load
    ME.loadMesh(dataName("q.mesh"), true);
    ASSERT_FALSE(Edit::SaveChangesDialog.hidden()) << r.what;
    // The mesh and the skeleton are offered, in that order, because a mesh load replaces both.
    ASSERT_EQ(Edit::SaveChangesDialog.elms.elms(), 2) << r.what;
    EXPECT_EQ(Utf8(Edit::SaveChangesDialog.elms[1].displayName), "Skeleton - \"" + Utf8(ME.skelName) + "\"");
    EXPECT_EQ(ME.mesh.parts.elms(), 1) << r.what << ": nothing before the answer";
    // The buttons stand in the order of the answer codes: 0 yes, 1 no, 2 cancel.
    MV::Button* buttons[3] = {&Edit::SaveChangesDialog.yes, &Edit::SaveChangesDialog.no, &Edit::SaveChangesDialog.cancel};
    buttons[r.answer]->push();
    // The push is acted on while frames run, so two of them pass before the outcome is read.
    frame();
    frame();
    EXPECT_EQ(ME.mesh.parts.elms(), r.loaded ? 3 : 1) << r.what;
    if (r.loaded) {
      EXPECT_EQ(Utf8(ME.meshName), U8(dataName("q.mesh"))) << r.what;
      EXPECT_TRUE(Edit::SaveChangesDialog.hidden()) << r.what << ": no second question";
    }
    if (r.answer == 0 && r.named) {
      EXPECT_NE(Disk(dataName("mine.mesh")), "<none>") << "saved first";
    }
  }
  // Each load offers only what it replaces.
  struct One {
    void (*load)();
    bool* flag;
  };
  SkelFile("one.skel", {"root"});
  // With all five flags set, a dialog of one entry shows that the load chose its own element and
  // not merely the only unsaved one.
  ME.skelChanged = ME.meshChanged = ME.animChanged = ME.physChanged = ME.particlesChanged = true;
  Edit::SaveChangesDialog.clear();
  ME.loadSkel(dataName("one.skel"), true);
  ASSERT_EQ(Edit::SaveChangesDialog.elms.elms(), 1);
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix; the rest of the text is the path.
  EXPECT_EQ(Utf8(Edit::SaveChangesDialog.elms[0].displayName).rfind("Skeleton - ", 0), 0u);
  Edit::SaveChangesDialog.clear();
  // No such file exists: the question has to come up before the file is looked for.
  ME.loadAnim(dataName("none.anim"), true);
  ASSERT_EQ(Edit::SaveChangesDialog.elms.elms(), 1);
  EXPECT_EQ(Utf8(Edit::SaveChangesDialog.elms[0].displayName).rfind("Animation - ", 0), 0u);
}

TEST_F(ModelEditorFilesTest, OpeningByExtension) {
  SkelFile("o.skel", {"root"});
  MeshFile("o.mesh", 2);
  Animation a;
  a.length(2, false);
  ASSERT_TRUE(a.save(dataName("o.anim")));
  PhysBody p;
  p.parts.New().create(Box(Vec(-1), Vec(1)));
  ASSERT_TRUE(p.save(dataName("o.PHYS")));
  {
    Mesh obj_mesh;
    obj_mesh.create(1);
    BoxPart(obj_mesh.parts[0], Vec(0), 0.5f, "w");
    // This file and templ.OBJ differ in extension only by case, but one holds exported OBJ
    // geometry and the other saved object parameters. The rows expect the first to be imported and
    // the second to be opened as a template.
    ASSERT_TRUE(ExportOBJ(dataName("wave.obj"), obj_mesh));
  }
  {
    Game::ObjParams t;
    t.mesh(true, MeshPtr(Meshes(dataName("o.mesh")())));
    ASSERT_TRUE(t.save(dataName("templ.OBJ")));
  }
  static std::string imported;
  // The hook records the request instead of importing, so the rows can name files that were never
  // written, such as a.3ds. The " ask" suffix shows that the import was told to ask about unsaved
  // changes.
  Edit::MEHooks.import = [](const Str& file, Bool ask) { imported = Utf8(GetBase(file)) + (ask ? " ask" : ""); };
  struct Row {
    const char* file;
    bool        skeleton; // the edited skeleton has a bone
    int         mode;     // the editor's mode before
    bool        taken;
    const char* import;   // the file imported, "" none
    int         menu;     // the import menu shown, -1 none
    int         mode_after;
  };
  // With a bone in the skeleton, a.psa and a.Fbx open a menu for the user to choose from; without
  // one, a.psa goes straight to the import. The 3ds row imports directly even with a bone.
  // Mixed-case extensions must work as well.
  const Row rows[] = {
      {"o.mesh", false, ModelEditor::SKELETON, true, "", -1, ModelEditor::MESH},
      {"o.SKEL", false, ModelEditor::MESH, true, "", -1, ModelEditor::SKELETON},
      {"o.anim", false, ModelEditor::MESH, true, "", -1, ModelEditor::ANIMATION},
      {"o.PHYS", false, ModelEditor::MESH, true, "", -1, ModelEditor::PHYSICS},
      {"templ.OBJ", false, ModelEditor::PHYSICS, true, "", -1, ModelEditor::MESH},
      {"wave.obj", false, ModelEditor::MESH, true, "wave.obj ask", -1, ModelEditor::MESH},
      {"a.3ds", true, ModelEditor::MESH, true, "a.3ds ask", -1, ModelEditor::MESH},
      {"a.psa", true, ModelEditor::MESH, true, "", ModelEditor::MENU_PSA, ModelEditor::MESH},
      {"a.Fbx", true, ModelEditor::MESH, true, "", ModelEditor::MENU_FBX, ModelEditor::MESH},
      {"a.psa", false, ModelEditor::MESH, true, "a.psa ask", -1, ModelEditor::MESH},
      {"a.png", false, ModelEditor::MESH, false, "", -1, ModelEditor::MESH},
      {"a.txt", false, ModelEditor::MESH, false, "", -1, ModelEditor::MESH},
      {"noext", false, ModelEditor::MESH, false, "", -1, ModelEditor::MESH},
  };
  for (const Row& r : rows) {
    // An unsaved element would turn a load into a question, so the flags are cleared before each
    // row, along with the menus, the path and the recorded import of the row before.
    ME.meshChanged = ME.skelChanged = ME.animChanged = ME.physChanged = false;
    ME.mode(r.mode);
    ME.skel.del();
    if (r.skeleton) ME.skel.bones.New();
    ME.importMenuPath.clear();
    for (CMenu& m : ME.menus) m.hide();
    imported.clear();
    EXPECT_EQ(ME.openFile(dataName(r.file)), r.taken) << r.file;
    EXPECT_EQ(imported, r.import) << r.file;
    // All import menus are checked, so a wrong one fails as surely as a missing one; a row's -1
    // matches none of them.
    for (Int m = 0; m < ModelEditor::IMPORT_MENUS; m++) EXPECT_EQ(ME.menus[m].visible(), m == r.menu) << r.file;
    if (r.menu >= 0) {
      EXPECT_EQ(Utf8(ME.importMenuPath), Utf8(dataName(r.file)));
    }
    EXPECT_EQ(ME.mode(), r.mode_after) << r.file;
  }
  // The template's mesh came in with it.
  ME.openFile(dataName("templ.OBJ"));
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  // An import menu entry picked after a load does nothing.
  ME.skel.bones.New();
  ME.openFile(dataName("b.psa"));
  ME.loadMesh(dataName("o.mesh"), false);
  // Loading clears the path the open menu would have imported, so a late pick has no file to act
  // on.
  EXPECT_EQ(ME.importMenuPath.length(), 0);
}

TEST_F(ModelEditorFilesTest, ParticlesClothObjAndAddedMeshes) {
  // Particles are written as they start.
  ME.particles.create(ImagePtr(), Color(255, 255, 255, 255), 4, 0.1f, 1);
  // Age and fade are set as if the particles had been running; both must read back as 0.
  ME.particles.life_current = 3;
  ME.particles._fade = 0.5f;
  ME.particlesChanged = true;
  ASSERT_TRUE(ME.saveParticles(dataName("p.particle")));
  Particles back;
  ASSERT_TRUE(back.load(dataName("p.particle")));
  EXPECT_EQ(back.life_current, 0);
  EXPECT_EQ(back.fade(), 0);
  EXPECT_FALSE(ME.particlesChanged);
  EXPECT_EQ(Utf8(ME.particlesName), U8(dataName("p.particle")));
  // A cloth mesh: the selected part, or the only one.
  for (int parts : {1, 2}) {
    MakeMesh(parts);
    ME.selPart(-1, false);
    const Str file = dataName(("c" + std::to_string(parts) + ".clothmesh").c_str());
    // With nothing selected, a single part is the clear choice and is saved. With two the choice
    // is open, so the save must fail and leave no file.
    EXPECT_EQ(ME.saveClothMesh(file), parts == 1);
    EXPECT_EQ(FExist(file), parts == 1);
  }
  ME.selPart(1, false);
  EXPECT_TRUE(ME.saveClothMesh(dataName("sel.clothmesh")));
  // OBJ export writes level 0 and changes nothing else.
  ME.meshChanged = false;
  EXPECT_TRUE(ME.exportObj(dataName("e.obj")));
  Mesh obj;
  ASSERT_TRUE(ImportOBJ(dataName("e.obj"), &obj, nullptr, nullptr));
  EXPECT_EQ(obj.parts.elms(), 2);
  EXPECT_FALSE(ME.meshChanged);
  // An added mesh file is undoable.
  MeshFile("add.mesh", 3);
  // The undo history is emptied so that the single undo below can only take back the added file.
  MEUndo.del();
  ME.addMeshFile(dataName("add.mesh"));
  // Two parts from before plus three from the file; the undo returns to two and also takes back
  // the unsaved flag.
  EXPECT_EQ(ME.mesh.parts.elms(), 5);
  EXPECT_TRUE(ME.meshChanged);
  MEUndo.undo();
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  EXPECT_FALSE(ME.meshChanged);
  // The background mesh: no path, flag or mode changes.
  ME.loadBackgroundMesh(dataName("add.mesh"));
  EXPECT_EQ(ME.backgroundMesh.parts.elms(), 3);
  EXPECT_TRUE(ME.backgroundMesh.parts[0].base.vtxs());
}

TEST_F(ModelEditorFilesTest, PreparingForEditMakesTheMissingHalf) {
  MakeMesh(2, {{1, 10}});
  ME.mesh.parts[0].delBase();      // render only
  ME.mesh.parts[1].render.del();   // editable only
  ME.mesh.lod(1).parts[0].delBase();
  // The three parts stripped above cover both directions on the base level and render-only data on
  // level 1, so a conversion that stopped at the base level would fail.
  Edit::PrepareMeshForEdit(ME.mesh);
  for (Int l = 0; l < 2; l++)
    for (Int i = 0; i < ME.mesh.lod(l).parts.elms(); i++) {
      EXPECT_TRUE(ME.mesh.lod(l).parts[i].base.vtxs()) << l << " " << i;
      EXPECT_TRUE(ME.mesh.lod(l).parts[i].render.is()) << l << " " << i;
    }
}

TEST_F(ModelEditorFilesTest, SettingsComeBackAndBadValuesAreIgnored) {
  const Str orientation = u"ME View/Camera Screen Controls/Orientation", zoom = u"ME View/Camera Screen Controls/Zoom";
  // The entries show the states (as the view menu keeps them), then the
  // user picks move mode 2, cubes shown and the zoom pad hidden.
  Edit::MainMenu(orientation, ME.drawCube(), true);
  Edit::MainMenu(zoom, ME.drawZoom(), true);
  ME.toggleMoveMode(2);
  Edit::MainMenu(orientation, true, false);
  Edit::MainMenu(zoom, false, false);
  // The picks take effect only once the frame has run, so the states are read and saved after it.
  frame(); // the entries' commands run queued
  ASSERT_TRUE(ME.drawCube());
  ASSERT_FALSE(ME.drawZoom());
  XmlData xml;
  ME.saveSettings(xml);
  XmlNode* general = xml.findNode(u"Model") ? xml.findNode(u"Model")->findNode(u"General") : nullptr;
  ASSERT_TRUE(general);
  EXPECT_EQ(Utf8(general->getParam(u"CameraMoveMode").value), "2");
  EXPECT_EQ(Utf8(general->getParam(u"CameraOrientation").value), "1");
  EXPECT_EQ(Utf8(general->getParam(u"CameraZoom").value), "0");
  // Other states, then the stored ones back through the menu's entries.
  ME.toggleMoveMode(4);
  Edit::MainMenu(orientation, false, false);
  Edit::MainMenu(zoom, true, false);
  frame();
  // This makes sure the state really differs from the stored one before loading; otherwise the
  // checks after it would prove nothing.
  ASSERT_FALSE(ME.drawCube());
  ME.loadSettings(xml);
  frame();
  EXPECT_EQ(ME.moveMode(), 2);
  EXPECT_TRUE(ME.drawCube());
  EXPECT_FALSE(ME.drawZoom());
  // The menu entries must follow as well, or a tick would show the opposite of what the view
  // draws.
  EXPECT_TRUE(Tick("ME View/Camera Screen Controls/Orientation"));
  EXPECT_FALSE(Tick("ME View/Camera Screen Controls/Zoom"));
  EXPECT_TRUE(Tick("ME View/Camera Screen Controls/Analog Pad"));
  // A move mode of 99 and texts that are no Bool.
  general->getParam(u"CameraMoveMode").value = u"99";
  general->getParam(u"CameraOrientation").value = u"yes";
  general->getParam(u"CameraZoom").value = u"1";
  ME.loadSettings(xml);
  frame();
  // A bad value falls back to a default instead of keeping the current state: the move mode goes
  // from 2 to 0 and the cube from shown to hidden. The valid "1" beside them still turns the zoom
  // pad on.
  EXPECT_EQ(ME.moveMode(), 0);
  EXPECT_FALSE(ME.drawCube());
  EXPECT_TRUE(ME.drawZoom());
  // No node: nothing changes.
  XmlData empty;
  ME.loadSettings(empty);
  frame();
  // The pad was shown before this load, so a missing node must not be treated like a bad value and
  // reset it.
  EXPECT_TRUE(ME.drawZoom());
}
} // namespace
} // namespace model_editor_test
