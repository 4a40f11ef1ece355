// The world editor's node "World" of the editor settings file, through the
// editor's own save and load: the round trip of every value with its ticks
// and the work behind them, the node's layout, missing nodes and values
// keeping the current ones, the material slots and the values that are out
// of range or do not parse.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "edit/shell/settings.h"
#include "edit/world/brush.h"
#include "edit/world/color_brush.h"
#include "edit/world/material_brush.h"
#include "edit/world/material_palette.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "file/xml_data.h"
#include "testing/editor_frame.h"
#include "world_frame.h"
#include "world_materials.h"

namespace world_editor_settings_test {
using namespace MV;
typedef std::map<std::string, std::string> State;

class WorldSettingsNodeTest : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    world_test::InstallMaterialLoader();
  }
  void TearDown() override {
    for (Int i = 0; i < Edit::MaterialBrush::SLOTS; i++) Edit::MaterialBrushWindow.setMaterial(i, MaterialPtr());
    EditorFrame::TearDown();
    world_test::RemoveMaterialLoader();
  }

  static bool tick(const char* path) { return Edit::MainMenu(Str(path)); }
  // Every value the node keeps, with the ticks and the work that follow it.
  static State state() {
    Edit::WorldEditor& w = Edit::World;
    State              s;
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    s["ao"] = b(w.hmAmbientOcclusion) + b(tick("Heightmap/Ambient Occlusion"));
    s["quality"] = std::to_string(w.meshQuality()) + b(tick("Heightmap/Mesh Quality/Full")) +
                   b(tick("Heightmap/Mesh Quality/Half")) + b(tick("Heightmap/Mesh Quality/Quarter"));
    s["phys"] = b(w.physUniversal) + b(w.physPhysX) + b(w.physBullet) + b(tick("Heightmap/PhysBody Storage/Universal")) +
                b(tick("Heightmap/PhysBody Storage/Physx")) + b(tick("Heightmap/PhysBody Storage/Bullet"));
    s["size"] = b(Edit::Brush.sizeToggle());
    s["image"] = Utf8(Edit::Brush.imageName);
    for (Int i = 0; i < Edit::MaterialBrush::SLOTS; i++)
      s["slot" + std::to_string(i)] = Utf8(Edit::MaterialRecordName(Edit::MaterialBrushWindow.slotMaterials[i]));
    for (Int i = 0; i < Edit::ColorBrush::SWATCHES; i++) {
      const Vec& c = Edit::ColorBrushWindow.swatches[i].color;
      char       t[64];
      std::snprintf(t, sizeof t, "%.3f %.3f %.3f", c.x, c.y, c.z);
      s["color" + std::to_string(i)] = t;
    }
    s["collides"] = b(tick("WE Edit/Cursor Collides with Heightmaps")) + b(tick("WE Edit/Cursor Collides with Objects"));
    s["radius"] = std::to_string(w.areaRadius()) + b(tick("WE View/Area Radius/8"));
    s["extra"] = std::to_string(w.extraRadius()) + b(tick("WE View/Area Radius/Extra/16"));
    s["view"] = std::to_string(w.v4.sel()) + std::to_string(w.cameraTabs()) + b(tick("WE View/Camera Diagonal"));
    s["move"] = std::to_string(w.v4.moveMode()) + b(tick("WE View/Camera Screen Controls/Drag"));
    s["cube"] = b(w.v4.drawCube()) + b(tick("WE View/Camera Screen Controls/Orientation"));
    s["zoom"] = b(w.v4.drawZoom()) + b(tick("WE View/Camera Screen Controls/Zoom"));
    return s;
  }
  // The node applied from XML text, then a frame for the queued commands.
  void load(const std::string& xml) {
    XmlData data;
    data.loadMem(xml.data(), UInt(xml.size()));
    Edit::World.loadSettings(data);
    frame();
  }
  // A toggle entry clicked when its tick differs from `on`.
  void setTick(const char* path, bool on) {
    if (tick(path) != on) {
      ASSERT_TRUE(barRun(path)) << path;
    }
  }
  // Values unlike the start's, each the way a user sets it.
  void changeEverything() {
    Edit::WorldEditor& w = Edit::World;
    w.ambientOcclusion(false);
    w.meshQuality(1);
    w.physStorage(true, false, true);
    Edit::Brush.sizeToggle.set(true);
    Edit::Brush.setImage(u"Brushes/soft.png");
    Edit::MaterialBrushWindow.setMaterial(0, world_test::Mtrl(1));
    Edit::MaterialBrushWindow.setMaterial(5, world_test::Mtrl(2));
    MaterialPtr missing;
    missing.get(u"Nothing/There.mtrl"); // the editor's cache keeps an element for it
    ASSERT_TRUE(missing);
    Edit::MaterialBrushWindow.setMaterial(13, missing);
    Edit::ColorBrushWindow.swatches[3].color = Vec(0.25f, 0.5f, 0.75f);
    Edit::ColorBrushWindow.swatches[11].color = Vec(0, 0, 0);
    setTick("WE Edit/Cursor Collides with Heightmaps", false);
    setTick("WE Edit/Cursor Collides with Objects", false);
    w.areaRadius(8);
    w.extraRadius(16);
    w.cameraView(1);
    w.cameraMoveMode(3);
    setTick("WE View/Camera Screen Controls/Orientation", false);
    setTick("WE View/Camera Screen Controls/Zoom", true);
  }
};

