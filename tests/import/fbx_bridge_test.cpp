#include <gtest/gtest.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/app.h"
#include "base/text_copy.h"
#include "file/file.h"
#include "import/import.h"
#include "import/import_fbx.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "platform/fbx/fbx_plugin.h"
#include "platform/win32/api_log.h"
#include "platform/win32/modules.h"
#include "testing/temp_dir.h"

using namespace MV;
namespace PF = Platform::FBX;

namespace fbx_bridge_test {
// The stand-in beside the test program, the same library the bridge loads.
PF::FBXStandInFunc StandIn() {
  // Resolved on first use and kept; the handle is never closed, so the pointer stays valid. The
  // folder comes from the running program's own path, so the current folder has no effect. A
  // library or symbol that is not found gives null.
  static PF::FBXStandInFunc f = [] {
    std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    void* h = dlopen((dir + "/" + PF::PLUGIN_FILE).c_str(), RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<PF::FBXStandInFunc>(dlsym(h, "FBXStandIn")) : nullptr;
  }();
  return f;
}
Int Calls(PF::STAND_IN_OP op) { return StandIn()(op, nullptr, 0); }
// Often called with a temporary string, so the pointer is only good until this call returns.
void Serve(const std::string& b) { StandIn()(PF::SI_SERVE_BYTES, b.data(), Int(b.size())); }

// A block with one triangle mesh, a two-bone skeleton, the given
// animations and materials, and part indexes; `ends` gets the offset after
// each field (version, mesh, skeleton, animations, materials, indexes).
struct BlockSpec {
  UInt             version = 0;
  Int              anims = 2, mats = 2;
  std::vector<Int> indexes = {1, -1};
  // -99 means "write the true count". It is not -1 because negative counts such as -1 and -5 are
  // themselves test input.
  Int              animCount = -99, matCount = -99, indexCount = -99; // else the written counts
  Byte             rootParent = 255, armParent = 0;
};
// The counts written may disagree with the elements that follow them, which is how false counts
// are made. ends[0] is the offset after the version, ends[4] the one after the materials.
std::string Block(const BlockSpec& s, std::vector<Int>* ends = nullptr) {
  File f;
  f.writeMem();
  auto end = [&] { if (ends) ends->push_back(Int(f.pos())); };
  f.cmpUIntV(s.version);
  end();
  Mesh m;
  // Only part 0 gets geometry; the empty part 1 still counts as a part and has its own index.
  m.create(2);
  m.parts[0].base.create(3, 0, 1, 0, 0);
  m.parts[0].base.tri.ind(0).set(0, 1, 2);
  m.parts[0].base.vtx.pos(1) = Vec(1, 0, 0);
  m.save(f);
  end();
  Skeleton sk;
  sk.bones.setNum(2);
  Set(sk.bones[0].name, "root", 32);
  Set(sk.bones[1].name, "arm", 32);
  sk.bones[0].parent = s.rootParent;
  sk.bones[1].parent = s.armParent;
  sk.save(f);
  end();
  f.putInt(s.animCount != -99 ? s.animCount : s.anims);
  for (Int i = 0; i < s.anims; i++) {
    f.cmpUIntV(0);
    f.putStr(Str("anim") + i);
    Animation a;
    // Animation i gets i + 1 position keys, so a reader's elements can be told apart: anim1 must
    // come back with 2.
    a.getBone("arm").poss.setNum(i + 1);
    a.save(f);
  }
  end();
  f.putInt(s.matCount != -99 ? s.matCount : s.mats);
  for (Int i = 0; i < s.mats; i++) {
    XMaterial x;
    x.name = Str("mat") + i;
    x.technique = i;
    x.save(f);
  }
  end();
  f.putInt(s.indexCount != -99 ? s.indexCount : Int(s.indexes.size()));
  for (Int v : s.indexes) f.putInt(v);
  end();
  std::string bytes(size_t(f.size()), '\0');
  // Writing left the position at the end; without the rewind there would be nothing to read.
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  return bytes;
}

class ImportFBXTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests of this fixture never call
    // through a null pointer.
    ASSERT_NE(StandIn(), nullptr) << "the stand-in is built beside the test program";
    StandIn()(PF::SI_RESET_CALLS, nullptr, 0);
  }
  Str name = u"model.fbx";
};

