// The world editor record with its folders in a fresh temporary folder
// ("World" with its "Edit", and "Session"), a small world (area size 32,
// 5 heights and 8 walkability cells a side) and the terrain materials'
// loader. Everything is dropped again at the end.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/world/world_editor.h"
#include "file/chunk.h"
#include "testing/temp_dir.h"
#include "world_materials.h"

namespace world_editor_test {
class WorldEditorTest : public world_test::WorldMaterials {
 protected:
  MVTest::TempDir dir;
  std::string     session, edit;

  void SetUp() override {
    WorldMaterials::SetUp();
    session = dir.file("Session");
    edit = dir.file("World") + "/Edit";
    std::filesystem::create_directories(session + "/Area");
    std::filesystem::create_directories(edit + "/Area");
    MV::Edit::World.delAreas();
    MV::Edit::World.setDirs(MV::Str(dir.file("World").c_str()), MV::Str(session.c_str()));
    MV::Edit::World.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
    MV::Edit::World.changed = MV::Edit::World.changedUndo = false;
    MV::Edit::World.gridLevel = 0;
    // The editor-frame tests leave the world views' chooser installed; the
    // terrain builds here choose with the display's.
    MV::Edit::World.viewShaderFunc = nullptr;
  }
  void TearDown() override {
    MV::Edit::World.delAreas();
    MV::Edit::World.areaData = MV::Edit::WorldEditor::AreaDataDefault;
    MV::Edit::World.setDirs(MV::S, MV::S);
    MV::Edit::World.settings.reset().areaSize(64);
    WorldMaterials::TearDown();
  }

  std::string areaPath(const std::string& folder, const MV::VecI2& xz) const {
    return folder + "/Area/" + std::to_string(xz.x) + ", " + std::to_string(xz.y);
  }
};

// A chunk list's chunks as read back: name, version, and the data.
struct ChunkSeen {
  std::string name;
  MV::UInt    version;
  std::string data;
};
inline std::vector<ChunkSeen> Chunks(const std::string& bytes) {
  std::vector<ChunkSeen> out;
  MV::File               f(bytes.data(), MV::UInt(bytes.size()));
  MV::ChunkReader        cr;
  if (!cr.read(f)) return out;
  while (MV::File* c = cr()) {
    std::string name;
    for (MV::Int i = 0; i < cr.name().length(); i++) name += char(cr.name()[i]);
    std::string data(size_t(c->size()), '\0');
    c->get(data.data(), MV::Int(data.size()));
    out.push_back({name, cr.ver(), data});
  }
  return out;
}
inline MV::UInt Count(const std::string& object_chunk) {
  MV::UInt n = 0;
  if (object_chunk.size() >= 4) std::memcpy(&n, object_chunk.data(), 4);
  return n;
}
} // namespace world_editor_test