TEST_F(WorldSettingsNodeTest, SavingAndLoadingGiveBackEveryValueWithItsTicksAndWork) {
  changeEverything();
  const State saved = state();
  EXPECT_EQ("00", saved.at("cube")) << "the tick's command ran";
  EXPECT_EQ("11", saved.at("zoom"));
  Edit::SaveSettings(); // the editor settings file beside the executable
  // Everything back to other values, then the file read again.
  Edit::WorldEditor& w = Edit::World;
  w.ambientOcclusion(true);
  w.meshQuality(2);
  w.physStorage(false, true, false);
  Edit::Brush.sizeToggle.set(false);
  Edit::Brush.setImage(Str());
  for (Int i = 0; i < Edit::MaterialBrush::SLOTS; i++) Edit::MaterialBrushWindow.setMaterial(i, world_test::Mtrl(20));
  for (Edit::ColorBrush::Col& c : Edit::ColorBrushWindow.swatches) c.color = Vec(1, 1, 1);
  setTick("WE Edit/Cursor Collides with Heightmaps", true);
  setTick("WE Edit/Cursor Collides with Objects", true);
  w.areaRadius(2);
  w.extraRadius(1);
  w.cameraView(3);
  w.cameraMoveMode(1);
  setTick("WE View/Camera Screen Controls/Orientation", true);
  setTick("WE View/Camera Screen Controls/Zoom", false);
  ASSERT_NE(saved, state());
  Edit::LoadSettings();
  frame();
  EXPECT_EQ(saved, state());
}

// A menu made after the value (a second editor start in one program) is
// ticked by a setter given the value the editor already holds.
TEST_F(WorldSettingsNodeTest, TheHeightmapTicksFollowAValueTheEditorAlreadyHeld) {
  Edit::WorldEditor& w = Edit::World;
  setTick("Heightmap/Ambient Occlusion", true);
  ASSERT_TRUE(barRun("Heightmap/Mesh Quality/Full"));
  frame();
  w.hmAmbientOcclusion = false;
  w.hmQuality = 1;
  w.ambientOcclusion(false);
  w.meshQuality(1);
  EXPECT_FALSE(tick("Heightmap/Ambient Occlusion"));
  EXPECT_FALSE(tick("Heightmap/Mesh Quality/Full"));
  EXPECT_TRUE(tick("Heightmap/Mesh Quality/Half"));
}

