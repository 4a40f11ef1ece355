// World folders: opening worlds with their sessions, saving into the same
// and into a new folder, what a save replaces going to the Trash, the guard
// that deletes only session folders, the global objects' paks and the list
// of existing areas, and the unsaved-sessions window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/app.h"
#include "edit/world/world_folders.h"
#include "edit/world/world_sessions.h"
#include "edit_data.h"
#include "file/pak_create.h"
#include "platform/file_handle.h"
#include "testing/date.h"
#include "world_editor_fixture.h"

using namespace MV;
namespace fs = std::filesystem;

namespace world_folders_test {
struct Trail : Edit::ObjGlobal {
  Bool is() const override { return true; }
  void setArea() override { setAreaRect(); }
};

std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
Str         P(const std::string& s) { return Str(s.c_str()); }
void        Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The names of a folder's entries, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code          e;
  for (auto& d : fs::directory_iterator(folder, e)) out.push_back(d.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The world editor with the executable in a temp folder (where unnamed
// sessions go), a test Trash, and one group of global objects.
class Folders : public world_editor_test::WorldEditorTest {
 protected:
  MVTest::TempDir        root, trash;
  Str                    savedExe;
  Memx<Trail>            trails;
  Memc<Edit::ObjGlobal*> visible;
  Edit::ObjGlobalGroup*  group = null;

  void SetUp() override {
    WorldEditorTest::SetUp();
    savedExe = App.exePath;
    fs::create_directories(root.file("exe"));
    App.exePath = P(root.file("exe") + "/Editor");
    setenv("XDG_DATA_HOME", trash.path().c_str(), 1);
    group = &Edit::World.globalGroups.New();
    group->set("Trails", trails, visible);
    Edit::World.setDirs(S, S); // no world open
  }
  void TearDown() override {
    Platform::FileFaults().clear();
    Edit::Sessions.clearRows();
    Edit::World.delAreas();
    Edit::World.globalGroups.clear();
    Edit::World.setDirs(S, S);
    App.exePath = savedExe;
    WorldEditorTest::TearDown();
  }
  // A saved world: settings, one area, a pak of one object, and a mini map.
  std::string savedWorld(const std::string& name) {
    const std::string w = root.file(name);
    Edit::WorldSettings s;
    s.reset().areaSize(32).hmRes(5).path2DRes(8);
    fs::create_directories(w + "/Edit/Area");
    EXPECT_TRUE(s.save(P(w + "/Edit/Settings")));
    Write(w + "/Edit/Area/1, 2", "area");
    Write(w + "/MiniMap/Settings", "map");
    return w;
  }
  std::vector<std::string> trashed() const { return Names(trash.path() + "/Trash/files"); }
  static std::string Session() { return U8(Edit::World.dirTemp); }
};

TEST_F(Folders, FolderLifecycle) {
  // A folder without "Edit": an unnamed world in a session beside the executable.
  fs::create_directories(root.file("Plain"));
  Edit::World.load(P(root.file("Plain")), S);
  EXPECT_EQ(U8(Edit::World.dirSave), "");
  EXPECT_EQ(fs::path(Session()).parent_path().string(), root.file("exe"));
  EXPECT_EQ(fs::path(Session()).filename().string().rfind("World Editor Temp ", 0), 0u);
  EXPECT_TRUE(fs::is_directory(Session() + "/Area") && fs::is_directory(Session() + "/Global"));
  const std::string unnamed = Session();

  // Saved into a new folder: the session becomes the new "Edit", a new
  // session starts inside the new world.
  Write(unnamed + "/Area/0, 0", "changed");
  Trail& t = static_cast<Trail&>(group->New());
  const std::string world = root.file("New.world");
  ASSERT_TRUE(Edit::World.save(P(world)));
  EXPECT_FALSE(fs::exists(unnamed)) << "the old session moved away";
  EXPECT_EQ(Read(world + "/Edit/Area/0, 0"), "changed");
  EXPECT_TRUE(fs::exists(world + "/Edit/Settings"));
  EXPECT_TRUE(fs::exists(world + "/Edit/Global/Trails.pak"));
  EXPECT_EQ(U8(Edit::World.dirSave), world);
  EXPECT_EQ(fs::path(Session()).parent_path().string(), world);
  EXPECT_EQ(fs::path(Session()).filename().string().rfind("Temp ", 0), 0u);
  EXPECT_FALSE(Edit::World.changed);

  // Saved into the same folder: the session keeps its name and is empty again.
  const std::string session = Session();
  Write(session + "/Area/3, 3", "more");
  ASSERT_TRUE(Edit::World.save(P(world)));
  EXPECT_EQ(Session(), session);
  EXPECT_EQ(Read(world + "/Edit/Area/3, 3"), "more");
  EXPECT_TRUE(fs::is_directory(session + "/Area"));
  EXPECT_FALSE(fs::exists(session + "/Area/3, 3"));

  // The open world with its own session again: nothing happens.
  Write(session + "/Area/4, 4", "kept");
  Edit::World.changed = false;
  Edit::World.load(P(world), P(session));
  EXPECT_EQ(Read(session + "/Area/4, 4"), "kept");
  EXPECT_FALSE(Edit::World.changed);

  // Resuming another session: changed only when it holds files.
  for (const bool files : {true, false}) {
    const std::string other = world + (files ? "/Temp A" : "/Temp B");
    fs::create_directories(other + "/Area");
    if (files) Write(other + "/Area/9, 9", "x");
    Edit::World.load(P(world), P(other));
    EXPECT_EQ(Session(), other);
    EXPECT_EQ(Edit::World.changed, files) << files;
    EXPECT_EQ(Edit::World.changedUndo, files) << files;
  }
  EXPECT_FALSE(fs::exists(world + "/Temp A")) << "the session left behind by opening another is deleted";
  (void)t;
}

TEST_F(Folders, WhatASaveReplacesGoesToTheTrash) {
  Edit::World.load(S, S);
  const std::string file = root.file("Taken"), other = savedWorld("Other.world");
  Write(file, "a file of the user");
  ASSERT_TRUE(Edit::World.save(P(file)));
  ASSERT_TRUE(Edit::World.save(P(other)));
  EXPECT_EQ(trashed(), (std::vector<std::string>{"Other.world", "Taken"}));
  EXPECT_TRUE(fs::is_directory(other + "/Edit"));
  EXPECT_FALSE(fs::exists(other + "/Edit/Area/1, 2")) << "the world that was there is not mixed in";

  // A Trash that refuses: nothing saved, nothing moved.
  const std::string third = savedWorld("Third.world"), before = Session();
  Platform::FileFaults().failNext("MoveToTrash", 1, 0);
  EXPECT_FALSE(Edit::World.save(P(third)));
  EXPECT_EQ(Read(third + "/Edit/Area/1, 2"), "area");
  EXPECT_EQ(Session(), before);
  EXPECT_EQ(U8(Edit::World.dirSave), other);
  EXPECT_TRUE(fs::exists(before));

  // Never into a folder that holds the open world.
  EXPECT_FALSE(Edit::World.save(P(root.path())));
  EXPECT_TRUE(fs::exists(other + "/Edit"));
}

TEST_F(Folders, OnlySessionFoldersAreDeleted) {
  const std::string world = savedWorld("W.world");
  const std::string named = root.file("Mine"), real = world + "/Temp 1", link = world + "/Temp link";
  fs::create_directories(named + "/Area");
  fs::create_directories(real + "/Area");
  Write(named + "/Area/0, 0", "x");
  Write(real + "/Area/0, 0", "x");
  fs::create_directory_symlink(real, link);
  for (const std::string& session : {named, link}) {
    Edit::World.setDirs(P(world), P(session));
    Edit::World.load(S, S);
    EXPECT_TRUE(fs::exists(session + "/Area/0, 0")) << session;
  }
  EXPECT_TRUE(fs::exists(real + "/Area/0, 0"));
  EXPECT_TRUE(Edit::IsSessionFolder(P(real), P(world)));
  EXPECT_FALSE(Edit::IsSessionFolder(P(real), P(root.path()))) << "not directly inside that world";
  EXPECT_FALSE(Edit::IsSessionFolder(P("Temp 1"), S)) << "relative";
}

TEST_F(Folders, GlobalPaksReadAllOrNothing) {
  const std::string edit = root.file("Edit"), temp = root.file("Temp");
  UID a, b, c;
  a.randomize(), b.randomize(), c.randomize();
  const std::string good = MVEditData::GlobalRecordBytes(1), bad = std::string("\x02", 1);
  auto pak = [](const std::string& folder, std::vector<std::pair<Str, std::string>> entries) {
    Memb<PakNode> nodes{32};
    Memb<File>    data{32};
    for (auto& [name, bytes] : entries) {
      File& f = data.New();
      f.writeMem();
      f.put(bytes.data(), Int(bytes.size()));
      f.pos(0);
      DateTime t = MVTest::Date(2020, 1, 2, 3, 4, 5);
      nodes.New().set(name, bytes.empty() ? nullptr : &f, &t);
    }
    fs::create_directories(folder + "/Global");
    ASSERT_TRUE(PakCreate(nodes, P(folder + "/Global/Trails.pak")));
  };
  pak(edit, {{a.asText(), good}, {u"not a uid", good}, {b.asText(), ""}});
  pak(temp, {{c.asText(), good}, {a.asText(), bad}});
  EXPECT_FALSE(Edit::World.loadGlobalPak(*group, P(temp)));
  EXPECT_EQ(group->objsNum(), 0) << "the good object of the failed pak went again";
  ASSERT_TRUE(Edit::World.loadGlobalPak(*group, P(edit)));
  ASSERT_EQ(group->objsNum(), 1) << "the junk name is skipped";
  EXPECT_EQ(group->obj(0)->id, a);
  ASSERT_EQ(group->removed.elms(), 1) << "an empty entry is a removal marker";
  EXPECT_EQ(group->removed[0].id, b);

  // Written back and read again: the same object and marker.
  ASSERT_TRUE(Edit::World.saveGlobalPak(*group, P(temp)));
  group->del();
  ASSERT_TRUE(Edit::World.loadGlobalPak(*group, P(temp)));
  ASSERT_EQ(group->objsNum(), 1);
  EXPECT_EQ(group->obj(0)->id, a);
  EXPECT_EQ(group->removed.elms(), 1);

  // A write that fails keeps the old pak whole.
  const std::string file = temp + "/Global/Trails.pak", before = Read(file);
  group->New();
  Platform::FileFaults().failNext("FileWrite", 1, 28 /* ENOSPC */);
  EXPECT_FALSE(Edit::World.saveGlobalPak(*group, P(temp)));
  EXPECT_EQ(Read(file), before);
}

TEST_F(Folders, ExistingAreasAreListedOnceSessionFirst) {
  const std::string world = savedWorld("A.world"), session = world + "/Temp 1";
  Write(session + "/Area/1, 2", "newer");
  Write(session + "/Area/-3, 4", "x");
  Write(session + "/Area/junk", "x");
  Edit::World.setDirs(P(world), P(session));
  Memc<VecI2> areas;
  Edit::World.existingAreas(areas);
  ASSERT_EQ(areas.elms(), 2);
  EXPECT_TRUE((areas[0] == VecI2(1, 2) && areas[1] == VecI2(-3, 4)) ||
              (areas[0] == VecI2(-3, 4) && areas[1] == VecI2(1, 2)));
  EXPECT_TRUE(Edit::HasFiles(P(world)));
  fs::create_directories(root.file("Empty/a/b"));
  EXPECT_FALSE(Edit::HasFiles(P(root.file("Empty"))));
}

TEST_F(Folders, SessionsWindow) {
  const std::string world = savedWorld("S.world");
  // No session left: opened at once with a new one.
  Edit::Sessions.refresh(P(world));
  EXPECT_EQ(U8(Edit::World.dirSave), world);
  const std::string open = Session();
  EXPECT_EQ(Edit::Sessions.rows.elms(), 0);

  // Two more: only those are listed, never the open one.
  fs::create_directories(world + "/Temp x");
  fs::create_directories(world + "/temp y");
  Edit::Sessions.refresh(P(world));
  ASSERT_EQ(Edit::Sessions.rows.elms(), 2);
  std::vector<std::string> listed{U8(Edit::Sessions.rows[0].folder), U8(Edit::Sessions.rows[1].folder)};
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Temp x", "temp y"}));

  // Remove: to the Trash, the other row stays.
  Edit::Sessions.remove(Edit::Sessions.rows[0]);
  EXPECT_EQ(Edit::Sessions.rows.elms(), 1);
  EXPECT_EQ(trashed().size(), 1u);
  // Cancel: the open world stays as it was.
  Edit::Sessions.cancelPressed();
  EXPECT_EQ(Edit::Sessions.rows.elms(), 0);
  EXPECT_EQ(Session(), open);

  // Resume of a never-saved world's session beside the executable.
  const std::string unnamed = root.file("exe") + "/World Editor Temp 2020";
  Write(unnamed + "/Area/0, 0", "x");
  Edit::Sessions.refresh(S);
  ASSERT_EQ(Edit::Sessions.rows.elms(), 1);
  Edit::Sessions.resume(Edit::Sessions.rows[0]);
  EXPECT_EQ(Session(), unnamed);
  EXPECT_EQ(U8(Edit::World.dirSave), "");
  EXPECT_TRUE(Edit::World.changed);
  EXPECT_FALSE(fs::exists(open)) << "the session of the world left is deleted";
}
} // namespace world_folders_test