TEST_F(ImportFBXTest, WholeBlockFillsEveryOutputAndIsFreedOnce) {
  Serve(Block(BlockSpec()));
  Mesh mesh;
  Skeleton skel;
  Memc<XAnimation> anims;
  Memc<XMaterial> mats;
  Memc<Int> pmi;
  ASSERT_TRUE(ImportFBX(name, &mesh, &skel, &anims, &mats, &pmi));
  EXPECT_EQ(mesh.parts.elms(), 2);
  EXPECT_EQ(mesh.parts[0].base.tris(), 1);
  EXPECT_EQ(skel.bones.elms(), 2);
  ASSERT_EQ(anims.elms(), 2);
  EXPECT_EQ(Str8(anims[1].name), Str8("anim1"));
  EXPECT_EQ(anims[1].anim.bones[0].poss.elms(), 2);
  ASSERT_EQ(mats.elms(), 2);
  EXPECT_EQ(Str8(mats[1].name), Str8("mat1"));
  EXPECT_EQ(mats[1].technique, 1);
  ASSERT_EQ(pmi.elms(), 2);
  EXPECT_EQ(pmi[0], 1);
  EXPECT_EQ(pmi[1], -1);
  EXPECT_EQ(Calls(PF::SI_CALLS_DATA), 1);
  EXPECT_EQ(Calls(PF::SI_CALLS_FREE), 1);
  EXPECT_EQ(Calls(PF::SI_LIVE_BLOCKS), 0);
  // Through the dispatcher too.
  EXPECT_TRUE(Import(u"other.FBX", &mesh, null, null, null, null));
  EXPECT_EQ(mesh.parts.elms(), 2);
}

TEST_F(ImportFBXTest, PluginIsLoadedOncePerProcess) {
  Serve(Block(BlockSpec()));
  for (Int i = 0; i < 3; i++) EXPECT_TRUE(ImportFBX(name, null, null, null, null, null));
  // Resolved once, whichever test of this program loaded it first.
  StandIn()(PF::SI_RESET_CALLS, nullptr, 0);
  // The version is asked for when the plug-in is resolved. The imports above did that before the
  // reset, so this one must fetch data without asking again.
  EXPECT_TRUE(ImportFBX(name, null, null, null, null, null));
  EXPECT_EQ(Calls(PF::SI_CALLS_VER), 0);
  EXPECT_EQ(Calls(PF::SI_CALLS_DATA), 1);
}

TEST_F(ImportFBXTest, MeshOnlyCallReadsTheWholeBlockIntoTemporaries) {
  // A block whose last material is damaged fails even when only the mesh is asked for.
  std::vector<Int> ends;
  std::string good = Block(BlockSpec(), &ends);
  Serve(good);
  Mesh mesh;
  EXPECT_TRUE(ImportFBX(name, &mesh, null, null, null, null));
  EXPECT_EQ(mesh.parts.elms(), 2);
  // Leaves out the last byte of the materials: with ends[4] = 100, byte 99 goes and the indexes
  // move up by one. A short index list alone is accepted, so the failure comes from the material.
  Serve(good.substr(0, size_t(ends[4] - 1)) + good.substr(size_t(ends[4])));
  EXPECT_FALSE(ImportFBX(name, &mesh, null, null, null, null));
  EXPECT_EQ(mesh.parts.elms(), 2); // read before the failing field
  EXPECT_EQ(Calls(PF::SI_CALLS_FREE), 2);
  EXPECT_EQ(Calls(PF::SI_LIVE_BLOCKS), 0);
}