TEST_F(WorldSettingsNodeTest, TheNodeHoldsItsChildrenAndValuesInTheWrittenOrder) {
  changeEverything();
  XmlData xml;
  Edit::World.saveSettings(xml);
  XmlNode* world = xml.findNode(u"World");
  ASSERT_NE(world, nullptr);
  auto params = [](const XmlNode& n) {
    std::string out;
    for (Int i = 0; i < n.params.elms(); i++) out += Utf8(n.params[i].name) + "=" + Utf8(n.params[i].value) + ";";
    return out;
  };
  std::string nodes;
  for (Int i = 0; i < world->nodes.elms(); i++) nodes += Utf8(world->nodes[i].name) + ";";
  EXPECT_EQ("Heightmap;PhysStorage;Brush;Materials;Colors;General;", nodes);
  ASSERT_EQ(6, world->nodes.elms());
  EXPECT_EQ("AmbientOcclusion=0;Quality=1;", params(world->nodes[0]));
  EXPECT_EQ("Universal=1;PhysX=0;Bullet=1;", params(world->nodes[1]));
  EXPECT_EQ("SizeProportional=1;Image=Brushes/soft.png;", params(world->nodes[2]));
  EXPECT_EQ("src=m1.mtrl;src=;src=;src=;src=;src=m2.mtrl;src=;src=;src=;src=;src=;src=;src=;src=Nothing/There.mtrl;",
            params(world->nodes[3]));
  const XmlNode& colors = world->nodes[4];
  ASSERT_EQ(12, colors.params.elms());
  EXPECT_EQ("color", Utf8(colors.params[3].name));
  EXPECT_EQ("0.250, 0.500, 0.750", Utf8(colors.params[3].value));
  EXPECT_EQ("0.000, 0.000, 0.000", Utf8(colors.params[11].value));
  EXPECT_EQ("CursorCollidesWithHeightmaps=0;CursorCollidesWithObjects=0;AreaRadius=8;ExtraRadius=16;ActiveViewport=1;"
            "CameraMoveMode=3;CameraOrientation=0;CameraZoom=1;",
            params(world->nodes[5]));
}

TEST_F(WorldSettingsNodeTest, MissingNodesAndValuesKeepTheCurrentOnes) {
  changeEverything();
  const State before = state();
  load("<DataBrowser><ConnectToEditor Address=\"x\"/></DataBrowser>");
  EXPECT_EQ(before, state()) << "no World node";
  load("<World><Heightmap/><Brush/><Materials/><Colors/><General/></World>");
  EXPECT_EQ(before, state()) << "empty nodes";
  // One value of a node: that one changes; the storage flags not given stay.
  load("<World><PhysStorage PhysX=\"1\"/><General AreaRadius=\"2\"/></World>");
  State expected = before;
  expected["phys"] = "111111";
  expected["radius"] = "20";
  EXPECT_EQ(expected, state());
}

TEST_F(WorldSettingsNodeTest, FewerSlotsFillTheFirstAnEmptyOneEmptiesAndAnUnloadableNameStays) {
  for (Int i = 0; i < Edit::MaterialBrush::SLOTS; i++) Edit::MaterialBrushWindow.setMaterial(i, world_test::Mtrl(i + 1));
  load("<World><Materials src=\"m20.mtrl\" src=\"\" src=\"Gone/rock.mtrl\"/></World>");
  const MaterialPtr* slots = Edit::MaterialBrushWindow.slotMaterials;
  EXPECT_EQ(world_test::Mtrl(20), slots[0]);
  EXPECT_FALSE(slots[1]) << "an empty value empties its slot";
  // The editor's cache gives its empty element, under the name, for a
  // material it cannot load: the slot shows it and the name is kept.
  ASSERT_TRUE(slots[2]);
  EXPECT_EQ("Gone/rock.mtrl", Utf8(Edit::MaterialRecordName(slots[2])));
  for (Int i = 3; i < Edit::MaterialBrush::SLOTS; i++) EXPECT_EQ(world_test::Mtrl(i + 1), slots[i]) << i;
}