TEST_F(ImportFBXTest, DamagedBlocksFailAtTheirFirstBadField) {
  std::vector<Int> ends;
  std::string whole = Block(BlockSpec(), &ends);
  struct Row {
    const char* what;
    std::string block;
    Bool        ok;
    // What each output holds after the call, which shows how far reading got. A cut inside the
    // first animation leaves 2, as the list already has its size by then, while a huge count
    // leaves 0. Bad parents leave animations and materials filled but no indexes, so they are
    // refused after the materials are read.
    Int         parts, bones, anims, mats, indexes;
  } rows[] = {
      {"version 1", Block([] { BlockSpec s; s.version = 1; return s; }()), false, 0, 0, 0, 0, 0},
      {"empty", "", false, 0, 0, 0, 0, 0},
      {"cut in the mesh", whole.substr(0, size_t(ends[0] + 10)), false, 0, 0, 0, 0, 0},
      {"cut after the skeleton", whole.substr(0, size_t(ends[2])), false, 2, 2, 0, 0, 0},
      {"cut in the first animation", whole.substr(0, size_t(ends[2] + 8)), false, 2, 2, 2, 0, 0},
      {"negative animation count", Block([] { BlockSpec s; s.anims = 0; s.animCount = -1; return s; }()), false, 2, 2, 0, 0, 0},
      {"huge animation count", Block([] { BlockSpec s; s.anims = 0; s.animCount = 0x7FFFFFFF; return s; }()), false, 2, 2, 0, 0, 0},
      {"huge material count", Block([] { BlockSpec s; s.mats = 0; s.matCount = 0x7FFFFFFF; return s; }()), false, 2, 2, 2, 0, 0},
      {"no animations", Block([] { BlockSpec s; s.anims = 0; return s; }()), true, 2, 2, 0, 2, 2},
      // Bones come after their parents, as every importer gives them.
      {"a parent past the bones", Block([] { BlockSpec s; s.rootParent = 153; return s; }()), false, 2, 2, 2, 2, 0},
      {"a parent after its bone", Block([] { BlockSpec s; s.rootParent = 1; s.armParent = 255; return s; }()), false, 2, 2, 2, 2, 0},
      {"a bone its own parent", Block([] { BlockSpec s; s.armParent = 1; return s; }()), false, 2, 2, 2, 2, 0},
      // The index list never changes the result: there is one index per
      // part, those missing or naming no material given as -1.
      {"cut in the indexes", whole.substr(0, whole.size() - 2), true, 2, 2, 2, 2, 2},
      {"negative index count", Block([] { BlockSpec s; s.indexes = {}; s.indexCount = -5; return s; }()), true, 2, 2, 2, 2, 2},
      {"no index list", whole.substr(0, size_t(ends[4])), true, 2, 2, 2, 2, 2},
      {"indexes outside the materials", Block([] { BlockSpec s; s.indexes = {2, -2, 1}; return s; }()), true, 2, 2, 2, 2, 2},
  };
  for (const Row& r : rows) {
    Serve(r.block);
    Mesh mesh;
    Skeleton skel;
    Memc<XAnimation> anims;
    Memc<XMaterial> mats;
    Memc<Int> pmi;
    EXPECT_EQ(ImportFBX(name, &mesh, &skel, &anims, &mats, &pmi), r.ok) << r.what;
    EXPECT_EQ(mesh.parts.elms(), r.parts) << r.what;
    EXPECT_EQ(skel.bones.elms(), r.bones) << r.what;
    EXPECT_EQ(anims.elms(), r.anims) << r.what;
    EXPECT_EQ(mats.elms(), r.mats) << r.what;
    EXPECT_EQ(pmi.elms(), r.indexes) << r.what;
    // With two materials the valid range is -1 to 1, so the listed 2 and -2 must not come through
    // as they are.
    for (Int i = 0; i < pmi.elms(); i++) EXPECT_TRUE(pmi[i] >= -1 && pmi[i] < mats.elms()) << r.what;
  }
  // One free per row: a block that fails to read, even an empty one, is given back too.
  EXPECT_EQ(Calls(PF::SI_CALLS_FREE), Int(std::size(rows)));
  EXPECT_EQ(Calls(PF::SI_LIVE_BLOCKS), 0);
}

TEST_F(ImportFBXTest, ImportsRunInThePluginAtTheSameTime) {
  // Served once before the threads start and left unchanged while they import, because they all
  // share it.
  Serve(Block(BlockSpec()));
  std::atomic<Int> ok{0};
  std::vector<std::thread> threads;
  for (Int t = 0; t < 4; t++)
    threads.emplace_back([&] {
      for (Int i = 0; i < 20; i++) {
        Mesh mesh;
        Memc<XMaterial> mats;
        if (ImportFBX(u"model.fbx", &mesh, null, null, &mats, null) && mesh.parts.elms() == 2 && mats.elms() == 2) ok++;
      }
    });
  for (std::thread& t : threads) t.join();
  // 4 threads of 20 imports each. The threads only count successes; the checks wait until they are
  // joined.
  EXPECT_EQ(ok, 80);
  EXPECT_EQ(Calls(PF::SI_CALLS_FREE), 80);
  EXPECT_EQ(Calls(PF::SI_LIVE_BLOCKS), 0);
}

TEST_F(ImportFBXTest, NullBlockFailsWithOutputsEmptied) {
  StandIn()(PF::SI_SERVE_NULL, nullptr, 0);
  Mesh mesh;
  // The outputs start with an element each, so that finding them empty shows the failing call
  // cleared them.
  mesh.create(1);
  Memc<XMaterial> mats;
  mats.New();
  EXPECT_FALSE(ImportFBX(name, &mesh, null, null, &mats, null));
  EXPECT_EQ(mesh.parts.elms(), 0);
  EXPECT_EQ(mats.elms(), 0);
  EXPECT_EQ(Calls(PF::SI_CALLS_FREE), 0);
  // The first n bytes of a good block: truncated inside the skeleton.
  std::vector<Int> ends;
  Serve(Block(BlockSpec(), &ends));
  // Serves the whole mesh and 3 bytes of the skeleton. The import fails although no skeleton is
  // asked for, yet the mesh keeps its 2 parts.
  StandIn()(PF::SI_SERVE_FIRST, nullptr, ends[1] + 3);
  EXPECT_FALSE(ImportFBX(name, &mesh, null, null, null, null));
  EXPECT_EQ(mesh.parts.elms(), 2);
  EXPECT_EQ(Calls(PF::SI_CALLS_FREE), 1);
}

// Loading happens once per process: these run in a fresh child each.
class ImportFBXChild : public testing::Test {
 protected:
  // In this style the child starts the test program anew and runs just the one test, so no plug-in
  // is loaded yet. A plain fork would inherit one loaded by an earlier test. TearDown puts the old
  // style back for the tests that follow.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override { GTEST_FLAG_SET(death_test_style, style); }
  std::string style = GTEST_FLAG_GET(death_test_style);
};

TEST_F(ImportFBXChild, MissingPluginIsTriedOnceAndEveryCallFails) {
  MVTest::TempDir empty;
  // The child reports through its exit code: 0 only if both imports fail, the first one emptied a
  // mesh that had one part, and the log holds a single LoadLibrary for the two calls.
  EXPECT_EXIT(
      {
        App.exePath = Str((empty.path() + "/program").c_str()); // a folder without the plug-in
        App.exeKnown = true;
        Mesh mesh;
        mesh.create(1);
        Bool ok = !ImportFBX(u"a.fbx", &mesh, null, null, null, null) && mesh.parts.elms() == 0 &&
                  !ImportFBX(u"a.fbx", null, null, null, null, null);
        size_t loads = Platform::Win32::Log().count("LoadLibrary");
        std::exit(ok && loads == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ImportFBXChild, VersionOtherThanZeroDisablesThePlugin) {
  // The version must be set before the first import, which is when it is read. No reset is needed,
  // as a new process starts its counts at zero. Two imports may ask for the version once and must
  // never ask for data.
  EXPECT_EXIT(
      {
        StandIn()(PF::SI_SET_VERSION, nullptr, 1);
        StandIn()(PF::SI_SERVE_BYTES, "", 0);
        Bool ok = !ImportFBX(u"a.fbx", null, null, null, null, null) && !ImportFBX(u"b.fbx", null, null, null, null, null);
        std::exit(ok && Calls(PF::SI_CALLS_VER) == 1 && Calls(PF::SI_CALLS_DATA) == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ImportFBXChild, PluginLoadsOnlyFromTheExecutablesFolder) {
  // A plug-in on the search path or in the current folder is never loaded.
  MVTest::TempDir empty;
  // The library's real folder is made both the search folder and the current one, while
  // App.exePath points to an empty folder. The import must fail, and a version count of 0 shows
  // the plug-in was not reached. These process-wide settings end with the child.
  EXPECT_EXIT(
      {
        App.exePath = Str((empty.path() + "/program").c_str());
        App.exeKnown = true;
        // The stand-in's library search folder, as the system's search path would be.
        std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
        Platform::Win32::SetDllDirectoryW(std::u16string(dir.begin(), dir.end()).c_str());
        std::filesystem::current_path(dir);
        Bool ok = !ImportFBX(u"a.fbx", null, null, null, null, null);
        std::exit(ok && Calls(PF::SI_CALLS_VER) == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
} // namespace fbx_bridge_test