TEST_F(WorldSettingsNodeTest, OutOfRangeValuesGoThroughTheirRulesAndBadColoursLeaveTheSwatch) {
  const struct {
    const char* xml;  // inside <World>
    const char* key;  // the state entry it changes
    const char* value; // that entry afterwards
  } cases[] = {
      {"<General CameraMoveMode=\"4\"/>", "move", "40"},
      {"<General CameraMoveMode=\"3\"/>", "move", "31"}, // the mode it already has stays
      {"<General CameraMoveMode=\"7\"/>", "move", "00"},
      {"<General CameraMoveMode=\"-1\"/>", "move", "00"},
      {"<General ActiveViewport=\"1\"/>", "view", "111"},
      {"<General ActiveViewport=\"4\"/>", "view", "330"},  // ignored
      {"<General ActiveViewport=\"-1\"/>", "view", "330"}, // ignored
      {"<General AreaRadius=\"100\"/>", "radius", "320"},
      {"<General AreaRadius=\"-5\"/>", "radius", "00"},
      {"<General ExtraRadius=\"0\"/>", "extra", "10"},
      {"<Heightmap Quality=\"9\"/>", "quality", "2001"},
      {"<Heightmap Quality=\"-3\"/>", "quality", "0100"},
      {"<Heightmap AmbientOcclusion=\"1\"/>", "ao", "11"},
      {"<Colors color=\"0, 0.5, 1\"/>", "color0", "0.000 0.500 1.000"},
      {"<Colors color=\"abc\"/>", "color0", "0.300 0.300 0.300"},
      {"<Colors color=\"0.5, x\"/>", "color0", "0.300 0.300 0.300"},
      {"<Colors color=\"0.5, 0.5\"/>", "color0", "0.300 0.300 0.300"},
      {"<Colors color=\"1e999, 0, 0\"/>", "color0", "0.300 0.300 0.300"},
  };
  for (const auto& c : cases) {
    Edit::WorldEditor& w = Edit::World;
    w.cameraMoveMode(0);
    w.cameraMoveMode(3);
    w.cameraView(3);
    w.areaRadius(8);
    w.extraRadius(16);
    w.ambientOcclusion(false);
    w.meshQuality(1);
    Edit::ColorBrushWindow.swatches[0].color = Vec(0.3f, 0.3f, 0.3f);
    State expected = state();
    expected[c.key] = c.value;
    load(std::string("<World>") + c.xml + "</World>");
    EXPECT_EQ(expected, state()) << c.xml;
  }
}
} // namespace world_editor_settings_test

namespace world_editor_settings_test {
// The editor's start reads the settings file after the world editor is
// made, so the node's values reach its menus and windows.
class WorldSettingsAtStartTest : public WorldSettingsNodeTest {
 protected:
  void hooks() override {
    WorldSettingsNodeTest::hooks();
    FILE* f = std::fopen(exePath("Editor Settings.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<World><Heightmap Quality=\"2\"/><Brush SizeProportional=\"1\"/>"
               "<General AreaRadius=\"8\" CameraMoveMode=\"2\" CameraOrientation=\"0\"/></World>",
               f);
    std::fclose(f);
  }
};

TEST_F(WorldSettingsAtStartTest, TheEditorsStartAppliesTheNode) {
  frame(); // the commands the ticks queued
  const State s = state();
  EXPECT_EQ("2001", s.at("quality"));
  EXPECT_EQ("1", s.at("size"));
  EXPECT_EQ("81", s.at("radius"));
  EXPECT_EQ("2", s.at("move").substr(0, 1));
  EXPECT_EQ("00", s.at("cube"));
  EXPECT_EQ("11", s.at("collides")) << "not in the file: as created";
}
} // namespace world_editor_settings_test
