// The game's data set, made once per program by its generator in a
// temporary folder (on a display of the stand-ins: the fonts are rendered),
// then read back file by file with the engine's readers. A file of a kind
// that has no reader below fails the test, so every new kind gets one.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "animation/animation.h"
#include "animation/cloth_mesh.h"
#include "animation/skeleton.h"
#include "base/enum.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/pak.h"
#include "file/xml_data.h"
#include "frame/entry_list.h"
#include "frame/localization.h"
#include "game/area_path.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/path_mesh.h"
#include "game/waypoint.h"
#include "game/world_settings.h"
#include "data_set.h"
#include "game_data.h"
#include "game_data_parts.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "gui/gui_objs.h"
#include "gui/text_ds.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "math/box.h"
#include "objects/extra_levels.h"
#include "objects/floor_of_height.h"
#include "objects/game_saves.h"
#include "objects/obj_type_names.h"
#include "objects/volume_fog.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"
#include "player/ground_sounds.h"
#include "sound/sound_stream.h"
#include "sound/theora.h"
#include "sound/vorbis_callbacks.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"
#include "ui/credits_window.h"

using namespace MV;

namespace {
std::string Bytes(const std::string& path) {
  std::ifstream      in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class GameData : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    display = new MVTest::StandInDisplay();
    FillSoundVorbisCallbacks(); // as the sound system's start-up does
    data = new DataSet("data");
  }
  static void TearDownTestSuite() {
    delete data;
    // The meshes loaded chose techniques; no program start is here to free
    // the shader files' device programs with the display.
    ShaderChoiceReset();
    Shaders.del();
    delete display;
  }
  void SetUp() override {
    ASSERT_TRUE(data->ok) << data->error;
    saved = DataPath();
    DataPath(Str((data->folder + "/").c_str()));
  }
  void TearDown() override { DataPath(saved); }

  std::string path(const std::string& name) const { return data->folder + "/" + name; }
  static Str  P(const std::string& s) { return Str(s.c_str()); }

  static MVTest::StandInDisplay* display;
  static DataSet*                data;
  Str                            saved;
};
MVTest::StandInDisplay* GameData::display = nullptr;
DataSet*                GameData::data = nullptr;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }
// Whether a cached file's name ends with the path `tail`, the separators
// and letter case aside: the cache keeps a name as first asked for, and a
// template's mesh may come from it joined with "\".
bool NameEndsWith(const Str& name, const std::string& tail) {
  const auto plain = [](std::string s) {
    for (char& c : s) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return EndsWith(plain(std::string(Str8(name)())), plain(tail));
}

// An area as its world's file holds it (the data refers to its area).
struct AreaOnFile {
  Game::Area       area{VecI2(0, 0), nullptr};
  Game::Area::Data d{area};

  // False when the file cannot be read or is not an area's.
  bool load(const std::string& file) {
    File f;
    return f.readTry(Str(file.c_str())) && d.load(f);
  }
};
// The count of an area's objects of each type.
std::map<std::string, int> TypeCounts(const Game::Area::Data& d) {
  std::map<std::string, int> types;
  for (Int i = 0; i < d.objs.elms(); i++) types[std::string(Str8(d.objs[i].type())())]++;
  return types;
}
// The generated world's areas (each object lies in the area under it).
constexpr const char* WORLD_AREAS[] = {"0, 0", "1, 0", "0, 1", "1, 1"};
// An area's objects by their "name".
std::map<std::string, Game::AreaObj*> ByName(Game::Area::Data& d) {
  std::map<std::string, Game::AreaObj*> named;
  for (Int i = 0; i < d.objs.elms(); i++)
    if (const Param* n = d.objs[i].findParam(u"name")) named[std::string(Str8(n->asText())())] = &d.objs[i];
  return named;
}

TEST_F(GameData, TwoRunsGiveTheSameFiles) {
  DataSet again("again");
  ASSERT_TRUE(again.ok) << again.error;
  ASSERT_EQ(again.files, data->files);
  for (const std::string& f : data->files) EXPECT_EQ(Bytes(path(f)), Bytes(again.folder + "/" + f)) << f;
  // Nothing else lies in the folder (no staging left behind).
  size_t on_disk = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(data->folder)) on_disk += e.is_regular_file();
  EXPECT_EQ(on_disk, data->files.size());
}

// Two writers of one file would leave only the last one's bytes: the second
// is refused with the file's name, and the first stays recorded once.
TEST(GameDataOut, AFileWrittenTwiceIsAnError) {
  MVGameData::Out out;
  EXPECT_TRUE(out.done("Obj/Items/a.obj", true));
  EXPECT_FALSE(out.done("Obj/Items/a.obj", true));
  EXPECT_EQ(out.error, "'Obj/Items/a.obj' is written twice");
  EXPECT_EQ(out.files, std::vector<std::string>{"Obj/Items/a.obj"});
}

TEST_F(GameData, TheFilesTheFrameNamesAreThere) {
  std::vector<std::string> wanted = {"enum/obj_type.enum",       "localization/lang.ini",
                                     "localization/voices.txt",  "localization/keycodes_en.txt",
                                     "localization/subtitles_en.xml", "gui/text/menu.txds",
                                     "gui/text/menu2.txds",      "gui/text/minitut.txds",
                                     "fonts/Times New Roman64.font", "fonts/TrebuchetMS.font",
                                     "gui/progress/progressbar.gobj", "hud/menu/vedrinlogoalpha.gfx",
                                     "hud/menu/menu.gobj",       "hud/menu/menuwindow.gobj",
                                     "gfx/black.gfx",            "gfx/rainbump.gfx",
                                     "sound/mouseClick.wav",     "Sound/sfx/ui_inv_open.wav",
                                     "engine.pak",               "World/world.world/Game/Settings",
                                     "World/world.world/Game/Waypoint/start"};
  for (int n = 1; n <= 10; n++) wanted.push_back("hud/LoadingScreens/loadingscreen" + std::to_string(n) + ".gfx");
  for (const char* f : {"gui/text/button.gfx", "gui/text/checkbox1.gfx", "gui/text/checkbox2.gfx"}) wanted.push_back(f);
  for (const char* u : {"Refraction_ice", "Instance", "Rain", "BloodFlow", "Tv"})
    wanted.push_back(std::string("Shader/3/User/") + u);
  for (const std::string& a : MVGameData::WorldAreaFiles()) wanted.push_back("World/world.world/Game/Area/" + a);
  // The HUD's and the effects' files.
  for (const char* f : {"hud/mainhud/mainhud.d.gfx", "hud/mainhud/hud_light.gfx", "hud/cursorTele.gfx",
                        "hud/cursorFire.gfx", "hud/screenBlood.gfx", "particle/telekenesis.particle",
                        "particle/explosion2.particle", "particle/level_up.particle", "Decal/cracks.mtrl",
                        "Decal/air.mtrl", "Decal/mcDecal.mtrl", "Sound/Sfx/effect_pulse.ogg", "Shader/3/User/Parellel"})
    wanted.push_back(f);
  for (int level = 0; level <= 5; level++) wanted.push_back("hud/mainhud/hud_power" + std::to_string(level) + ".d.gfx");
  // The tutorial room and the powers' templates, particles, poses and sounds.
  for (const char* f :
       {"World/tutorialroom.world/Game/Settings", "World/tutorialroom.world/Game/Area/0, 0",
        "World/tutorialroom.world/Game/Waypoint/start", "World/tutorialroom.world/Game/Waypoint/Cut_tutorial_vedrin",
        "Anim/Cutscenes/Cut_tutorial_vedrinwakeup.anim", "obj/particles/explosion/fire_small.obj",
        "obj/particles/explosion/fire.obj", "obj/particles/explosion/explosion.obj", "obj/special/fireball.obj",
        "particle/mindcontrol1.particle", "particle/sparkles.particle", "particle/skeletonFire2.particle",
        "Anim/vedrin/level_up.anim", "Anim/vedrin/telekenesis.anim", "Anim/vedrin/combustion_fire.anim",
        "Anim/vedrin/combustion_start.anim", "Anim/vedrin/special_combustion.anim", "sound/sfx/ui_skill_change.wav",
        "sound/sfx/sfx_crackle.wav", "sound/sfx/effect_snap_fingers.ogg"})
    wanted.push_back(f);
  for (const std::string& w : wanted)
    EXPECT_NE(std::find(data->files.begin(), data->files.end(), w), data->files.end()) << w;
}

TEST_F(GameData, TheTypeEnumerationIsTheSharedTable) {
  Enum e;
  ASSERT_TRUE(e.load(P(path("enum/obj_type.enum"))));
  ASSERT_EQ(e.elms(), Vedrin::OBJ_TYPE_COUNT);
  for (Int i = 0; i < e.elms(); i++) EXPECT_STREQ(e.elm(i).name, Vedrin::OBJ_TYPE_NAMES[i]) << i;
  // The oldest template form's kind names are among them.
  for (const char* kind : {"OBJ_NONE", "OBJ_STATIC", "OBJ_CHR", "OBJ_ITEM", "OBJ_DOOR"}) EXPECT_GE(e.find(kind), 0) << kind;
}

TEST_F(GameData, TheTextsLoadWithEveryCategoryInTableOrder) {
  // The game reads "data/localization/..." from its working folder.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(data->dir.path());
  Localization l;
  EXPECT_TRUE(l.load());
  std::filesystem::current_path(cwd);
  EXPECT_EQ(l.language, Str(u"en"));
  Str out;
  for (Int c = 1; c < 48; c++) EXPECT_TRUE(l.find(out, c, 0, false).is()) << c;
  EXPECT_TRUE(l.find(out, Localization::GAMETEXT, 47, false).is());
  EXPECT_TRUE(l.find(out, Localization::MENU, 71, false).is()) << "the options' language label";
  // The voice list and the key names are lists of quoted entries.
  for (const char* list : {"localization/voices.txt", "localization/keycodes_en.txt"}) {
    FileText f;
    ASSERT_TRUE(f.read(P(path(list)))) << list;
    int entries = 0;
    ReadQuotedEntries(f, [&](const Str&, const Str& value) { entries += value.is(); });
    EXPECT_GT(entries, 10) << list;
  }
}

// The menu's windows are drawn on the design's panel "menuwin".
TEST_F(GameData, TheMenuWindowDesignHoldsItsPanel) {
  GuiObjs objs;
  ASSERT_TRUE(objs.load(P(path("hud/menu/menuwindow.gobj"))));
  EXPECT_NE(objs.findWindow(u"menuwin"), nullptr);
}

TEST_F(GameData, EveryFileLoadsWithItsEngineReader) {
  std::map<std::string, int> kinds;
  for (const std::string& name : data->files) {
    SCOPED_TRACE(name);
    const Str p = P(path(name));
    File      f;
    if (EndsWith(name, ".enum")) {
      Enum e;
      EXPECT_TRUE(e.load(p));
    } else if (EndsWith(name, ".enum.h")) {
      Enum e;
      Str  error;
      EXPECT_TRUE(e.loadHTry(p, error));
    } else if (EndsWith(name, ".xml")) {
      XmlData x;
      EXPECT_TRUE(x.load(p));
    } else if (EndsWith(name, ".txt") || EndsWith(name, ".ini")) {
      FileText t;
      EXPECT_TRUE(t.read(p) && t.getLine().is());
    } else if (EndsWith(name, ".txds")) {
      TextDS t;
      EXPECT_TRUE(t.load(p));
    } else if (EndsWith(name, ".font")) {
      Font font;
      EXPECT_TRUE(font.load(p));
    } else if (EndsWith(name, ".gfx")) {
      Image img;
      EXPECT_TRUE(img.load(p));
      EXPECT_GT(img.x(), 0);
    } else if (EndsWith(name, ".gobj")) {
      GuiObjs g;
      EXPECT_TRUE(g.load(p));
      // Each design with the objects the game looks up in it.
      const struct {
        const char*     file;
        GUI_OBJ_TYPE    type;
        const char16_t* object;
      } NAMED[] = {
          {"gui/progress/progressbar.gobj", GO_PROGRESS, u"LoadingBar"},
          {"gui/progress/progressbar.gobj", GO_PROGRESS, u"ProgressInGame"},
          {"gui/progress/progressbar.gobj", GO_PROGRESS, u"Chores"},
          {"gui/progress/progressbar.gobj", GO_WINDOW, u"NoteWindow"},
          {"gui/progress/progressbar.gobj", GO_WINDOW, u"Window"},
          {"gui/progress/progressbar.gobj", GO_IMAGE, u"notebook"},
          {"hud/menu/menu.gobj", GO_IMAGE, u"logo"},
          {"hud/menu/menuwindow.gobj", GO_WINDOW, u"menuwin"},
          {"hud/map/map.gobj", GO_WINDOW, u"Window"},
          {"hud/map/map.gobj", GO_IMAGE, u"floor1"},
          {"hud/map/map.gobj", GO_IMAGE, u"floor2"},
          {"hud/map/map.gobj", GO_IMAGE, u"floor3"},
          {"hud/map/map.gobj", GO_BUTTON, u"buttonUp"},
          {"hud/map/map.gobj", GO_BUTTON, u"buttonDown"},
          {"gui/progress/notebook_front.gobj", GO_WINDOW, u"window"},
          {"gui/progress/notebook_front.gobj", GO_WINDOW, u"profilewindow"},
          {"gui/progress/notebook_front.gobj", GO_REGION, u"Region"},
          {"gui/progress/notebook_front.gobj", GO_BUTTON, u"btn19"},
          {"gui/progress/notebook_front.gobj", GO_BUTTON, u"back"},
          {"gui/progress/notebook_front.gobj", GO_TEXT, u"chore8"},
          {"gui/progress/notebook_front.gobj", GO_IMAGE, u"choreDone8"},
          {"gui/progress/notebook_front.gobj", GO_PROGRESS, u"choreProg"},
      };
      int named = 0;
      for (const auto& n : NAMED) {
        if (name != n.file) continue;
        named++;
        EXPECT_NE(g.find(n.object, n.type), nullptr) << Str8(Str(n.object))();
      }
      EXPECT_GT(named, 0) << "a design of no known use";
    } else if (EndsWith(name, ".ogv")) {
      Theora video;
      ASSERT_TRUE(video.create(p));
      EXPECT_TRUE(video.update(0.05f)) << "its first frame";
      EXPECT_GT(video.imageY().x(), 0);
    } else if (EndsWith(name, ".wav") || EndsWith(name, ".ogg")) {
      SoundStream s;
      ASSERT_TRUE(s.open(p));
      char buf[64];
      EXPECT_GT(s.readRaw(buf, 0, sizeof(buf)), 0);
    } else if (EndsWith(name, ".skel")) {
      Skeleton skel;
      EXPECT_TRUE(skel.load(P(path(name))));
      // The points each model's users look up.
      std::vector<const char*> points;
      if (StartsWith(name, "Characters/vedrin/")) points = {"HandPoint", "HandPoint2", "face"};
      else if (StartsWith(name, "Obj/Characters/")) points = {"BreathPoint", "HandPoint"};
      else if (EndsWith(name, "fridge.skel")) points = {"AttachPoint"};
      for (const char* point : points) EXPECT_NE(skel.findPoint(point), nullptr) << point;
      if (StartsWith(name, "Obj/Characters/")) {
        for (const char* bone : {"Head", "Spine2", "Body"}) EXPECT_GE(skel.findBoneI(bone), 0) << bone;
      }
    } else if (EndsWith(name, ".anim")) {
      Animation a;
      EXPECT_TRUE(a.load(p));
      EXPECT_GT(a.length(), 0);
    } else if (EndsWith(name, ".obj")) {
      Game::ObjParams o;
      EXPECT_TRUE(o.load(p));
      EXPECT_TRUE(o.type().is());
      // A particle emitter and a debris puff name their particle file of
      // the set; every other template has its model.
      const std::string type(Str8(o.type())());
      if (type == "OBJ_PARTICLES" || (type == "OBJ_DEBRIS" && !o.mesh())) {
        const Param* particles = o.findParam(type == "OBJ_DEBRIS" ? u"particle" : u"particles");
        ASSERT_NE(particles, nullptr);
        const std::string file(Str8(particles->asText())());
        EXPECT_NE(std::find(data->files.begin(), data->files.end(), file), data->files.end()) << file;
      } else {
        EXPECT_TRUE(o.mesh());
      }
      if (std::string(Str8(o.type())()) == "OBJ_CHR") {
        for (const char16_t* param : {u"name", u"behaviorType", u"action1", u"action6", u"mc"})
          EXPECT_NE(o.findParam(param), nullptr);
      }
    } else if (EndsWith(name, ".particle")) {
      Particles p;
      EXPECT_TRUE(p.load(P(path(name))));
      EXPECT_TRUE(p.image) << "its image loads";
    } else if (EndsWith(name, ".destruct")) {
      DestructMesh d;
      EXPECT_TRUE(d.load(p));
      EXPECT_GE(d.parts(), 2);
      EXPECT_GT(d.joints(), 0) << "its pieces are joined";
    } else if (EndsWith(name, ".clothmesh")) {
      ClothMesh c;
      EXPECT_TRUE(c.load(p));
      EXPECT_GT(c.vtxs(), 0);
    } else if (EndsWith(name, ".mtrl")) {
      Material m;
      EXPECT_TRUE(m.load(p));
    } else if (EndsWith(name, ".mesh")) {
      Mesh m;
      EXPECT_TRUE(m.load(p)) << "with its materials, named from its folder (a skinned one names its skeleton beside it)";
      EXPECT_GT(m.vtxs(), 0);
    } else if (EndsWith(name, ".phys")) {
      PhysBody b;
      EXPECT_TRUE(b.load(p));
      EXPECT_TRUE(b.is());
    } else if (StartsWith(name, "Shader/")) {
      Shader s;
      EXPECT_TRUE(f.readTry(p) && s.load(f, P(name.substr(9))));
    } else if (name == "engine.pak") {
      Pak pak;
      ASSERT_TRUE(pak.load(p));
      for (const std::string& inner : MVGameData::EnginePakFiles()) {
        File e;
        ASSERT_TRUE(e.readTry(P(inner), pak)) << inner;
        if (EndsWith(inner, ".gfx")) {
          Image img;
          EXPECT_TRUE(img.load(e)) << inner;
        } else {
          Shader s;
          EXPECT_TRUE(s.load(e, P(inner.substr(9)))) << inner;
        }
      }
    } else if (EndsWith(name, ".dat")) {
      // The extra levels' best scores: one Int each.
      ASSERT_TRUE(f.readTry(p));
      EXPECT_EQ(f.size(), 4);
    } else if (EndsWith(name, "/Game/Settings")) {
      Game::WorldSettings s;
      EXPECT_TRUE(s.load(p));
    } else if (name.find("/Game/Waypoint/") != std::string::npos) {
      Game::Waypoint w;
      EXPECT_TRUE(w.load(p));
      // The characters' walks by their base names, one of each loop mode;
      // Ivor's round from his room to the piano; Tom's room, bed and Susan's place.
      const std::map<std::string, std::pair<Int, Int>> walks = {
          {"maid01", {Game::WAYPOINT_LOOP, 7}},      {"tom", {Game::WAYPOINT_SINGLE, 3}},
          {"butler", {Game::WAYPOINT_PING_PONG, 3}}, {"janitor01", {Game::WAYPOINT_LOOP, 9}},
          {"uncletom", {Game::WAYPOINT_SINGLE, 8}},  {"maid03_day7", {Game::WAYPOINT_SINGLE, 1}},
          // Jovita's dusting walk, food loop and way to the balcony.
          {"maid02", {Game::WAYPOINT_PING_PONG, 16}}, {"Maid02foodloop", {Game::WAYPOINT_PING_PONG, 43}},
          {"balcony", {Game::WAYPOINT_PING_PONG, 6}}, {"butlerLights", {Game::WAYPOINT_SINGLE, 4}},
          {"guest01", {Game::WAYPOINT_PING_PONG, 2}},
          // Susan's double out of play.
          {"nakedmaid", {Game::WAYPOINT_SINGLE, 1}},
          // James's lesson place (point 1 Nancy's on day 7), and his walk to his
          // place and what he faces there.
          {"teacherDeath", {Game::WAYPOINT_SINGLE, 2}}, {"tutor", {Game::WAYPOINT_SINGLE, 3}},
          // Susan's round, clothes walk, day-6 and day-8 places and night walk.
          {"maid03c", {Game::WAYPOINT_SINGLE, 34}}, {"maid03_clothes", {Game::WAYPOINT_LOOP, 4}},
          {"Helper3", {Game::WAYPOINT_SINGLE, 14}}, {"vedrin_grandfather3", {Game::WAYPOINT_SINGLE, 1}},
          {"susanNight10", {Game::WAYPOINT_PING_PONG, 6}},
          // Michael's way to the car (point 2 beside it) and his day-8 place.
          {"Driver", {Game::WAYPOINT_SINGLE, 3}}, {"grandfather3", {Game::WAYPOINT_SINGLE, 1}},
          // Fabius's round (twice), his days 9 and 10 and his ways in the cellar.
          {"grandfatherRoom", {Game::WAYPOINT_LOOP, 8}}, {"grandfather1", {Game::WAYPOINT_LOOP, 8}},
          {"gfday9", {Game::WAYPOINT_SINGLE, 1}},        {"cutscene10b", {Game::WAYPOINT_SINGLE, 4}},
          {"grandfather4", {Game::WAYPOINT_SINGLE, 5}},  {"grandfather_final", {Game::WAYPOINT_SINGLE, 4}},
          // Wayne's places before the three crosses.
          {"crosses", {Game::WAYPOINT_SINGLE, 3}},
          // Antonio's mowing walk.
          {"gardener", {Game::WAYPOINT_PING_PONG, 3}},
          // The places of the janitor's death and of the talks after the three deaths.
          {"janitorDeath", {Game::WAYPOINT_SINGLE, 1}}, {"Cutscene03Main", {Game::WAYPOINT_SINGLE, 1}},
          {"C04_cop", {Game::WAYPOINT_SINGLE, 1}},      {"cutscene05", {Game::WAYPOINT_SINGLE, 1}},
          // The winter scenes' places of one point.
          {"Cutscene06xmas", {Game::WAYPOINT_SINGLE, 1}}, {"ButlerDeath", {Game::WAYPOINT_SINGLE, 1}},
          {"C04_father", {Game::WAYPOINT_SINGLE, 1}},     {"C06_cop", {Game::WAYPOINT_SINGLE, 1}},
          {"cutscene06c", {Game::WAYPOINT_SINGLE, 1}},
          // The talks after Tom's death, by day and by night.
          {"Cutscene08b", {Game::WAYPOINT_SINGLE, 1}}, {"C08_5_cop", {Game::WAYPOINT_SINGLE, 1}},
          // Wayne's window and his fall after the night visit.
          {"Cut09c", {Game::WAYPOINT_SINGLE, 1}}, {"Cut09d", {Game::WAYPOINT_SINGLE, 1}},
          // Terrence's patrol and the tearoom's places.
          {"sheriff", {Game::WAYPOINT_SINGLE, 16}}, {"tearoomPos", {Game::WAYPOINT_SINGLE, 1}},
          {"copTearoomPos", {Game::WAYPOINT_SINGLE, 1}},
          // Nancy's walk, night patrol (point 9 the door, 16 her stop), day-10
          // way (point 5 the Driver's) and bench.
          {"mother_start", {Game::WAYPOINT_LOOP, 6}},         {"nightMom", {Game::WAYPOINT_LOOP, 18}},
          {"motherNight10", {Game::WAYPOINT_PING_PONG, 6}},   {"MotherSit", {Game::WAYPOINT_SINGLE, 2}},
          // Will's round (point 6 at the washing machine) and his night walk.
          {"Mechanic", {Game::WAYPOINT_SINGLE, 7}}, {"mechanicNight10", {Game::WAYPOINT_PING_PONG, 5}},
          // McGuffin's night watch and his garage walk.
          {"nightcop", {Game::WAYPOINT_SINGLE, 3}}, {"cop_tocarage", {Game::WAYPOINT_SINGLE, 9}},
          // The first scenes' single places (the others have two points).
          {"intro_vedrin", {Game::WAYPOINT_SINGLE, 1}}, {"maiddeath_vedrin", {Game::WAYPOINT_SINGLE, 1}},
          {"Cutscene01out", {Game::WAYPOINT_SINGLE, 1}}, {"C02_guest", {Game::WAYPOINT_SINGLE, 1}},
          // Charles's work loop, night walk, way to the nail gun and day-14
          // spot; the final world's death spot and the dust's three points.
          {"father_working", {Game::WAYPOINT_LOOP, 6}},     {"fatherNight10", {Game::WAYPOINT_PING_PONG, 4}},
          {"fatherNailgun", {Game::WAYPOINT_SINGLE, 7}},    {"Cutscene13", {Game::WAYPOINT_SINGLE, 1}},
          {"deathSpot", {Game::WAYPOINT_SINGLE, 1}},        {"particleSpawn", {Game::WAYPOINT_SINGLE, 3}},
          // The end's stage of the Father alone and the car's place.
          {"CutEndStartC", {Game::WAYPOINT_SINGLE, 3}},     {"endScene", {Game::WAYPOINT_SINGLE, 3}},
          // The parents' walk to the hall and the kitchen talk after the maid.
          {"Cut13b", {Game::WAYPOINT_SINGLE, 1}},           {"Cutscene15", {Game::WAYPOINT_SINGLE, 1}},
          // The extra levels' spawn points.
          {"priest01", {Game::WAYPOINT_SINGLE, 6}},
          // The arrest's, the parents' and the fan's places (the laundry
          // room's and the nail gun's have two points).
          {"Cutscene17", {Game::WAYPOINT_SINGLE, 1}}, {"Cutscene19", {Game::WAYPOINT_SINGLE, 1}},
          {"DeputyDeath", {Game::WAYPOINT_SINGLE, 1}}};
      const auto walk = walks.find(name.substr(name.rfind('/') + 1));
      EXPECT_EQ(w.points.elms(), walk == walks.end() ? 2 : walk->second.second);
      EXPECT_EQ(w.loopMode, walk == walks.end() ? Game::WAYPOINT_SINGLE : walk->second.first);
    } else if (name.find("/Game/Area/") != std::string::npos) {
      Game::Area       area(VecI2(0, 0), nullptr);
      Game::Area::Data d(area);
      ASSERT_TRUE(f.readTry(p) && d.load(f));
      EXPECT_TRUE(d.height().is());
      EXPECT_TRUE(d.materialMap.is());
      // Area (1, 0) lays the ten ground kinds in strips after the ground's
      // material; the others have that one.
      if (name.find("/Game/Area/1, 0") != std::string::npos) {
        ASSERT_EQ(d.materials.elms(), 11);
        for (Int i = 1; i < 11; i++) EXPECT_TRUE(d.materials[i]()) << i;
        std::set<UInt> used;
        for (Int x = 0; x < d.materialMap.x(); x++) used.insert(d.materialMap.pixel(x, 0));
        EXPECT_EQ(used, (std::set<UInt>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
      } else {
        EXPECT_EQ(d.materials.elms(), 1);
      }
      EXPECT_GT(d.mesh.meshes.elms(), 0);
      EXPECT_TRUE(d.phys().is());
      EXPECT_NE(d.pathMesh(), nullptr);
      EXPECT_NE(d.path(), nullptr);
    } else {
      ADD_FAILURE() << "no reader for this kind of file";
      continue;
    }
    kinds[name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.'))]++;
  }
  EXPECT_GE(kinds.size(), 10u);
}

// The player's template: its body of named parts on the skeleton the
// player's code looks into, the clothes that take snow, and the animations
// with the events the steps, the shot and the take-down wait for.
TEST_F(GameData, ThePlayerIsMadeOfItsTemplateBodyAndAnimations) {
  Game::ObjParams o;
  ASSERT_TRUE(o.load(P(path("Obj/Characters/vedrin.obj"))));
  EXPECT_TRUE(Equal(o.type()(), "OBJ_PLAYER"));
  ASSERT_TRUE(o.mesh());
  const Mesh& m = *o.mesh();
  EXPECT_GE(m.parts.elms(), 4) << "the level-up lights part 3";
  Int normal = -1, pyjama = -1;
  for (Int i = 0; i < m.parts.elms(); i++) {
    if (Equal(m.parts[i].name, "normal")) normal = i;
    if (Equal(m.parts[i].name, "pyjama")) pyjama = i;
  }
  ASSERT_GE(normal, 0);
  ASSERT_GE(pyjama, 0);
  ASSERT_TRUE(m.parts[normal].material(0));
  Enum kinds;
  ASSERT_TRUE(kinds.load(P(path("Enum/material_user_type.enum"))));
  EXPECT_EQ(kinds.find(m.parts[normal].material(0)->user_type_name), 7) << "clothes take snow and rain";
  for (const char* k : {"concrete", "gravel", "grass", "wood", "carpet", "tile", "snow"}) EXPECT_GE(kinds.find(k), 0) << k;
  EXPECT_EQ(kinds.find("snow"), 9);
  Skeleton skel;
  ASSERT_TRUE(skel.load(P(path("Characters/vedrin/vedrin.skel"))));
  for (const char* bone : {"Head", "Spine1", "HandR", "ArmLU"}) EXPECT_NE(skel.findBone(bone), nullptr) << bone;
  const struct {
    const char* anim;
    const char* event; // null: none needed
  } ANIMS[] = {{"stand", nullptr},         {"walk2", "step"},        {"run", "step"},         {"sit", nullptr},
               {"strafe_l", nullptr},      {"strafe_r", nullptr},    {"run_l", nullptr},      {"run_r", nullptr},
               {"floating", nullptr},      {"fingers", nullptr},     {"global_eyeLid", nullptr}, {"carry", nullptr},
               {"carryflashlight", nullptr}, {"carry_twohand", nullptr}, {"shoot", "shoot"}, {"taken_down", "die"},
               {"ride", nullptr},          {"ride_idle", nullptr},   {"use_item", nullptr},
               {"special_combustion", "Fire"}};
  for (const auto& a : ANIMS) {
    SCOPED_TRACE(a.anim);
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(std::string("Anim/vedrin/") + a.anim + ".anim"))));
    if (a.event) {
      EXPECT_TRUE(anim.eventOccured(a.event, 0, anim.length()));
    }
  }
  // The guide arrow by the names the player gives it.
  MeshPtr arrow;
  EXPECT_TRUE(arrow.get(u"../Data/Scene/special/helperarrow.mesh"));
  MaterialPtr arrowMaterial;
  EXPECT_TRUE(arrowMaterial.get(u"../Data/Scene/special/materials/helperarrow.mtrl"));
}

// The credits as the game reads them: every line, the blank ones too.
TEST_F(GameData, TheCreditsReadLineByLine) {
  const Str text = ReadCredits(P(path("localization/credits_en.txt")));
  ASSERT_TRUE(text.is());
  EXPECT_TRUE(Starts(text(), u"VEDRIN\n\n\n", true));
  EXPECT_TRUE(Ends(text(), u"Thank you for playing\n", true));
}

// The test cutscene's poses: for each role a body and a face animation and
// the cutscene's effects track; the flashlight's pose.
TEST_F(GameData, CutsceneAndFlashlightPoses) {
  for (const char* role : {"maid01", "butler"}) {
    const std::string base = std::string("Anim/cutscenes/CutTest_") + role;
    for (const char* file : {".anim", "_face.anim"}) {
      Animation a;
      EXPECT_TRUE(a.load(P(path(base + file)))) << base + file;
      EXPECT_GT(a.length(), 0) << base + file;
    }
  }
  EXPECT_NE(std::find(data->files.begin(), data->files.end(), "Sound/cutscenes/CutTest_sfx.wav"), data->files.end());
  Animation flashlight;
  EXPECT_TRUE(flashlight.load(P(path("anim/vedrin/flashlight.anim"))));
}

// The winter scenes: each closing actor's animation ends on "End" after the
// events its scene waits for, the face animations carry the lines its
// scene shows, the cigarette is an item, and the waypoints lie by the
// butler's walk.
TEST_F(GameData, TheWinterScenesAnimationsPropsAndPlaces) {
  const struct {
    const char*                    anim;
    std::vector<const char*>       events; // in time order, "End" last when the scene waits for it
    std::vector<const char*>       lines;  // on the face
  } rows[] = {
      {"Cut06xmas_father", {"step", "End"}, {"Line14", "Line15", "Line16", "Line17", "Line18"}},
      {"CutButlerDeath", {"Break", "texture", "dead", "SlowMo", "Die", "End"}, {}},
      {"Cut06a_father", {"button", "tele", "police", "End"}, {"Line19", "Line20", "Line1", "Line2"}},
      {"Cut06b_father", {"step", "End"}, {"Line21", "Line25"}},
      {"Cut06c_detective", {"nudge", "dumpsmoke", "smoking", "leather", "End"}, {"Line20", "smoke", "Line22"}},
      {"CutJovitaDeath", {"sfade", "slowmo", "groundhit", "Eyes", "End"}, {}},
      {"Cut07_father", {"step", "End"}, {"Line26", "Line27"}},
      {"Cut07_uncletom", {"step"}, {"Line1", "Line2", "Line3"}},
  };
  const auto at = [](const Animation& a, const char* name) {
    for (Int i = 0; i < a.events.elms(); i++)
      if (Equal(a.events[i].name, name)) return a.events[i].time;
    return -1.0f;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.anim);
    const std::string base = std::string("Anim/cutscenes/") + r.anim;
    Animation         body;
    ASSERT_TRUE(body.load(P(path(base + ".anim"))));
    Flt last = -1;
    for (const char* e : r.events) {
      EXPECT_GT(at(body, e), last) << e;
      last = at(body, e);
    }
    EXPECT_LT(last, body.length());
    if (r.lines.empty()) continue;
    Animation face;
    ASSERT_TRUE(face.load(P(path(base + "_face.anim"))));
    for (const char* l : r.lines) EXPECT_GE(at(face, l), 0) << l;
  }
  Game::ObjParams cig;
  ASSERT_TRUE(cig.load(P(path("obj/special/cig.obj"))));
  EXPECT_TRUE(Equal(cig.type()(), "OBJ_ITEM"));
  Game::Waypoint butler;
  ASSERT_TRUE(butler.load(P(path("World/world.world/Game/Waypoint/butler"))));
  const struct {
    const char* name;
    Int         points;
  } places[] = {{"Cutscene06xmas", 1}, {"ButlerDeath", 1}, {"ButlerDeathVedrin", 2},
                {"C04_father", 1},     {"C06_cop", 1},     {"cutscene06c", 1}};
  for (const auto& p : places) {
    Game::Waypoint w;
    ASSERT_TRUE(w.load(P(path(std::string("World/world.world/Game/Waypoint/") + p.name)))) << p.name;
    ASSERT_EQ(w.points.elms(), p.points) << p.name;
    EXPECT_LT(Dist(w.points[0].pos, butler.points[1].pos), 4) << p.name;
  }
  for (const char* f : {"Data/Characters/butler/material/head_blood.mtrl", "particle/iceexplosion.particle",
                        "particle/snow_splash2.particle", "Sound/VoiceOvers_en/vo_narration_5.wav"})
    EXPECT_NE(std::find(data->files.begin(), data->files.end(), f), data->files.end()) << f;
}

// The usable animated objects: each kind by its mesh file with the parts
// its draw names (the TV's screen last, the board's "arrow"), both
// animations, and the light switch inside the hall light's linking box on
// its floor, over the lamp stand within half the light's scale.
TEST_F(GameData, UsableObjectsAndTheLightTheySwitch) {
  const struct {
    const char* file;
    const char* part; // the part the draw names, last for the TV
  } models[] = {{"Obj/House/Tv.mesh", "screen"}, {"Obj/House/spiriboard.mesh", "arrow"},
                {"Obj/House/lightswitch.mesh", "lever"}, {"Obj/House/cross.mesh", "bar"}};
  for (const auto& m : models) {
    Mesh mesh;
    ASSERT_TRUE(mesh.load(P(path(m.file)))) << m.file;
    EXPECT_TRUE(mesh.skeleton()) << m.file;
    ASSERT_EQ(mesh.parts.elms(), 2) << m.file;
    EXPECT_STREQ(mesh.parts[1].name, m.part);
  }
  for (const char* a : {"Anim/usable/open.anim", "Anim/usable/close.anim"}) {
    Animation anim;
    EXPECT_TRUE(anim.load(P(path(a)))) << a;
  }
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  const auto named = [&](const char16_t* name) -> Game::AreaObj* {
    for (Int i = 0; i < d.objs.elms(); i++)
      if (const Param* n = d.objs[i].findParam(u"name"); n && Equal(n->asText(), name)) return &d.objs[i];
    return nullptr;
  };
  Game::AreaObj *hall = named(u"hallLight"), *sw = named(u"hallSwitch"), *lamp = named(u"LampStand");
  ASSERT_TRUE(hall && sw && lamp);
  const Vec at = hall->matrixFinal().pos, s = sw->matrixFinal().pos, l = lamp->matrixFinal().pos;
  const Flt scale = hall->scale();
  EXPECT_TRUE(Cuts(s, Box(at - Vec(scale), at + Vec(scale))));
  EXPECT_EQ(FloorOfHeight(s.y), FloorOfHeight(at.y - scale / 2));
  EXPECT_TRUE(Cuts(l, Box(at - Vec(scale / 2), at + Vec(scale / 2))));
  for (const char16_t* name : {u"tv", u"spiritBoard", u"musicBoxStand", u"cross", u"reverseCross"})
    EXPECT_TRUE(named(name)) << Str8(Str(name))();
  EXPECT_TRUE(named(u"cross")->findParam(u"cross") && named(u"reverseCross")->findParam(u"reverseCross"));
}

// The scenery the static objects read: the chair's animations (the
// sit-down's "clipIn"), the lamp's glow as its last part, the tree's winter
// mesh beside it, and the room markers' neighbours.
TEST_F(GameData, SceneryAndRooms) {
  Animation sit, loop;
  ASSERT_TRUE(sit.load(P(path("Anim/maid01/sit.anim"))));
  EXPECT_TRUE(sit.eventOccured("clipIn", 0, sit.length()));
  ASSERT_TRUE(loop.load(P(path("Anim/maid01/sitloop.anim"))));
  Mesh lamp, tree, snow;
  ASSERT_TRUE(lamp.load(P(path("Obj/House/lamp_stand.mesh"))));
  ASSERT_EQ(lamp.parts.elms(), 2);
  EXPECT_STREQ(lamp.parts[1].name, "glow");
  ASSERT_TRUE(tree.load(P(path("Obj/Outside/tree.mesh"))));
  ASSERT_TRUE(snow.load(P(path("Obj/Outside/tree_snow.mesh"))));
  std::set<std::string> parts;
  for (Int i = 0; i < tree.parts.elms(); i++) parts.insert(tree.parts[i].name);
  EXPECT_TRUE(parts.count("leaves") && parts.count("snow"));
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<Int, std::string> rooms;
  Int chairs = 0, crimes = 0, lamps = 0, trees = 0, outside = 0, weather = 0, doorNames = 0;
  for (Int i = 0; i < d.objs.elms(); i++) {
    Game::AreaObj& o = d.objs[i];
    if (Equal(o.type()(), "OBJ_ROOM")) {
      const Param* id = o.findParam(u"roomid");
      const Param* visible = o.findParam(u"visible");
      ASSERT_TRUE(id && visible);
      rooms[id->asInt()] = std::string(Str8(visible->asText())());
      EXPECT_FALSE(o.mesh()) << "a room is never drawn";
    }
    if (!Equal(o.type()(), "OBJ_STATIC")) continue;
    if (const Param* c = o.findParam(u"chair"); c && c->asBool()) {
      chairs++;
      ASSERT_TRUE(o.findParam(u"chairAnim") && o.findParam(u"chairLoopAnim"));
      const std::string anim(Str8(o.findParam(u"chairAnim")->asText())());
      EXPECT_TRUE(anim == "Anim/maid01/sit.anim" || anim == "Anim/guest01/sit.anim") << anim; // Gene's holds his glass
    }
    crimes += o.findParam(u"crime") != nullptr;
    lamps += o.findParam(u"lightMesh") != nullptr;
    trees += o.findParam(u"Tree") != nullptr;
    outside += o.findParam(u"outside") != nullptr;
    weather += o.findParam(u"WeatherType") != nullptr;
    doorNames += o.findParam(u"door01") != nullptr;
  }
  EXPECT_EQ(chairs, 3); // the house's, the one where Tom's walk ends and Gene's
  EXPECT_EQ(crimes + lamps + trees + outside + weather + doorNames, 6);
  const std::map<Int, std::string> wanted = {{1, "2"}, {2, "1"}, {3, "1:2"}};
  EXPECT_EQ(rooms, wanted);
}

// The item templates: only parameters the item reads, and one item of
// every kind with the files its kind needs beside its model (the pocket
// items' icons, the flashlight's skeleton and "Glow", the breakable items'
// pieces, the cloth item's sheet with fixed and free vertices), and the
// dust cloud a breaking item leaves.
// The ground materials carry every ground number 0 to 9, and each number
// with footsteps has all five takes of each gait (7 and 8 are silent).
TEST_F(GameData, EveryGroundKindHasItsFootsteps) {
  // The user types by the data set's enumeration, as the game's start reads it.
  Enum* const display_types = MaterialUserType;
  MaterialUserType = Enums.get(u"Enum/material_user_type.enum");
  ASSERT_NE(MaterialUserType, nullptr);
  std::set<Int> kinds;
  for (const std::string& name : data->files) {
    if (!StartsWith(name, "Mtrl/Ground/")) continue;
    Material m;
    EXPECT_TRUE(m.load(P(name))) << name;
    kinds.insert(m.user_type);
  }
  MaterialUserType = display_types;
  EXPECT_EQ(kinds, (std::set<Int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (Int kind : kinds)
    for (Bool run : {false, true})
      for (Int n = 1; n <= 5; n++) {
        const Str file = FootstepSound(kind, run, n);
        EXPECT_EQ(file.is(), kind != 7 && kind != 8) << kind;
        if (file.is()) {
          EXPECT_NE(std::find(data->files.begin(), data->files.end(), std::string(Str8(file)())), data->files.end())
              << Str8(file)();
        }
      }
}

TEST_F(GameData, ItemsOfEveryKind) {
  static const std::set<std::string> READ = {
      "explodingBarrel", "shd", "key", "name", "blendFactor", "turnDeg", "itemsound", "tricycle", "quiz", "weight",
      "spot", "spotted", "spotStrength", "telekine", "mc", "ignoreDistCheck", "bounciness", "EnemyProgress",
      "delDay", "combineTo", "combinedName", "terrainCombine", "terrainMat", "usageAnim", "useAnimDist",
      "needsCombine", "needsTerrainCombine", "combineDesc", "usedItem", "usedItem2", "resetPos", "usedSound",
      "power", "watercup", "notebook", "blueprint", "musicbox", "flashlight", "static", "dominate",
      "largeDescription", "description", "anim", "disableAnim", "attach", "dayEnabled", "dropSound", "destruct",
      "cloth"};
  auto has = [&](const std::string& file) {
    return std::find(data->files.begin(), data->files.end(), file) != data->files.end();
  };
  std::set<Int>         weights;
  std::set<std::string> kinds;
  for (const std::string& name : data->files) {
    if (!StartsWith(name, "Obj/Items/") || !EndsWith(name, ".obj")) continue;
    SCOPED_TRACE(name);
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(name))));
    EXPECT_EQ(std::string(Str8(o.type())()), "OBJ_ITEM");
    for (Int i = 0; i < o.params.elms(); i++)
      EXPECT_TRUE(READ.count(std::string(Str8(o.params[i].name)()))) << Str8(o.params[i].name)();
    const std::string stem = name.substr(0, name.size() - 4);
    const Param*      weight = o.findParam(u"weight");
    ASSERT_NE(weight, nullptr);
    const Int w = Int(weight->asFlt());
    weights.insert(w);
    if (w == 1) {
      EXPECT_TRUE(has(stem + ".ico.gfx")) << "without its icon a pocket item is carried in the hand";
    }
    for (const char16_t* flag : {u"musicbox", u"flashlight", u"notebook", u"blueprint", u"explodingBarrel", u"cloth"})
      if (const Param* f = o.findParam(flag); f && (f->type != PARAM_BOOL || f->asBool())) kinds.insert(Str8(flag)());
    if (const Param* n = o.findParam(u"name"); n && Equal(n->asText(), u"camera")) kinds.insert("camera");
    if (o.findParam(u"flashlight")) {
      Mesh m;
      ASSERT_TRUE(m.load(P(path(stem + ".mesh"))));
      EXPECT_NE(m.skeleton(), nullptr);
      bool glow = false;
      for (Int i = 0; i < m.parts.elms(); i++) glow |= Equal(m.parts[i].name, "Glow");
      EXPECT_TRUE(glow);
    }
    if (const Param* d = o.findParam(u"destruct")) {
      kinds.insert("destruct");
      EXPECT_NE(w, 3) << "a fixed item ignores its pieces";
      EXPECT_TRUE(has(std::string(Str8(d->asText())())));
    }
    if (o.findParam(u"cloth")) {
      EXPECT_EQ(w, 2) << "only a hand-carried item is cloth";
      ClothMesh c;
      ASSERT_TRUE(c.load(P(path(stem + ".clothmesh"))));
      ASSERT_NE(c.flag(), nullptr);
      Int fixed = 0;
      for (Int v = 0; v < c.vtxs(); v++) fixed += !(c.flag()[v] & 1);
      EXPECT_GT(fixed, 0);
      EXPECT_LT(fixed, c.vtxs());
    }
  }
  EXPECT_EQ(weights, (std::set<Int>{1, 2, 3, 4}));
  EXPECT_EQ(kinds, (std::set<std::string>{"musicbox", "flashlight", "notebook", "blueprint", "explodingBarrel",
                                          "cloth", "camera", "destruct"}));
  Game::ObjParams dust;
  ASSERT_TRUE(dust.load(P(path("obj/particles/dust/smalldustcloud.obj"))));
  EXPECT_EQ(std::string(Str8(dust.type())()), Vedrin::OBJ_TYPE_NAMES[6]);
  EXPECT_TRUE(dust.phys()) << "a piece without a body has no place";
  Particles notes;
  EXPECT_TRUE(notes.load(P(path("particle/musicbox.particle"))));
  for (const char* sound : {"sound/sfx/effect_glassbreak.ogg", "sound/sfx/effect_dropwood.wav"})
    EXPECT_TRUE(has(sound)) << sound;
}

// The yard's world objects name files that load: the emitters' particles,
// the plane mesh, the sound sources' tones, the fuse (a pocket item with its
// icon), the shack's bulb with its two parts and the snow material.
TEST_F(GameData, TheYardsWorldObjectsNameFilesThatLoad) {
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<std::string, Game::AreaObj*> named = ByName(d);
  std::set<std::string>                 files;
  for (Int i = 0; i < d.objs.elms(); i++) {
    Game::AreaObj& o = d.objs[i];
    const std::string type(Str8(o.type())());
    if (type != "OBJ_PARTICLES" && type != "OBJ_SOUND" && type != "OBJ_WALL") continue;
    for (const char16_t* key : {u"particles", u"sound", u"snowmtrl"})
      if (const Param* v = o.findParam(key)) files.insert(std::string(Str8(v->asText())()));
  }
  for (const char* n : {"yardFire", "shackSteam", "shack", "cupTrigger", "shackBulb", "shackLight", "shackCamera",
                        "yardHum", "shackDrip", "yardWall", "shackHut", "fuse"})
    EXPECT_TRUE(named.count(n)) << n;
  ASSERT_TRUE(named.count("yardFire") && named.count("shackSteam") && named.count("shackBulb"));
  EXPECT_TRUE(named["yardFire"]->findParam(u"combustion")->asBool());
  EXPECT_TRUE(named["shackSteam"]->material()) << "plane mode comes from the template's material";
  EXPECT_EQ(files.size(), 6u + 1 + 1 + 1); // and the kitchen steam's and Gene's stove's gas particles; the birthday's candles'
  for (const std::string& file : files) {
    if (file.find(".particle") != std::string::npos) {
      Particles p;
      EXPECT_TRUE(p.load(P(path(file)))) << file;
    } else if (file.find(".wav") != std::string::npos) {
      SoundStream s;
      EXPECT_TRUE(s.open(P(path(file)))) << file;
    } else {
      Material m;
      EXPECT_TRUE(m.load(P(path(file)))) << file;
    }
  }
  Mesh plane, bulb;
  ASSERT_TRUE(plane.load(P(path("Decal/particlePlane.mesh"))));
  EXPECT_EQ(plane.parts.elms(), 1);
  ASSERT_TRUE(bulb.load(P(path("Obj/Outside/shack_bulb.mesh"))));
  ASSERT_EQ(bulb.parts.elms(), 2);
  EXPECT_STREQ(bulb.parts[0].name, "Normal");
  EXPECT_STREQ(bulb.parts[1].name, "Glow");
  Game::ObjParams fuse;
  ASSERT_TRUE(fuse.load(P(path("Obj/Items/fuse.obj"))));
  EXPECT_EQ(fuse.findParam(u"weight")->asInt(), 1);
  EXPECT_TRUE(std::filesystem::exists(path("Obj/Items/fuse.ico.gfx"))) << "a pocket item needs its icon";
}

TEST_F(GameData, TheHouseStandsInTheFirstArea) {
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<std::string, int> types = TypeCounts(d);
  EXPECT_EQ(types["OBJ_WALL"], 5 + 3); // and the yard's: outside, snow-only, the shack with its snow roof
  EXPECT_EQ(types["OBJ_STATIC"], 11 + 1 + 1 + 1 + 3 + 1 + 1 + 1); // the furniture and the scenery; the shack's bulb; the pizza; the drawers' cabinet; the garden ground and the two grass tufts; the butler's bulbs; Gene's chair; the hall's ceiling
  EXPECT_EQ(types["OBJ_ROOM"], 3);
  EXPECT_EQ(types["OBJ_DOOR"], 8 + 1 + 1 + 1 + 1 + 6); // with the large door across the butler's walk; the butchery's; Tom's "sexroom" and "tomsroom"; the father's workroom's; the first scenes' entrance leaf, kitchen, garden, stairs and dining doors
  EXPECT_EQ(types["OBJ_CHR"], 3 + 1 + 1 + 1 + 1 + 1 + 1);  // Mary, Tom and the butler; Ivor; Jed; Agnes; Jovita; Gene; Antonio
  EXPECT_EQ(types["OBJ_ITEM"], 14 + 1 + 1 + 5 + 1 + 6 + 7 + 2 + 4 + 5 + 3 + 5 + 1 + 1); // the cup, the key, the crate, the notebook and one of each further kind; the fuse; the padlock; the drawers' two keys, the wire's lamp, the washing's two poles; the tricycle; Ivor's bottle, plunger, notepad, pencil, piano and wrench; Jed's cleaver, saw button, bulb and four pieces of meat; Tom's chuck bottle and the poisoned one; Jovita's tray, basket, duster and rat poison; the butler's ice stick, bottle, water cup and two rat poisons; Gene's glass, stove and its knob; Antonio's mower, jerry can and three rocks; the father's cup; Gene's wine
  EXPECT_EQ(types["OBJ_BOX"], 4);   // the cabinet's drawers
  EXPECT_EQ(types["OBJ_WIRE"], 1);
  EXPECT_EQ(types["OBJ_CLOTH"], 1);
  EXPECT_EQ(types["OBJ_DESTRUCTIBLE"], 1 + 1); // the wall cross; the butchery lamp
  EXPECT_EQ(types["OBJ_BLOOD"], 1 + 1); // and the janitor's
  EXPECT_EQ(types["OBJ_LIGHT_CONE"], 3 + 1 + 1 + 1 + 1); // the two lamps and the hall light; and "shackLight"; the butchery's; "maid03" and "tomslight" in Tom's room
  EXPECT_EQ(types["OBJ_USABLE_ANIMATED"], 6 + 2 + 3 + 1 + 1 + 1 + 1 + 1); // a switch, a TV, a spirit board, a music box, two crosses; the thermostat and the oven; the saw, the carcass, the freezer; Tom's TV; the butler's light socket; Gene's TV; "maid03"'s switch "maid3naked"; the tea room's TV
  EXPECT_EQ(types["OBJ_PLAYER"], 1);
  EXPECT_EQ(types["OBJ_CAMERA"], 4 + 1 + 2 + 1 + 3); // and "shackCamera"; Jovita's "maid02" and "Maid02Photo"; "butlerLights"; Mary's death's three
  EXPECT_EQ(types["OBJ_PARTICLES"], 3 + 1 + 1 + 2); // and the kitchen's steam and Gene's stove's gas; the birthday's two candles
  EXPECT_EQ(types["OBJ_TRIGGER"], 2 + 1 + 1 + 1 + 1); // and the water mesh; the meat spot; "Grandfather"; the bed
  EXPECT_EQ(types["OBJ_USABLE_TRIGGER"], 2 + 1 + 3 + 1 + 3); // and the poisoned bottle's; the day-7 puzzle's photo, rat poison and padlock; the butler's water cup; the rocks' in Antonio's lawn
  EXPECT_EQ(types["OBJ_SOUND"], 2);
  EXPECT_EQ(types["OBJ_STATIC_ANIMATED"], 3 + 1 + 1); // two clocks and the devil; agnes's crow; Mary's
  EXPECT_EQ(types["OBJ_MIRROR"], 1);
  EXPECT_EQ(types["OBJ_PARALLEL"], 1);
  // The camera markers: one of each drift direction, by the names the
  // first scenes ask for.
  std::map<std::string, Int> markers;
  for (Int i = 0; i < d.objs.elms(); i++) {
    Game::AreaObj& o = d.objs[i];
    if (!Equal(o.type()(), "OBJ_CAMERA")) continue;
    const Param* name = o.findParam(u"name");
    const Param* dir = o.findParam(u"MoveDir");
    ASSERT_TRUE(name && dir);
    EXPECT_EQ(dir->type, PARAM_ENUM);
    markers[std::string(Str8(name->asText())())] = dir->asEnum();
  }
  const std::map<std::string, Int> wanted = {{"peepcam", 0}, {"yardCam", 1}, {"tableCam", 2}, {"roomCam", 3},
                                             {"shackCamera", 0}, {"maid02", 0}, {"Maid02Photo", 0},
                                             {"butlerLights", 0}, {"marydeath01", 0}, {"gclock", 1},
                                             {"marydeath02", 2}};
  EXPECT_EQ(markers, wanted);
  // Each item's "key" (through its template) is one locked door's or
  // drawer's, key 2 (the jail's achievement) among them.
  std::map<Int, int> lockedByKey, itemsByKey;
  for (Int i = 0; i < d.objs.elms(); i++) {
    Game::AreaObj& o = d.objs[i];
    const Param*   key = o.findParam(u"key");
    if (!key) continue;
    const Param* locked = o.findParam(u"locked");
    if ((Equal(o.type()(), "OBJ_DOOR") || Equal(o.type()(), "OBJ_BOX")) && locked && locked->asBool())
      lockedByKey[key->asInt()]++;
    if (Equal(o.type()(), "OBJ_ITEM")) itemsByKey[key->asInt()]++;
  }
  ASSERT_EQ(itemsByKey.size(), 3u);
  EXPECT_EQ(itemsByKey.count(2), 1u);
  for (const auto& [key, items] : itemsByKey) {
    EXPECT_NE(key, 0);
    EXPECT_EQ(items, 1) << key;
    EXPECT_EQ(lockedByKey[key], 1) << key;
  }
  // The walls block their cells of the grid; the door's stay open.
  EXPECT_FALSE(d.path()->walkable(4, 8));
  EXPECT_FALSE(d.path()->walkable(5, 4));
  EXPECT_TRUE(d.path()->walkable(8, 4));
  EXPECT_TRUE(d.path()->walkable(8, 8));
}
} // namespace

namespace {
// The world's meshes (the ground of each area and the house's models) carry
// their render form: loading builds none, and a part without one chooses
// no technique and is never drawn.
TEST_F(GameData, TheWorldsMeshesLoadReadyToDraw) {
  auto ready = [](const Mesh& m, const std::string& what) {
    ASSERT_GT(m.parts.elms(), 0) << what;
    for (Int i = 0; i < m.parts.elms(); i++) {
      const MeshPart& p = m.parts[i];
      EXPECT_GT(p.render.vtxs(), 0) << what;
      EXPECT_GT(p.render.tris(), 0) << what;
      EXPECT_NE(p.shader[RM_SIMPLE], nullptr) << what;
      EXPECT_NE(p.shader[RM_SOLID], nullptr) << what;
    }
  };
  for (const char* xz : WORLD_AREAS) {
    AreaOnFile        area;
    ASSERT_TRUE(area.load(path(std::string("World/world.world/Game/Area/") + xz))) << xz;
    Game::Area::Data& d = area.d;
    ASSERT_GT(d.mesh.meshes.elms(), 0) << xz;
    for (Int i = 0; i < d.mesh.meshes.elms(); i++) ready(d.mesh.meshes[i], std::string("the ground of area ") + xz);
  }
  // The models of the objects, doors and characters; those on a skeleton
  // carry their bone indices and weights into the render form.
  const struct {
    const char* model;
    bool        skinned;
  } models[] = {{"House/wall_long", false}, {"House/floor", false},     {"House/table", false},
                {"House/door", false},      {"Items/cup", false},       {"House/door_large", false},
                {"House/safe", true},       {"House/fridge", true},     {"Characters/maid01", true}};
  for (const auto& row : models) {
    Mesh m;
    ASSERT_TRUE(m.load(P(path(std::string("Obj/") + row.model + ".mesh")))) << row.model;
    ready(m, row.model);
    const UInt bones = m.parts.elms() ? m.parts[0].render.vtx_flag & (VTX_MATRIX | VTX_BLEND) : 0;
    EXPECT_EQ(bones, row.skinned ? VTX_MATRIX | VTX_BLEND : 0u) << row.model;
  }
}
} // namespace

namespace {
// The tutorial room: a closed room (no player of its own: the player is
// brought along), its two waypoints inside it, and the wake-up that ends
// at its "End".
TEST_F(GameData, TheTutorialRoomIsClosedAndHoldsItsWaypoints) {
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/tutorialroom.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<std::string, int> types = TypeCounts(d);
  EXPECT_EQ(types["OBJ_WALL"], 4);
  EXPECT_EQ(types["OBJ_PLAYER"], 0);
  EXPECT_FALSE(d.path()->walkable(8, 4)) << "no door";
  EXPECT_TRUE(d.path()->walkable(8, 8));
  for (const char* name : {"start", "Cut_tutorial_vedrin"}) {
    SCOPED_TRACE(name);
    Game::Waypoint w;
    ASSERT_TRUE(w.load(P(path(std::string("World/tutorialroom.world/Game/Waypoint/") + name))));
    ASSERT_EQ(w.points.elms(), 2);
    for (Int i = 0; i < w.points.elms(); i++) {
      const auto& p = w.points[i];
      EXPECT_GT(p.pos.x, 4);
      EXPECT_LT(p.pos.x, 12);
      EXPECT_GT(p.pos.z, 4);
      EXPECT_LT(p.pos.z, 12);
    }
  }
  Animation wake;
  ASSERT_TRUE(wake.load(P(path("Anim/Cutscenes/Cut_tutorial_vedrinwakeup.anim"))));
  EXPECT_TRUE(wake.eventOccured("End", 0, wake.length()));
  EXPECT_LT(wake.length(), 16.5f) << "ended by its event, before the room's limit";
}
// The tutorial room's lessons: Lucifer, the only character of the room,
// stands in it by the first lesson's notebook and flashlight; every prop his lessons conjure has its template of the type
// the lesson needs, named as the lesson finds it; the cup breaks into
// pieces; his lines reach number 54.
TEST_F(GameData, TheTutorialRoomHoldsLuciferAndHisProps) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/tutorialroom.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  ASSERT_TRUE(named.count("TutorialAgent"));
  const Vec at = named["TutorialAgent"]->matrixFinal().pos;
  EXPECT_TRUE(at.x > 4 && at.x < 12 && at.z > 4 && at.z < 12) << "inside the room";
  for (const char* item : {"notebook", "flashlight"}) EXPECT_TRUE(named.count(item)) << "the first lesson's " << item;
  const struct {
    const char* prop;
    const char* type;
    const char* name;
  } rows[] = {{"toycar2", "OBJ_ITEM", "toycar2"},        {"box", "OBJ_ITEM", "box"},
              {"boxTrigger", "OBJ_TRIGGER", "boxTrigger"}, {"coffeecup", "OBJ_DESTRUCTIBLE", "coffeecup"},
              {"boombox", "OBJ_ITEM", "boombox"},        {"person", "OBJ_CHR", "person"},
              {"meat", "OBJ_ITEM", "meat"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.prop);
    Game::ObjParams t;
    ASSERT_TRUE(t.load(P(path(std::string("scene/tutorial/") + r.prop + ".obj"))));
    EXPECT_EQ(std::string(Str8(t.type())()), r.type);
    ASSERT_NE(t.findParam(u"name"), nullptr);
    EXPECT_EQ(std::string(Str8(t.findParam(u"name")->asText())()), r.name);
  }
  Game::ObjParams trigger, cup, person;
  ASSERT_TRUE(trigger.load(P(path("scene/tutorial/boxTrigger.obj"))));
  EXPECT_EQ(std::string(Str8(trigger.findParam(u"item")->asText())()), "box") << "the box is lifted into it";
  ASSERT_TRUE(person.load(P(path("scene/tutorial/person.obj"))));
  EXPECT_TRUE(person.findParam(u"mc")->asBool()) << "mind control takes him over";
  ASSERT_TRUE(cup.load(P(path("scene/tutorial/coffeecup.obj"))));
  EXPECT_EQ(cup.findParam(u"power")->asInt(), 2) << "within the lesson's telekinesis level";
  DestructMesh pieces;
  ASSERT_TRUE(pieces.load(P(path(std::string(Str8(cup.findParam(u"destruct")->asText())())))));
  EXPECT_EQ(pieces.parts(), 4);
  // His lines, in the game's working folder.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(data->dir.path());
  Localization l;
  EXPECT_TRUE(l.load());
  std::filesystem::current_path(cwd);
  Str out;
  EXPECT_TRUE(l.find(out, 35, 54, false).is());
}

// Mary's kitchen: the objects her script finds by name, each of its class's
// type, the padlock (a pocket item with its icon) and her round, whose point
// 4 (where the cutscene and the next day put her) stands by the fridge.
TEST_F(GameData, MarysKitchenHasWhatHerDayUses) {
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<std::string, Game::AreaObj*> named = ByName(d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"thermostat", "OBJ_USABLE_ANIMATED"}, {"gasOven", "OBJ_USABLE_ANIMATED"}, {"pizza", "OBJ_STATIC"},
              {"foodsteam", "OBJ_PARTICLES"}, {"fridge", "OBJ_DOOR"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  Game::ObjParams padlock;
  ASSERT_TRUE(padlock.load(P(path("Obj/Items/padlock.obj"))));
  EXPECT_EQ(std::string(Str8(padlock.findParam(u"name")->asText())()), "padlock");
  EXPECT_EQ(padlock.findParam(u"weight")->asInt(), 1);
  EXPECT_NE(std::find(data->files.begin(), data->files.end(), "Obj/Items/padlock.ico.gfx"), data->files.end());
  Game::Waypoint w;
  ASSERT_TRUE(w.load(P(path("World/world.world/Game/Waypoint/maid01"))));
  ASSERT_GE(w.points.elms(), 6);
  const Vec fridge = named["fridge"]->matrixFinal().pos;
  EXPECT_LT(Dist(Vec(w.points[4].pos.x, 0, w.points[4].pos.z), Vec(fridge.x, 0, fridge.z)), 1.5f);
}

// Jed's butchery: the objects his script finds by name, each of its class's
// type; his body with the points and the death's head his script reads; his
// actions with the events of his work; his waypoint, whose point 1 stands
// under the lamp; the bulb a pocket item with its icon, the meat what the
// meat spot counts.
TEST_F(GameData, JedsButcheryHasWhatHisDayUses) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"Butcher", "OBJ_CHR"},       {"circularsaw", "OBJ_USABLE_ANIMATED"}, {"pigpieaces", "OBJ_USABLE_ANIMATED"},
              {"bfreezer", "OBJ_USABLE_ANIMATED"}, {"meatSpot", "OBJ_TRIGGER"},   {"butchery", "OBJ_DOOR"},
              {"cleaver", "OBJ_ITEM"},      {"sawbutton", "OBJ_ITEM"},            {"bulb", "OBJ_ITEM"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  std::map<std::string, Int> blight; // the lamp and its light share the name
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    const Param* n = area.d.objs[i].findParam(u"name");
    if (n && Equal(n->asText()(), "blight")) blight[std::string(Str8(area.d.objs[i].type())())]++;
  }
  EXPECT_EQ(blight, (std::map<std::string, Int>{{"OBJ_DESTRUCTIBLE", 1}, {"OBJ_LIGHT_CONE", 1}}));
  EXPECT_EQ(std::string(Str8(named["meatSpot"]->findParam(u"item")->asText())()), "meat");
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/butcher.mesh"))));
  ASSERT_EQ(body.parts.elms(), 2);
  EXPECT_STREQ(body.parts[1].name, "ExploHead");
  Skeleton skel;
  ASSERT_TRUE(skel.load(P(path("Obj/Characters/butcher.skel"))));
  for (const char* point : {"RightHandPoint", "HeadPoint", "CenterPoint", "HandPoint"}) {
    bool found = false;
    for (Int i = 0; i < skel.points.elms(); i++) found |= Equal(skel.points[i].name, point);
    EXPECT_TRUE(found) << point;
  }
  // Each action's events lie where its motion reaches them: after the
  // blend-in, before the action's end (its length less the blend-in's time
  // for one that ends by itself).
  const struct {
    const char*              param; // the template's action, or none
    const char*              file;
    std::vector<const char*> events;
    Flt                      reach;
  } actions[] = {{"action1", "Anim/butcher/cut_meat.anim",
                  {"hack", "OpenFreezer", "CloseFreezer", "AttachCleaver", "DetachCleaver", "EndSlicing"}, 1},
                 {"action3", "Anim/butcher/scared.anim", {"Scared", "Ask"}, 0.2f},
                 {"action4", "Anim/butcher/fix.anim", {"startLoop"}, 0}, // held: it plays to its end
                 {nullptr, "Anim/butcher/fix_loop.anim", {}, 0}};
  for (const auto& a : actions) {
    SCOPED_TRACE(a.file);
    if (a.param) {
      const Param* v = named["Butcher"]->findParam(Str(a.param)());
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(std::string(Str8(v->asText())()), a.file);
    }
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file))));
    for (const char* ev : a.events) EXPECT_TRUE(anim.eventOccured(ev, 0, anim.length() - a.reach)) << ev;
  }
  Game::Waypoint w;
  ASSERT_TRUE(w.load(P(path("World/world.world/Game/Waypoint/butcher"))));
  ASSERT_EQ(w.points.elms(), 2);
  EXPECT_LT(Dist(named["circularsaw"]->matrixFinal().pos, w.points[0].pos), 1.5f) << "the saw by point 0";
  Game::ObjParams bulb;
  ASSERT_TRUE(bulb.load(P(path("Obj/Items/bulb.obj"))));
  EXPECT_EQ(bulb.findParam(u"weight")->asInt(), 1);
  EXPECT_NE(std::find(data->files.begin(), data->files.end(), "Obj/Items/bulb.ico.gfx"), data->files.end());
}

// Tom's corner: the objects his script finds by name, his rounds (point 7
// of his room's, two points of his bed's, Susan's place), his body's two
// looks and hand point, his actions (the drink puts the bottle down at
// "detach" before it takes it up at "attach") and the bottles' templates;
// Agnes with her bread and pen and her meal's events.
TEST_F(GameData, TomsCornerAndAgnesHaveWhatTheirDaysUse) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"sexroom", "OBJ_DOOR"}, {"tomstv", "OBJ_USABLE_ANIMATED"}, {"Grandfather", "OBJ_TRIGGER"},
              {"chuckbottle", "OBJ_ITEM"}, {"Poisonedbottle", "OBJ_ITEM"}, {"Tom", "OBJ_CHR"}, {"agnes", "OBJ_CHR"}};
  // By name and type: the trigger "Grandfather" shares its name with Fabius.
  for (const auto& r : rows) {
    Bool found = false;
    for (Int i = 0; i < area.d.objs.elms(); i++) {
      const Param* n = area.d.objs[i].findParam(u"name");
      found |= n && Equal(n->asText(), Str(r.name)) && Equal(area.d.objs[i].type()(), r.type);
    }
    EXPECT_TRUE(found) << r.name << " " << r.type;
  }
  Int triggers = 0;
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    const Param* item = area.d.objs[i].findParam(u"item");
    triggers += item && Equal(item->asText(), u"Poisonedbottle");
  }
  EXPECT_EQ(triggers, 1) << "the usable trigger the poisoned bottle goes into";
  const struct {
    const char* waypoint;
    Int         points;
  } walks[] = {{"uncletom", 8}, {"tom_bed", 2}, {"maid03_day7", 1}};
  for (const auto& w : walks) {
    Game::Waypoint wp;
    ASSERT_TRUE(wp.load(P(path(std::string("World/world.world/Game/Waypoint/") + w.waypoint)))) << w.waypoint;
    EXPECT_EQ(wp.points.elms(), w.points) << w.waypoint;
  }
  Mesh tom;
  ASSERT_TRUE(tom.load(P(path("Obj/Characters/tom.mesh"))));
  ASSERT_EQ(tom.parts.elms(), 2);
  EXPECT_STREQ(tom.parts[0].name, "normal");
  EXPECT_STREQ(tom.parts[1].name, "naked");
  ASSERT_NE(tom.skeleton(), nullptr);
  EXPECT_GE(tom.skeleton()->findPointI("LHandPoint"), 0);
  EXPECT_TRUE(Equal(named["Tom"]->findParam(u"action1")->asText(), u"Anim/tom/drink.anim"));
  Animation drink;
  ASSERT_TRUE(drink.load(P(path("Anim/tom/drink.anim"))));
  Flt detach = -1, attach = -1;
  for (Int i = 0; i < drink.events.elms(); i++) {
    if (Equal(drink.events[i].name, "detach")) detach = drink.events[i].time;
    if (Equal(drink.events[i].name, "attach")) attach = drink.events[i].time;
  }
  EXPECT_GE(detach, 0);
  EXPECT_GT(attach, detach);
  for (const char* t : {"obj/special/winebottle.obj", "obj/special/chuckbottle.obj", "Obj/special/Poisonedbottle.obj"}) {
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(t)))) << t;
    EXPECT_EQ(std::string(Str8(o.type())()), "OBJ_ITEM") << t;
  }
  Mesh agnes;
  ASSERT_TRUE(agnes.load(P(path("Obj/Characters/agnes.mesh"))));
  ASSERT_EQ(agnes.parts.elms(), 3);
  EXPECT_STREQ(agnes.parts[1].name, "Bread");
  EXPECT_STREQ(agnes.parts[2].name, "Pen");
  Animation meal;
  ASSERT_TRUE(meal.load(P(path("Anim/agnes/meal.anim"))));
  std::vector<std::string> events;
  for (Int i = 0; i < meal.events.elms(); i++) events.push_back(meal.events[i].name);
  EXPECT_EQ(events, (std::vector<std::string>{"bread", "pen"}));
}

// The scenes of Tom's death, his finding and the lawnmower: the door and
// light they switch in Tom's room, their places by his bed, the priest's
// template, and their animations with the events they wait for in the
// order they come, the closing "End" last.
TEST_F(GameData, TomsDeathAndTheLawnmowerHaveWhatTheirScenesUse) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  ASSERT_TRUE(named.count("tomsroom") && named.count("tomslight"));
  EXPECT_EQ(std::string(Str8(named["tomsroom"]->type())()), "OBJ_DOOR");
  EXPECT_EQ(std::string(Str8(named["tomslight"]->type())()), "OBJ_LIGHT_CONE");
  Game::Waypoint bed;
  ASSERT_TRUE(bed.load(P(path("World/world.world/Game/Waypoint/tom_bed"))));
  for (const char* w : {"C07_cop", "Cutscene08b", "C08_5_cop"}) {
    Game::Waypoint wp;
    ASSERT_TRUE(wp.load(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
    EXPECT_LT(Dist(wp.points[0].pos, bed.points[0].pos), 3) << w << " lies by Tom's bed";
  }
  Game::ObjParams priest;
  ASSERT_TRUE(priest.load(P(path("obj/priest01.obj"))));
  EXPECT_EQ(std::string(Str8(priest.type())()), "OBJ_CHR");
  EXPECT_TRUE(Equal(priest.findParam(u"name")->asText(), u"Priest01"));
  Mesh gardener;
  ASSERT_TRUE(gardener.load(P(path("Obj/Characters/gardener.mesh"))));
  Bool head = false;
  for (Int i = 0; i < gardener.parts.elms(); i++) head |= Equal(gardener.parts[i].name, "head");
  EXPECT_TRUE(head) << "the gardener's part the lawnmower takes";
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {
      {"Anim/uncletom/tom_death.anim", {"step", "drinking", "tomfall01", "Break", "tomfall02", "End"}},
      {"Anim/uncletom/tom_death_face.anim", {"Line4"}},
      {"Anim/cutscenes/Cut08a_father.anim", {"step", "doorknock", "door", "lights", "step", "End"}},
      {"Anim/cutscenes/Cut08a_father_face.anim", {"Line28", "Line29"}},
      {"Anim/cutscenes/Cut08b_father.anim", {"step", "End"}},
      {"Anim/cutscenes/Cut08b_father_face.anim", {"Line30", "Line31", "Line32"}},
      {"Anim/cutscenes/Cut08b_detective_face.anim", {"Line28", "Line29"}},
      {"Anim/cutscenes/Cut08_5_detective.anim", {"End"}},
      {"Anim/cutscenes/Cut08_5_detective_face.anim", {"Line30", "Line31", "Line32", "Line33"}},
      {"Anim/cutscenes/Cut08_5_priest_face.anim", {"Line1", "Line2"}},
      {"Anim/gardener/die.anim", {"gore", "slow", "End"}},
  };
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::pair<Flt, std::string>> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.emplace_back(anim.events[i].time, anim.events[i].name);
    std::sort(events.begin(), events.end());
    std::vector<std::string> names;
    for (const auto& e : events) {
      names.push_back(e.second);
      EXPECT_LT(e.first, anim.length()) << a.file << " " << e.second << " before the end";
    }
    EXPECT_EQ(names, a.events) << a.file;
  }
  for (const char* f : {"Anim/vedrin/tom_death.anim", "sound/sfx/sfx_tomfall01.wav", "sound/sfx/sfx_tomfall02.wav",
                        "Sound/VoiceOvers_en/vo_tom_drinking.wav", "sound/sfx/sfx_doorknock.wav",
                        "sound/sfx/effect_goresounds.ogg", "particle/bloodSpray5.particle",
                        "Data/LocalData/night2.environment.txt"})
    EXPECT_NE(std::find(data->files.begin(), data->files.end(), f), data->files.end()) << f;
}

// The visit and Wayne's escape: the window that opens only when the scene
// starts it and the Grandfather's bottle by his room, the second priest's
// template, the four places (the day talk's and the night's with the
// player's second point), the window's swing on its bone, and the
// animations' events in the order the scene waits for them.
TEST_F(GameData, TheVisitAndWaynesEscapeHaveWhatTheirSceneUses) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/1, 1")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  ASSERT_TRUE(named.count("c9window") && named.count("gfwine") && named.count("Grandfather"));
  const Vec fabius = named["Grandfather"]->matrixFinal().pos;
  for (const char* item : {"c9window", "gfwine"}) {
    EXPECT_EQ(std::string(Str8(named[item]->type())()), "OBJ_ITEM") << item;
    EXPECT_LT(Dist(named[item]->matrixFinal().pos, fabius), 2) << item << " by the Grandfather";
  }
  Game::AreaObj& window = *named["c9window"];
  EXPECT_TRUE(window.findParam(u"disableAnim") && window.findParam(u"static")) << "shut and still until the scene";
  ASSERT_NE(window.findParam(u"anim"), nullptr);
  Animation swing;
  ASSERT_TRUE(swing.load(P(path(Str8(window.findParam(u"anim")->asText())()))));
  Skeleton leaf;
  ASSERT_TRUE(leaf.load(P(path("Obj/Items/c9window.skel"))));
  ASSERT_EQ(leaf.bones.elms(), 1);
  EXPECT_GE(swing.findBoneI(leaf.bones[0].name), 0) << "the swing moves the window's bone";
  Game::ObjParams priest;
  ASSERT_TRUE(priest.load(P(path("obj/priest02.obj"))));
  EXPECT_EQ(std::string(Str8(priest.type())()), "OBJ_CHR");
  EXPECT_TRUE(Equal(priest.findParam(u"name")->asText(), u"Priest02"));
  for (const auto& [w, points] : {std::pair{"Cutscene09a", 2}, {"Cutscene09b", 2}, {"Cut09c", 1}, {"Cut09d", 1}}) {
    Game::Waypoint wp;
    ASSERT_TRUE(wp.load(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
    EXPECT_EQ(wp.points.elms(), points) << w;
  }
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {
      {"Anim/cutscenes/Cut09a_father.anim", {"step", "zoom", "step", "suspense", "End"}},
      {"Anim/cutscenes/Cut09a_father_face.anim", {"Line33", "Line34", "Line35", "Line36", "Line37"}},
      {"Anim/cutscenes/Cut09a_grandfather_face.anim", {"Line3", "Line4", "Line5", "Line6", "Line7", "Line8"}},
      {"Anim/cutscenes/Cut09b_grandfather.anim", {"step", "step", "End"}},
      {"Anim/cutscenes/Cut09b_maid03.anim", {"doorbell", "step", "door", "zoom", "vedrin"}},
      {"Anim/cutscenes/Cut09b_priest01_face.anim", {"Line3", "Line4", "Line5"}},
      {"Anim/cutscenes/Cut09c_wayne.anim",
       {"stepCarpet", "stepWood", "window_open", "jump_from_window", "step", "stepGrass", "End"}},
      {"Anim/cutscenes/Cut09d_wayne.anim", {"step", "bottle_hit", "wine_rattle", "bodyfall", "fade", "End"}},
      {"Anim/cutscenes/Cut09d_gf.anim", {"step", "break"}},
      {"Anim/cutscenes/Cut09d_gf_face.anim", {"Line12", "Line13", "Line14"}},
  };
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::pair<Flt, std::string>> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.emplace_back(anim.events[i].time, anim.events[i].name);
    std::sort(events.begin(), events.end());
    std::vector<std::string> names;
    for (const auto& e : events) {
      names.push_back(e.second);
      EXPECT_LT(e.first, anim.length()) << a.file << " " << e.second << " before the end";
    }
    EXPECT_EQ(names, a.events) << a.file;
  }
  for (const char* f : {"Anim/cutscenes/Cut09a_vedrin.anim", "Anim/cutscenes/Cut09b_vedrin.anim",
                        "sound/sfx/sfx_doorbell.wav", "sound/sfx/bottle_hit.wav", "Sound/VoiceOvers_en/vo_narration_6.wav",
                        "Obj/Items/gfwine.mesh"})
    EXPECT_NE(std::find(data->files.begin(), data->files.end(), f), data->files.end()) << f;
}

// Each object is written into the area under it (the house's first area
// would otherwise hold the characters' places beyond it), and no object is
// written twice.
TEST_F(GameData, EachObjectLiesInTheAreaUnderIt) {
  std::set<std::string> ids;
  Int                   objects = 0;
  const VecI2 cells[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; // as WORLD_AREAS names them
  for (size_t a = 0; a < std::size(cells); a++) {
    SCOPED_TRACE(WORLD_AREAS[a]);
    AreaOnFile area;
    ASSERT_TRUE(area.load(path(std::string("World/world.world/Game/Area/") + WORLD_AREAS[a])));
    const Vec lo(Flt(cells[a].x) * 32, 0, Flt(cells[a].y) * 32);
    for (Int i = 0; i < area.d.objs.elms(); i++) {
      const Game::AreaObj& o = area.d.objs[i];
      const Vec            at = o.matrix.pos;
      EXPECT_TRUE(at.x >= lo.x && at.x < lo.x + 32 && at.z >= lo.z && at.z < lo.z + 32)
          << Str8(o.type())() << " at " << at.x << ", " << at.z;
      EXPECT_TRUE(ids.insert(std::string(reinterpret_cast<const char*>(o.id.b), 16)).second);
      objects++;
    }
  }
  EXPECT_GT(objects, 0);
}

// Cutscenes 27 to 30: the places beside the father's spot, the book, the
// door and the window by their characters, the bullet, the tutor's wound
// points, every animation's events in order before its end, the files.
TEST_F(GameData, TheScenesOfTheBookTheSuicideAndTheMaidHaveWhatTheyUse) {
  Game::Waypoint spot;
  ASSERT_TRUE(spot.load(P(path("World/world.world/Game/Waypoint/Cutscene13"))));
  for (const char* w : {"Cut13b", "Cutscene15"}) {
    Game::Waypoint wp;
    ASSERT_TRUE(wp.load(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
    EXPECT_LT(Dist(wp.points[0].pos, spot.points[0].pos), 2) << w << " lies by the father's spot";
  }
  // The placed objects, each by its character, in whichever area they lie.
  std::map<std::string, Vec> at;
  std::map<std::string, std::string> type;
  for (const auto& e : std::filesystem::directory_iterator(path("World/world.world/Game/Area"))) {
    AreaOnFile area;
    ASSERT_TRUE(area.load(e.path().string()));
    for (Int i = 0; i < area.d.objs.elms(); i++)
      if (const Param* n = area.d.objs[i].findParam(u"name"); n && !Equal(area.d.objs[i].type()(), u"OBJ_TRIGGER")) {
        at[std::string(Str8(n->asText())())] = area.d.objs[i].matrix.pos;
        type[std::string(Str8(n->asText())())] = std::string(Str8(area.d.objs[i].type())());
      }
  }
  const struct {
    const char *name, *by;
  } placed[] = {{"satanbook", "Father"}, {"grandfatherroom01", "Grandfather"}, {"tutorwindow", "Tutor"}};
  for (const auto& p : placed) {
    ASSERT_TRUE(at.count(p.name) && at.count(p.by)) << p.name;
    EXPECT_LT(Dist(at[p.name], at[p.by]), 2.5f) << p.name << " by " << p.by;
  }
  EXPECT_EQ(type["grandfatherroom01"], "OBJ_DOOR");
  Game::ObjParams bullet;
  ASSERT_TRUE(bullet.load(P(path("obj/special/bullet.obj"))));
  EXPECT_EQ(std::string(Str8(bullet.type())()), "OBJ_DEBRIS") << "a flying piece";
  Skeleton tutor;
  ASSERT_TRUE(tutor.load(P(path("Obj/Characters/tutor.skel"))));
  for (const char* point : {"HandPoint", "BloodPoint", "BloodPoint2"}) EXPECT_NE(tutor.findPoint(point), nullptr) << point;
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {
      {"Anim/cutscenes/Cut13_father.anim", {"step", "step", "drop", "step", "End"}},
      {"Anim/cutscenes/Cut13_father_face.anim", {"Line38", "Line39"}},
      {"Anim/cutscenes/Cut13b_father.anim", {"step", "step", "End"}},
      {"Anim/cutscenes/Cut13b_father_face.anim", {"Line40", "Line41", "Line42"}},
      {"Anim/cutscenes/Cut13b_mother_face.anim", {"Line6"}},
      {"Anim/tutor/suicide.anim",
       {"AttachGun", "Eyes", "Slow", "Gunsound", "Shoot", "extraGore", "DetachGun", "Drop", "End"}},
      {"Anim/cutscenes/Cut15_father_face.anim", {"Line43", "Line44", "Line45"}},
      {"Anim/cutscenes/Cut15_detective.anim", {"step", "step", "End"}},
      {"Anim/cutscenes/Cut15_detective_face.anim", {"Line34", "Line35", "Line36", "Line37", "Line38"}},
  };
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::pair<Flt, std::string>> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.emplace_back(anim.events[i].time, anim.events[i].name);
    std::sort(events.begin(), events.end());
    std::vector<std::string> names;
    for (const auto& e : events) {
      names.push_back(e.second);
      EXPECT_LT(e.first, anim.length()) << a.file << " " << e.second << " before the end";
    }
    EXPECT_EQ(names, a.events) << a.file;
  }
  // Each file the scenes name, whatever writer made it (the file layer finds
  // a name whatever its case).
  for (const char* f : {"Anim/cutscenes/Cut20_vedrin.anim", "sound/sfx/effect_dropwood.wav", "sound/sfx/sfx_windowbreak.wav",
                        "sound/sfx/sfx_teacherdrop.wav", "sound/sfx/effect_gunshot.ogg",
                        "Sound/VoiceOvers_en/vo_narration_7.wav", "particle/bloodburst.particle",
                        "particle/bloodburst2.particle", "particle/bloodburst3.particle", "particle/bloodburst6.particle",
                        "particle/bloodburst8.particle", "particle/bloodSpray2.particle", "particle/bloodSpray3.particle",
                        "particle/bloodSpray5.particle", "particle/bloodSpray6.particle",
                        "particle/largedustcloud.particle", "particle/mindcontrol.particle",
                        "obj/particles/dust/largedustcloud.obj", "Data/LocalData/night3.environment.txt"}) {
    Bool found = false;
    for (const std::string& d : data->files) found |= Equal(Str(d.c_str())(), Str(f)());
    EXPECT_TRUE(found) << f;
  }
}

// James's classroom: what his script finds by name (the answer cards, the
// revolver, the splats and the corpses), the trigger taking the revolver,
// his two waypoints, his wounds as parts of his body, his wait as action
// 2, and the revolver loaded only by combining the bullets into it.
TEST_F(GameData, TheTutorsClassroomHasWhatHisDaysUse) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 1")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"1", "OBJ_ITEM"},           {"2", "OBJ_ITEM"},           {"3", "OBJ_ITEM"},
              {"revolver", "OBJ_ITEM"},    {"bullets", "OBJ_ITEM"},     {"teacherSplat", "OBJ_STATIC"},
              {"teacherSplat2", "OBJ_STATIC"}, {"sguestcorpse", "OBJ_STATIC"}, {"gfathercorpse", "OBJ_STATIC"},
              {"Tutor", "OBJ_CHR"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  Int triggers = 0;
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    const Param* item = area.d.objs[i].findParam(u"item");
    triggers += item && Equal(item->asText(), u"revolver") && Equal(area.d.objs[i].type()(), "OBJ_USABLE_TRIGGER");
  }
  EXPECT_EQ(triggers, 1) << "the usable trigger the revolver goes into";
  Game::AreaObj& james = *named["Tutor"];
  EXPECT_TRUE(Equal(james.findParam(u"action2")->asText(), u"Anim/tutor/wait.anim"));
  EXPECT_TRUE(james.findParam(u"mc")->asBool()) << "steered to the revolver";
  Animation wait;
  EXPECT_TRUE(wait.load(P(path("Anim/tutor/wait.anim"))));
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/tutor.mesh"))));
  std::vector<std::string> parts;
  for (Int i = 0; i < body.parts.elms(); i++) parts.push_back(body.parts[i].name);
  EXPECT_EQ(parts, (std::vector<std::string>{"body", "BulletHole", "HeadBlood", "HeadNormal"}));
  // His walk: the body's base name gives it him at creation.
  Game::Waypoint tutor;
  ASSERT_TRUE(tutor.load(P(path("World/world.world/Game/Waypoint/tutor"))));
  ASSERT_EQ(tutor.points.elms(), 3);
  EXPECT_LT(Dist(tutor.points[0].pos, named["Tutor"]->matrixFinal().pos), 0.05f);
  Game::ObjParams revolver, bullets;
  ASSERT_TRUE(revolver.load(P(path("Obj/Items/revolver.obj"))));
  ASSERT_TRUE(bullets.load(P(path("Obj/Items/bullets.obj"))));
  EXPECT_NE(revolver.findParam(u"needsCombine"), nullptr);
  EXPECT_TRUE(Equal(bullets.findParam(u"combineTo")->asText(), u"revolver"));
  EXPECT_TRUE(Equal(bullets.findParam(u"combinedName")->asText(), u"revolver"));
}

// McGuffin's yard: what his script finds by name (the yard light as a
// breakable and as a cone light, the marker of the garage walk), the
// dinner table, his actions, his body's parts, the templates he makes
// objects of, and the garage walk ending by the driver's place.
TEST_F(GameData, McGuffinsYardHasWhatHisNightUses) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 1")));
  std::map<std::string, Int> yard;
  Int                        tables = 0;
  const Game::AreaObj*       cop = nullptr;
  Game::Waypoint             dinner; // his place at the dinner, facing the table
  ASSERT_TRUE(dinner.load(P(path("World/world.world/Game/Waypoint/police01"))));
  ASSERT_EQ(dinner.points.elms(), 2);
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    const Game::AreaObj& o = area.d.objs[i];
    const std::string    type(Str8(o.type())());
    const Param*         name = o.findParam(u"name");
    if (name && Equal(name->asText(), u"yardLight")) yard[type]++;
    if (name && Equal(name->asText(), u"copToCarage1")) yard[type]++;
    if (name && Equal(name->asText(), u"Police01")) cop = &o;
    tables += type == "OBJ_STATIC" && o.mesh() && Equal(_Meshes.name(o.mesh()()), u"Obj/House/table.mesh") &&
              Dist(o.matrix.pos, dinner.points[1].pos) < 1.5f;
  }
  EXPECT_EQ(yard, (std::map<std::string, Int>{{"OBJ_DESTRUCTIBLE", 1}, {"OBJ_LIGHT_CONE", 1}, {"OBJ_CAMERA", 1}}));
  EXPECT_EQ(tables, 1) << "the dinner table before his place";
  ASSERT_NE(cop, nullptr);
  EXPECT_EQ(std::string(Str8(cop->type())()), "OBJ_CHR");
  for (const char16_t* action : {u"action1", u"action2"}) {
    Animation a;
    EXPECT_TRUE(a.load(P(path(std::string(Str8(cop->findParam(action)->asText())()))))) << Str8(action)();
  }
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/cop01.mesh"))));
  std::vector<std::string> parts;
  for (Int i = 0; i < body.parts.elms(); i++) parts.push_back(body.parts[i].name);
  EXPECT_EQ(parts, (std::vector<std::string>{"body", "head", "hat", "Jacket", "BodyHide"}));
  EXPECT_NE(body.skeleton()->findPoint("headPoint"), nullptr);
  const struct {
    const char* file;
    const char* type;
  } templates[] = {{"obj/special/cig.obj", "OBJ_ITEM"},
                   {"obj/special/cigsmoke.obj", "OBJ_PARTICLES"},
                   {"Characters/cop01/head.obj", "OBJ_ITEM"}};
  for (const auto& t : templates) {
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(t.file)))) << t.file;
    EXPECT_EQ(std::string(Str8(o.type())()), t.type) << t.file;
  }
  Game::Waypoint walk, driver;
  ASSERT_TRUE(walk.load(P(path("World/world.world/Game/Waypoint/cop_tocarage"))));
  ASSERT_TRUE(driver.load(P(path("World/world.world/Game/Waypoint/driverStart"))));
  EXPECT_LT(Dist(walk.points[8].pos, driver.points[0].pos), 3);
}

// Susan's corner: the objects her script finds by name, the trigger at the
// machine waiting for the powder that lies by it, her round's 34 points
// with the bath tap past point 16 and the bathroom door at point 33, her
// three actions, and her flashlight's template (an item of the house's
// flashlight model, "Glow" and all).
TEST_F(GameData, SusansCornerHasWhatHerDaysUse) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/1, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"Maid03", "OBJ_CHR"},          {"washingmachine", "OBJ_USABLE_ANIMATED"},
              {"bathCross", "OBJ_USABLE_ANIMATED"}, {"maid03", "OBJ_TRIGGER"},
              {"peepwc", "OBJ_DOOR"},         {"bathroom_door", "OBJ_CAMERA"}, {"breakpowder", "OBJ_ITEM"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  EXPECT_TRUE(Equal(named["maid03"]->findParam(u"item")->asText(), u"breakpowder"));
  const Vec machine = named["washingmachine"]->matrixFinal().pos;
  EXPECT_LT(Dist(named["breakpowder"]->matrixFinal().pos, machine), 1.5f);
  Game::Waypoint round;
  ASSERT_TRUE(round.load(P(path("World/world.world/Game/Waypoint/maid03c"))));
  ASSERT_EQ(round.points.elms(), 34);
  EXPECT_LT(Dist(named["Maid03"]->matrixFinal().pos, round.points[0].pos), 0.5f) << "she starts at point 0";
  EXPECT_LT(Dist(machine, round.points[2].pos), 9.0f) << "the machine seen from point 2";
  EXPECT_LT(Dist(named["bathCross"]->matrixFinal().pos, round.points[17].pos), 1.5f);
  EXPECT_LT(Dist(named["peepwc"]->matrixFinal().pos, round.points[33].pos), 1.5f);
  for (const char* a : {"action1", "action2", "action3"}) {
    const Param* p = named["Maid03"]->findParam(Str(a)());
    ASSERT_TRUE(p) << a;
    Animation anim;
    EXPECT_TRUE(anim.load(P(path(std::string(Str8(p->asText())()))))) << a;
  }
  Game::ObjParams light;
  ASSERT_TRUE(light.load(P(path("obj/wayne_flashlight.obj"))));
  EXPECT_EQ(std::string(Str8(light.type())()), "OBJ_ITEM");
  ASSERT_TRUE(light.mesh());
  Bool glow = false;
  for (Int i = 0; i < light.mesh()->parts.elms(); i++) glow |= Equal(light.mesh()->parts[i].name, "Glow");
  EXPECT_TRUE(glow);
}

// Fabius's room and the cellar chamber: he with his reading and kneeling,
// the hatch locked, the strapped look with its ring, the cups' four places
// (the fourth in the parallel world only), the items his ritual watches and
// what is used on or combined into them, the candles' flame by the names
// his script gives, and his ways.
TEST_F(GameData, FabiussRoomAndCellarHaveWhatHisRitualUses) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/1, 1")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  ASSERT_TRUE(named.count("Grandfather") && named.count("hatch") && named.count("straps"));
  EXPECT_EQ(std::string(Str8(named["Grandfather"]->type())()), "OBJ_CHR");
  EXPECT_TRUE(Equal(named["Grandfather"]->findParam(u"action1")->asText(), u"Anim/Grandfather/read.anim"));
  EXPECT_TRUE(Equal(named["Grandfather"]->findParam(u"action5")->asText(), u"Anim/Grandfather/kneel.anim"));
  EXPECT_EQ(std::string(Str8(named["hatch"]->type())()), "OBJ_DOOR");
  EXPECT_TRUE(named["hatch"]->findParam(u"locked")->asBool());
  std::map<std::string, bool> cupPlaces; // by item: "disabled"
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    Game::AreaObj& o = area.d.objs[i];
    const Param*   item = o.findParam(u"item");
    if (item && Equal(o.type()(), "OBJ_USABLE_TRIGGER") && Starts(item->asText()(), u"cup"))
      cupPlaces[std::string(Str8(item->asText())())] = o.findParam(u"disabled")->asBool();
  }
  EXPECT_EQ(cupPlaces, (std::map<std::string, bool>{{"cup1", true}, {"cup2", true}, {"cup3", true}, {"cup4", false}}));
  const struct {
    const char*     file;
    const char16_t* param; // null: only the template
    const char16_t* value;
  } items[] = {{"Obj/Items/GrandfatherKnife.obj", nullptr, nullptr},
               {"Obj/Items/shackles.obj", u"usedItem", u"strap"},
               {"Obj/Items/strap.obj", nullptr, nullptr},
               {"Obj/Items/candles1.obj", u"usedItem", u"matches"},
               {"Obj/Items/candles4.obj", u"usedItem", u"matches"},
               {"Obj/Items/cup1.obj", nullptr, nullptr},
               {"Obj/Items/cup4.obj", u"needsCombine", nullptr},
               {"Obj/Items/wine.obj", u"combineTo", u"cup4"},
               {"Obj/Items/wine.obj", u"combinedName", u"cup4"}};
  for (const auto& r : items) {
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(r.file)))) << r.file;
    EXPECT_EQ(std::string(Str8(o.type())()), "OBJ_ITEM") << r.file;
    if (!r.param) continue;
    const Param* v = o.findParam(r.param);
    ASSERT_NE(v, nullptr) << r.file;
    if (r.value) {
      EXPECT_TRUE(Equal(v->asText(), r.value)) << r.file;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(path("Obj/Items/wine.ico.gfx"))) << "a pocket item needs its icon";
  const struct {
    const char*              file;
    std::vector<std::string> parts;
  } models[] = {{"Obj/Items/strap.mesh", {"strap", "buckle"}}, {"Obj/Cellar/straps.mesh", {"straps", "ring"}}};
  for (const auto& m : models) {
    Mesh mesh;
    ASSERT_TRUE(mesh.load(P(path(m.file)))) << m.file;
    std::vector<std::string> parts;
    for (Int i = 0; i < mesh.parts.elms(); i++) parts.push_back(mesh.parts[i].name);
    EXPECT_EQ(parts, m.parts) << m.file;
  }
  // The flame's shape under the name the script climbs out of the data
  // folder with.
  EXPECT_EQ(std::string(Str8(DataName(u"../data/scene/cellar/cellar_chamber/candles/particlemesh.mesh"))()),
            "scene/cellar/cellar_chamber/candles/particlemesh.mesh");
  Mesh flame;
  EXPECT_TRUE(flame.load(P(path("scene/cellar/cellar_chamber/candles/particlemesh.mesh"))));
  Particles candles;
  EXPECT_TRUE(candles.load(P(path("particle/candles.particle"))));
  for (const char* a : {"Anim/Grandfather/read.anim", "Anim/Grandfather/kneel.anim"}) {
    Animation anim;
    EXPECT_TRUE(anim.load(P(path(a)))) << a;
  }
  EXPECT_NE(std::find(data->files.begin(), data->files.end(), "Sound/VoiceOvers_en/vo_male_mumbling.wav"),
            data->files.end());
  // His final place is the third point of a longer way: walking on from it
  // is what tells his script he is there.
  Game::Waypoint way;
  ASSERT_TRUE(way.load(P(path("World/world.world/Game/Waypoint/grandfather_final"))));
  EXPECT_GT(way.points.elms(), 3);
}

// Wayne's cellar: Wayne himself, the only one of the world, with his
// three actions, his body with its jacket and the actions' events (the
// swing's and the turn's), the crosses that harm standing up, each a step
// beyond its place of "crosses" (cross 1 point 0, cross 2 point 2, cross 3
// point 1), the chamber door he locks, and the waiting place and knife he
// shares with Fabius, found by the letter case his script gives.
TEST_F(GameData, WaynesCellarHasHisCrossesTheirPlacesAndTheChamberDoor) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/1, 1")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  Int waynes = 0;
  for (const char* a : WORLD_AREAS) {
    AreaOnFile other;
    ASSERT_TRUE(other.load(path(std::string("World/world.world/Game/Area/") + a))) << a;
    for (Int i = 0; i < other.d.objs.elms(); i++)
      if (const Param* n = other.d.objs[i].findParam(u"name")) waynes += Equal(n->asText(), "sguest");
  }
  EXPECT_EQ(waynes, 1);
  ASSERT_TRUE(named.count("sguest"));
  Game::AreaObj& wayne = *named["sguest"];
  EXPECT_EQ(std::string(Str8(wayne.type())()), "OBJ_CHR");
  ASSERT_TRUE(wayne.mesh());
  EXPECT_TRUE(NameEndsWith(_Meshes.name(wayne.mesh()()), "Obj/Characters/sguest.mesh"));
  const char16_t* const actionParams[3] = {u"action1", u"action2", u"action3"};
  ASSERT_TRUE(named.count("chamberdoor"));
  EXPECT_EQ(std::string(Str8(named["chamberdoor"]->type())()), "OBJ_DOOR");
  Game::Waypoint places;
  ASSERT_TRUE(places.load(P(path("World/world.world/Game/Waypoint/crosses"))));
  ASSERT_EQ(places.points.elms(), 3);
  const Int placeOf[3] = {0, 2, 1};
  for (Int i = 0; i < 3; i++) {
    const std::string name = "cross0" + std::to_string(i + 1);
    SCOPED_TRACE(name);
    ASSERT_TRUE(named.count(name));
    Game::AreaObj& c = *named[name];
    EXPECT_EQ(std::string(Str8(c.type())()), "OBJ_USABLE_ANIMATED");
    EXPECT_TRUE(c.findParam(u"cross") && c.findParam(u"cross")->asBool());
    const Vec& at = places.points[placeOf[i]].pos;
    EXPECT_LT(Dist(Vec2(c.matrix.pos.x, c.matrix.pos.z), Vec2(at.x, at.z)), 1.5f) << "beyond its own place";
    for (Int j = 0; j < 3; j++) {
      if (j == placeOf[i]) continue;
      EXPECT_GT(Dist(Vec2(c.matrix.pos.x, c.matrix.pos.z), Vec2(places.points[j].pos.x, places.points[j].pos.z)), 1.5f);
    }
  }
  const struct {
    const char*              anim;
    std::vector<std::string> events;
  } actions[] = {{"Anim/sguest/wait.anim", {}},
                 {"Anim/sguest/knife.anim", {"start", "yell", "end"}},
                 {"Anim/sguest/cross.anim", {"turn"}}};
  for (Int i = 0; i < 3; i++) {
    const Param* p = wayne.findParam(actionParams[i]);
    ASSERT_TRUE(p) << i + 1;
    EXPECT_EQ(std::string(Str8(p->asText())()), actions[i].anim);
  }
  for (const auto& a : actions) {
    SCOPED_TRACE(a.anim);
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.anim))));
    std::vector<std::string> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.push_back(anim.events[i].name);
    EXPECT_EQ(events, a.events);
  }
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/sguest.mesh"))));
  Bool jacket = false;
  for (Int i = 0; i < body.parts.elms(); i++) jacket |= Equal(body.parts[i].name, "Jacket");
  EXPECT_TRUE(jacket);
  for (const char* file : {"Sound/VoiceOvers_en/vo_wayne_dead.wav", "Sound/VoiceOvers_en/vo_wayne_random1.wav",
                           "Sound/VoiceOvers_en/vo_wayne_random3.wav", "Sound/VoiceOvers_en/vo_wayne_random4.wav",
                           "Sound/sfx/action_wayne_knife_swing_01.wav", "Sound/sfx/action_wayne_knife_swing_03.wav"})
    EXPECT_NE(std::find(data->files.begin(), data->files.end(), file), data->files.end()) << file;
  // Shared with Fabius: his waiting place, named in another letter case.
  Game::Waypoint waiting;
  EXPECT_TRUE(waiting.load(P(path("World/world.world/Game/Waypoint/Cutscene10b"))));
}

// The scenes of Fabius and Wayne: their animations with the events they
// wait for in order before each end, the faces' lines, the player's poses,
// the sounds, the night's preset, and the places: "Cutscene10c" by Fabius's
// kneeling place (the player a step behind him), "Cutscene10b" with the
// player's three places near Fabius's and Wayne's, and "start" with the
// two points the night visit needs.
TEST_F(GameData, FabiusAndWaynesScenesHaveWhatTheyUse) {
  const auto way = [&](const char* name, Game::Waypoint& w) {
    return w.load(P(path(std::string("World/world.world/Game/Waypoint/") + name)));
  };
  Game::Waypoint spot, bedside, kneel, start;
  ASSERT_TRUE(way("Cutscene10c", spot) && way("Cutscene10b", bedside) && way("grandfather_final", kneel) &&
              way("start", start));
  ASSERT_EQ(spot.points.elms(), 2);
  EXPECT_LT(Dist(spot.points[0].pos, kneel.points[2].pos), 0.01f) << "where Fabius kneels";
  EXPECT_LT(Dist(spot.points[1].pos, spot.points[0].pos), 2) << "the player behind him";
  ASSERT_EQ(bedside.points.elms(), 4);
  for (Int i = 1; i < 4; i++) EXPECT_LT(Dist(bedside.points[i].pos, bedside.points[0].pos), 3) << i;
  EXPECT_GE(start.points.elms(), 2);
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {
      {"Anim/cutscenes/Cut10C_grandfather.anim", {"knifehit", "blood", "Die", "fabiusdrop", "End"}},
      {"Anim/cutscenes/Cut10A_grandfather.anim", {"Door", "step", "step", "Lights", "End"}},
      {"Anim/cutscenes/Cut10A_grandfather_face.anim", {"Line15", "Line16", "Line17"}},
      {"Anim/cutscenes/Cut10B_grandfather.anim", {"step", "End"}},
      {"Anim/cutscenes/Cut10B_grandfather_face.anim",
       {"Line18", "Line19", "Line20", "Line21", "Line22", "Line23", "Line24", "Line25", "Line26"}},
      {"Anim/cutscenes/Cut11_wayne.anim",
       {"waynefree", "straps", "step", "cross02", "fireStart", "flySound", "fireStop", "cross01", "step", "End"}},
      {"Anim/cutscenes/Cut11_wayne_face.anim", {"Line9", "Line10", "Line11", "Line12", "Line13"}},
      {"Anim/cutscenes/Cut10B_wayne.anim", {}},
      {"Anim/cutscenes/Cut10C_vedrin.anim", {}},
      {"Anim/cutscenes/Cut10A_vedrin.anim", {}},
      {"Anim/cutscenes/Cut10B_vedrin.anim", {}},
      {"Anim/cutscenes/Cut11_vedrin.anim", {}},
  };
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::pair<Flt, std::string>> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.emplace_back(anim.events[i].time, anim.events[i].name);
    std::sort(events.begin(), events.end());
    std::vector<std::string> names;
    for (const auto& e : events) {
      names.push_back(e.second);
      EXPECT_LT(e.first, anim.length()) << a.file << " " << e.second << " before the end";
    }
    EXPECT_EQ(names, a.events) << a.file;
  }
  const auto written = [&](const char* f) {
    for (const std::string& w : data->files)
      if (Equal(Str(w.c_str())(), Str(f)())) return true;
    return false;
  };
  for (const char* f : {"sound/sfx/sfx_knifehit.wav", "sound/sfx/sfx_fabiusdrop.wav",
                        "Sound/VoiceOvers_en/vo_fabius_dead.wav", "sound/sfx/object_door_generic_open.ogg",
                        "sound/sfx/effect_lightswitch.ogg", "sound/sfx/sfx_waynefree.wav",
                        "Sound/Sfx/sfx_combust_explosion01.wav", "Sound/Sfx/sfx_combust_explosion02.wav",
                        "Sound/cutscenes/Cut10A_grandfather_sfx.wav", "Sound/cutscenes/Cut11_wayne_sfx.wav",
                        "sound/sfx/movement/walk_wood_01.wav", "sound/sfx/movement/walk_concrete_05.wav",
                        "Data/LocalData/nightstorm.environment.txt"})
    EXPECT_TRUE(written(f)) << f;
}

// The tearoom: Terrence on his own body with the points and parts his
// script reads, the crosses he breaks, the statues that go back to their
// places, the props he holds, the fan on its skeleton with its two spins,
// the markers, his actions with the events he waits for, and his patrol
// with the point 14 the night of day 10 walks on from.
TEST_F(GameData, TheTearoomHasWhatTheDeputysConfrontationUses) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/1, 1")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } objs[] = {{"Police02", "OBJ_CHR"},         {"tea_cross1", "OBJ_DESTRUCTIBLE"}, {"tea_cross2", "OBJ_DESTRUCTIBLE"},
              {"tea_cross3", "OBJ_DESTRUCTIBLE"}, {"stat1", "OBJ_ITEM"},          {"stat4", "OBJ_ITEM"},
              {"copsGun", "OBJ_ITEM"},          {"walkietalkie", "OBJ_ITEM"},      {"fan_switch", "OBJ_ITEM"},
              {"tearoom_fan", "OBJ_ITEM"},      {"tearoomCam", "OBJ_CAMERA"},      {"fanCam", "OBJ_CAMERA"}};
  for (const auto& o : objs) {
    ASSERT_TRUE(named.count(o.name)) << o.name;
    EXPECT_EQ(std::string(Str8(named[o.name]->type())()), o.type) << o.name;
  }
  for (const char* c : {"tea_cross1", "tea_cross2", "tea_cross3"}) {
    EXPECT_TRUE(named[c]->findParam(u"cross")->asBool()) << c;
    EXPECT_TRUE(std::filesystem::exists(path(std::string(Str8(named[c]->findParam(u"destruct")->asText())())))) << c;
  }
  for (const char* st : {"stat1", "stat2", "stat3", "stat4"}) {
    ASSERT_TRUE(named.count(st)) << st;
    EXPECT_NE(named[st]->findParam(u"resetPos"), nullptr) << st;
  }
  // The fan spins on its skeleton; the loose spin is there to switch to.
  const Param* spin = named["tearoom_fan"]->findParam(u"anim");
  ASSERT_NE(spin, nullptr);
  Mesh fan;
  ASSERT_TRUE(fan.load(P(path("Obj/House/tearoomfan.mesh"))));
  EXPECT_NE(fan.skeleton(), nullptr);
  for (const std::string& a : {std::string(Str8(spin->asText())()), std::string("Anim/items/tearoomceilingfan2.anim")}) {
    Animation anim;
    EXPECT_TRUE(anim.load(P(path(a)))) << a;
  }
  // His body: the points and the parts his set-up and death find.
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/sheriff.mesh"))));
  std::set<std::string> parts;
  for (Int i = 0; i < body.parts.elms(); i++) parts.insert(body.parts[i].name);
  EXPECT_EQ(parts, (std::set<std::string>{"body", "head", "eyes", "deadhead"}));
  ASSERT_NE(body.skeleton(), nullptr);
  for (const char* pt : {"HandPoint", "headPoint", "NeckPoint"}) EXPECT_NE(body.skeleton()->findPoint(pt), nullptr) << pt;
  // His actions with the events his script waits for.
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } actions[] = {{"Anim/sheriff/cutscene21.anim", {"AttachWalkie", "DetachWalkie"}},
                 {"Anim/cop01/scare_left.anim", {}},
                 {"Anim/cop01/scare_right.anim", {}},
                 {"Anim/cop01/draw_weapon.anim", {}},
                 {"Anim/cop01/shoot.anim", {"shoot"}},
                 {"Anim/cop01/shoot_up.anim", {"shoot"}},
                 {"Anim/cop01/shoot_down.anim", {"shoot"}}};
  for (const auto& a : actions) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::string> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.push_back(anim.events[i].name);
    EXPECT_EQ(events, a.events) << a.file;
  }
  for (const char* p : {"particle/bloodburst2.particle", "particle/bloodburst9.particle",
                        "particle/bloodSpray5.particle", "particle/exhaustgas.particle"}) {
    Particles particles;
    EXPECT_TRUE(particles.load(P(path(p)))) << p;
  }
  for (const char* w : {"sheriff", "cops16dep", "tearoomPos", "copTearoomPos"}) {
    Game::Waypoint way;
    ASSERT_TRUE(way.load(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
    if (std::string(w) == "sheriff") {
      EXPECT_GT(way.points.elms(), 14);
    }
  }
}

// Nancy's place in the south area: what her script finds by name and type,
// the chores' triggers with exactly the items they count (ten clothes in
// all), the uses and combines her chores and her bench wait for, the nail
// of her death as a debris piece, the blood her death starts, her body's
// parts and actions, and her ways' points where her script reads them.
TEST_F(GameData, NancysPlaceHasWhatHerDaysUse) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 1")));
  std::map<std::string, Int> byNameAndType, items;
  std::map<std::string, std::string> triggers; // name: the items counted
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    const Game::AreaObj& o = area.d.objs[i];
    const std::string    type(Str8(o.type())());
    const Param*         n = o.findParam(u"name");
    const Param*         item = o.findParam(u"item");
    if (n) byNameAndType[std::string(Str8(n->asText())()) + " " + type]++;
    if (type == "OBJ_TRIGGER" && n && item) triggers[std::string(Str8(n->asText())())] = Str8(item->asText())();
    if (type == "OBJ_USABLE_TRIGGER" && item) byNameAndType[std::string(Str8(item->asText())()) + " place"]++;
    if (type == "OBJ_ITEM" && n) items[std::string(Str8(n->asText())())]++;
  }
  for (const char* k : {"Mother OBJ_CHR", "motherChair OBJ_STATIC", "mother_parkbench OBJ_STATIC",
                        "motherTv OBJ_USABLE_ANIMATED", "nailgunwire OBJ_WIRE", "compPlugin place", "nailgun place"})
    EXPECT_EQ(byNameAndType[k], 1) << k;
  EXPECT_EQ(triggers, (std::map<std::string, std::string>{{"toybox", "toy"},
                                                          {"trashcan", "trash"},
                                                          {"whiteClothes", "whiteclothes"},
                                                          {"coloredClothes", "coloredclothes"}}));
  EXPECT_EQ(items["toy"], 5);
  EXPECT_EQ(items["whiteclothes"] + items["coloredclothes"], 10);
  for (const char* one : {"trash", "toothbrush", "toothpaste", "earings", "antenna", "compressor", "airhose",
                          "compPlugin", "nailgun", "nails"})
    EXPECT_EQ(items[one], 1) << one;
  const struct {
    const char*     file;
    const char16_t* param;
    const char16_t* value; // null: a Bool set on
  } templates[] = {{"Obj/Items/toothbrush.obj", u"usedItem", u"toothpaste"},
                   {"Obj/Items/compressor.obj", u"usedItem", u"airhose"},
                   {"Obj/Items/nailgun.obj", u"needsCombine", nullptr},
                   {"Obj/Items/nails.obj", u"combineTo", u"nailgun"}};
  for (const auto& t : templates) {
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(t.file)))) << t.file;
    const Param* v = o.findParam(t.param);
    ASSERT_NE(v, nullptr) << t.file;
    if (t.value) {
      EXPECT_TRUE(Equal(v->asText(), t.value)) << t.file;
    } else {
      EXPECT_TRUE(v->asBool()) << t.file;
    }
  }
  Game::ObjParams nail;
  ASSERT_TRUE(nail.load(P(path("obj/special/nail.obj"))));
  EXPECT_EQ(std::string(Str8(nail.type())()), "OBJ_DEBRIS");
  for (const char* f : {"particle/bloodburst.particle", "particle/bloodburst2.particle", "particle/bloodburst3.particle",
                        "particle/bloodSpray4.particle", "particle/sparkles.particle"}) {
    Particles p;
    EXPECT_TRUE(p.load(P(path(f)))) << f;
  }
  EXPECT_NE(std::find(data->files.begin(), data->files.end(), "Sound/VoiceOvers_en/vo_nancy_21.wav"), data->files.end());
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/Mother.mesh"))));
  std::vector<std::string> parts;
  for (Int i = 0; i < body.parts.elms(); i++) parts.push_back(body.parts[i].name);
  EXPECT_EQ(parts, (std::vector<std::string>{"normal", "gore"}));
  // Her ways are in her area, and the tutor's lesson place has her day-7 point.
  for (const char* w : {"mother_start", "nightMom", "motherNight10", "MotherSit", "teacherDeath"}) {
    Game::Waypoint way;
    ASSERT_TRUE(way.load(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
    for (Int i = 0; i < way.points.elms(); i++) EXPECT_GE(way.points[i].pos.z, 32) << w << " " << i;
  }
}

// Charles: his ways in the house's east area with the desk's papers and
// the wine glass, his actions' events; the final world with what his
// final scene finds by name, the two priests and the templates it makes.
TEST_F(GameData, CharlessPlacesAndTheFinalWorldHaveWhatHisScriptFinds) {
  for (const char* w : {"father_working", "fatherNight10", "father_getpapers", "father16", "fatherNailgun", "Cutscene13"}) {
    Game::Waypoint way;
    ASSERT_TRUE(way.load(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
    for (Int i = 0; i < way.points.elms(); i++) {
      EXPECT_TRUE(way.points[i].pos.x >= 34 && way.points[i].pos.x <= 46) << w << " " << i;
      EXPECT_TRUE(way.points[i].pos.z >= 14 && way.points[i].pos.z <= 30) << w << " " << i;
    }
  }
  Game::Waypoint work, nailgun;
  ASSERT_TRUE(work.load(P(path("World/world.world/Game/Waypoint/father_working"))));
  EXPECT_EQ(work.points.elms(), 6) << "the start and five work points";
  ASSERT_TRUE(nailgun.load(P(path("World/world.world/Game/Waypoint/fatherNailgun"))));
  EXPECT_EQ(nailgun.points.elms(), 7) << "he stops at point 6";
  {
    AreaOnFile east;
    ASSERT_TRUE(east.load(path("World/world.world/Game/Area/1, 0")));
    auto named = ByName(east.d);
    // (His wine glass is the dinner table's, checked with the dinner.)
    for (const char* item : {"workpapers"}) {
      ASSERT_TRUE(named.count(item)) << item;
      EXPECT_EQ(std::string(Str8(named[item]->type())()), "OBJ_ITEM") << item;
    }
  }
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {{"Anim/father/swing.anim", {"hitStart", "stab", "hitEnd"}},
               {"Anim/father/spray.anim", {"start", "end"}},
               {"Anim/father/pick.anim", {"pick"}},
               {"Anim/father/extinquish.anim", {}}};
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::string> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.push_back(anim.events[i].name);
    EXPECT_EQ(events, a.events) << a.file;
  }
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/finalscene.world/Game/Area/0, 0")));
  std::map<std::string, std::string> types;
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    const Game::AreaObj& o = area.d.objs[i];
    if (const Param* n = o.findParam(u"name")) types[std::string(Str8(n->asText())())] = Str8(o.type())();
  }
  const std::map<std::string, std::string> expected = {
      {"lobby", "OBJ_WALL"},          {"pillar_main", "OBJ_ITEM"},          {"pillar_destruct01", "OBJ_DESTRUCTIBLE"},
      {"extinquisher", "OBJ_ITEM"},   {"pillar_destruct02", "OBJ_DESTRUCTIBLE"}, {"pillarCrash", "OBJ_CAMERA"},
      {"Father", "OBJ_CHR"},          {"Priest01", "OBJ_CHR"},              {"Priest02", "OBJ_CHR"},
      {"watermesh", "OBJ_TRIGGER"}}; // the day's weather falls from it
  for (const auto& [name, type] : expected) EXPECT_EQ(types[name], type) << name;
  Mesh lobby;
  ASSERT_TRUE(lobby.load(P(path("Obj/Final/lobby.mesh"))));
  bool pillarPart = false;
  for (Int i = 0; i < lobby.parts.elms(); i++) pillarPart |= std::string(lobby.parts[i].name) == "pillar";
  EXPECT_TRUE(pillarPart);
  const struct {
    const char* name;
    Int         points;
  } ways[] = {{"deathSpot", 1}, {"particleSpawn", 3}, {"CutEndStartB", 2}, {"start", 2}};
  for (const auto& w : ways) {
    Game::Waypoint way;
    ASSERT_TRUE(way.load(P(path(std::string("World/finalscene.world/Game/Waypoint/") + w.name)))) << w.name;
    EXPECT_EQ(way.points.elms(), w.points) << w.name;
  }
  for (const char* t : {"obj/particles/fallingDust.obj", "obj/particles/extinquish.obj", "obj/particles/firedown.obj",
                        "obj/particles/dust/largedustcloud.obj"}) {
    Game::ObjParams o;
    EXPECT_TRUE(o.load(P(path(t)))) << t;
  }
  for (const char* f : {"Sound/sfx/action_fire_ext_hit.wav", "Sound/Sfx/sfx_extinquish.wav", "particle/extinquish2.particle",
                        "Anim/vedrin/level_up.anim", "sound/sfx/sfx_combust_explosion01.wav", "sound/sfx/ui_level_up.wav"})
    EXPECT_NE(std::find(data->files.begin(), data->files.end(), f), data->files.end()) << f;
}

// The decoration: the clocks on the rig of their hand with the
// twelve-hour loop they read by the world time (the hall's with its
// tick), the devil by its name, the mirror whose glass is its first part in
// a material of its own, and the parallel world's stone.
TEST_F(GameData, ClocksDevilMirrorAndTheParallelStone) {
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"hallClock", "OBJ_STATIC_ANIMATED"}, {"roomClock", "OBJ_STATIC_ANIMATED"},
              {"devil", "OBJ_STATIC_ANIMATED"}, {"mirror", "OBJ_MIRROR"}, {"parallelStone", "OBJ_PARALLEL"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  for (const char* clock : {"hallClock", "roomClock"}) {
    const Param* c = named[clock]->findParam(u"clock");
    EXPECT_TRUE(c && c->asBool()) << clock;
    EXPECT_EQ(std::string(Str8(named[clock]->findParam(u"animation")->asText())()), "Anim/decor/clock.anim");
  }
  const Param* tick = named["hallClock"]->findParam(u"sound");
  ASSERT_TRUE(tick);
  EXPECT_TRUE(std::filesystem::exists(path(std::string(Str8(tick->asText())()))));
  Animation hands, sway;
  ASSERT_TRUE(hands.load(P(path("Anim/decor/clock.anim"))));
  EXPECT_EQ(hands.length(), 4);
  EXPECT_TRUE(hands.loop());
  EXPECT_TRUE(sway.load(P(path("Anim/decor/devil.anim"))));
  Mesh clock, mirror;
  ASSERT_TRUE(clock.load(P(path("Obj/House/clock.mesh"))));
  EXPECT_TRUE(clock.skeleton());
  ASSERT_TRUE(mirror.load(P(path("Obj/House/mirror.mesh"))));
  ASSERT_EQ(mirror.parts.elms(), 2);
  EXPECT_STREQ(mirror.parts[0].name, "glass");
  ASSERT_TRUE(mirror.parts[0].material(0) && mirror.parts[1].material(0));
  EXPECT_NE(mirror.parts[0].material(0)(), mirror.parts[1].material(0)()) << "the glass's own";
  EXPECT_TRUE(named["mirror"]->findParam(u"renderDist"));
  EXPECT_TRUE(named["parallelStone"]->mesh() && named["parallelStone"]->phys());
}
} // namespace

namespace {
// The yard's wire hangs from a skeleton with its "pick" bone and names its
// lamp; the washing's cloth mesh holds it by two corners between the two
// poles it names; the locked drawers' keys lie in the yard.
TEST_F(GameData, TheYardsWireDrawersAndWashingHaveWhatTheyName) {
  AreaOnFile        area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<std::string, Game::AreaObj*> named = ByName(d);
  for (const char* n : {"yardWire", "wireLamp", "yardDrawer", "autoDrawer", "jailDrawer", "toolDrawer", "jailKey",
                        "toolKey", "washing", "clothPoleA", "clothPoleB"})
    ASSERT_TRUE(named.count(n)) << n;
  Game::AreaObj& wire = *named["yardWire"];
  EXPECT_EQ(std::string(Str8(wire.findParam(u"attachItem")->asText())()), "wireLamp");
  EXPECT_TRUE(wire.findParam(u"attached")->asBool());
  ASSERT_TRUE(wire.mesh());
  Skeleton* skel = wire.mesh()->skeleton();
  ASSERT_NE(skel, nullptr) << "a wire without a skeleton ends the program";
  Int ragdollBones = 0;
  bool pick = false;
  for (Int i = 0; i < skel->bones.elms(); i++) {
    ragdollBones += (skel->bones[i].flag & BONE_RAGDOLL) != 0;
    pick |= Equal(skel->bones[i].name, "pick");
  }
  EXPECT_EQ(ragdollBones, 3);
  EXPECT_TRUE(pick);
  EXPECT_TRUE(named["autoDrawer"]->findParam(u"autoClose"));
  EXPECT_EQ(named["jailDrawer"]->findParam(u"key")->asInt(), 2);
  EXPECT_EQ(named["jailKey"]->findParam(u"key")->asInt(), 2);
  Game::AreaObj& washing = *named["washing"];
  EXPECT_EQ(std::string(Str8(washing.findParam(u"attached01")->asText())()), "clothPoleA");
  EXPECT_EQ(std::string(Str8(washing.findParam(u"attached02")->asText())()), "clothPoleB");
  ClothMesh c;
  ASSERT_TRUE(c.load(P(path("Obj/Outside/washing.clothmesh"))));
  ASSERT_NE(c.flag(), nullptr);
  Int fixed = 0;
  for (Int v = 0; v < c.vtxs(); v++) fixed += !(c.flag()[v] & 1);
  EXPECT_EQ(fixed, 2) << "its two top corners, one on each pole";
}

// The three chore objects (the last tricycle, music box and spirit board of
// their containers), the breakable cross with its pieces and glow texture,
// the blood the effects start by name, and the fire ball's embers: an
// emitter of a particle file of the data set.
TEST_F(GameData, ChoreObjectsCrossBloodAndEmbers) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  Game::Area::Data& d = area.d;
  std::map<std::string, Game::AreaObj*> named = ByName(d);
  for (const char* n : {"tricycle", "musicbox", "spiritBoard", "cross", "blood01"}) EXPECT_TRUE(named.count(n)) << n;
  ASSERT_TRUE(named.count("tricycle") && named.count("cross"));
  EXPECT_TRUE(named["tricycle"]->findParam(u"tricycle"));
  Game::AreaObj& cross = *named["cross"];
  EXPECT_EQ(std::string(Str8(cross.type())()), "OBJ_DESTRUCTIBLE");
  ASSERT_TRUE(cross.findParam(u"cross") && cross.findParam(u"cross")->asBool());
  const Param* pieces = cross.findParam(u"destruct");
  ASSERT_TRUE(pieces);
  DestructMesh dm;
  ASSERT_TRUE(dm.load(P(path(std::string(Str8(pieces->asText())())))));
  EXPECT_EQ(dm.parts(), 2);
  auto has = [&](const char* file) {
    return std::find(data->files.begin(), data->files.end(), file) != data->files.end();
  };
  EXPECT_TRUE(has("scene/items/cross/materials/cross_d.gfx"));
  EXPECT_TRUE(has("Sound/heartbeat.wav"));
  EXPECT_EQ(std::string(Str8(named["blood01"]->type())()), "OBJ_BLOOD");
  Game::ObjParams embers;
  ASSERT_TRUE(embers.load(P(path("obj/particles/firedown.obj"))));
  EXPECT_EQ(std::string(Str8(embers.type())()), "OBJ_PARTICLES");
  EXPECT_TRUE(has(std::string(Str8(embers.findParam(u"particles")->asText())()).c_str()));
  for (const char* set : {"particle/firedie.particle", "particle/fire_sparks3.particle", "particle/fire_smoke.particle",
                          "particle/sparkles.particle", "obj/special/fireball.obj"})
    EXPECT_TRUE(has(set)) << set;
}
} // namespace

// The rain and snow fall from the house's "watermesh" trigger (one flat
// quad over house and yard); the garden ground's materials have their snow
// and fall files beside them, the grass on technique 10; the grass tufts
// the rain darkens are named as the weather looks for them.
TEST_F(GameData, TheWeatherHasItsWaterMeshGardenGroundAndTufts) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  ASSERT_TRUE(named.count("watermesh"));
  const Game::AreaObj& water = *named["watermesh"];
  EXPECT_TRUE(Equal(water.type()(), "OBJ_TRIGGER"));
  ASSERT_TRUE(water.mesh());
  EXPECT_EQ(water.mesh()->parts.elms(), 1);
  EXPECT_EQ(water.mesh()->parts[0].base.quads(), 1) << "every drop on the square, none on thin sides";
  EXPECT_GT(water.matrix.pos.y, 2.6f) << "above the house's walls";
  for (const char* tuft : {"grassObject01", "grassObject02"}) {
    ASSERT_TRUE(named.count(tuft)) << tuft;
    EXPECT_TRUE(Equal(named[tuft]->type()(), "OBJ_STATIC")) << tuft;
  }
  for (const char* ground : {"grass", "soil"})
    for (const char* variant : {"", "_snow", "_fall"}) {
      const std::string name = std::string("Scene/outside/garden/ground/materials/") + ground + variant + ".mtrl";
      Material          m;
      ASSERT_TRUE(m.load(P(path(name)))) << name;
      EXPECT_EQ(Int(m.technique), Equal(ground, "grass") ? 10 : 0) << name;
    }
  for (const char* file : {"particle/bee.gfx", "particle/grass.gfx", "mtrl/raintexture.gfx", "sound/sfx/ambience_rain.wav",
                           "sound/sfx/ambient_wind.ogg"})
    EXPECT_TRUE(FExist(P(path(file)))) << file; // as the engine finds it: "mtrl" is the data's "Mtrl"
  Shader rain;
  File   f;
  ASSERT_TRUE(f.readTry(P(path("Shader/3/User/2Drain"))));
  ASSERT_TRUE(rain.load(f, "User/2Drain"));
  ASSERT_EQ(rain.techniques.elms(), 1);
  EXPECT_STREQ(rain.techniques[0].name(), "CustomTechnique");
}

namespace {
// Susan's double: the bath's trigger waits for the dryer that hangs on
// "dryerWire"; each of her light switches lies where its light links it
// (inside the light's scale, on its floor); her actions and the particles
// and sound of the electrocution are on file.
TEST_F(GameData, SusansBathAndDaySevenLampHaveWhatHerScriptFinds) {
  // The bath lies in the east area, the day-7 lamp in the house's.
  std::deque<AreaOnFile>                areas(std::size(WORLD_AREAS));
  std::map<std::string, Game::AreaObj*> named;
  for (size_t i = 0; i < areas.size(); i++) {
    ASSERT_TRUE(areas[i].load(path(std::string("World/world.world/Game/Area/") + WORLD_AREAS[i])));
    named.merge(ByName(areas[i].d));
  }
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"maid03n", "OBJ_CHR"},  {"tub", "OBJ_TRIGGER"},           {"hairdryer", "OBJ_ITEM"},
              {"dryerWire", "OBJ_WIRE"}, {"2fbr", "OBJ_USABLE_ANIMATED"}, {"maid3naked", "OBJ_USABLE_ANIMATED"},
              {"maid03", "OBJ_LIGHT_CONE"}, {"bathLight", "OBJ_LIGHT_CONE"}, {"peepbath", "OBJ_CAMERA"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  EXPECT_TRUE(Equal(named["tub"]->findParam(u"item")->asText(), u"hairdryer"));
  EXPECT_TRUE(Equal(named["dryerWire"]->findParam(u"attachItem")->asText(), u"hairdryer"));
  for (const auto& [sw, light] : {std::pair{"2fbr", "bathLight"}, std::pair{"maid3naked", "maid03"}}) {
    SCOPED_TRACE(sw);
    const Vec at = named[light]->matrixFinal().pos, s = named[sw]->matrixFinal().pos;
    const Flt scale = named[light]->scale();
    EXPECT_TRUE(Cuts(s, Box(at - Vec(scale), at + Vec(scale))));
    EXPECT_EQ(FloorOfHeight(s.y), FloorOfHeight(at.y - scale / 2));
  }
  for (const char* file : {"Anim/maid03n/bath.anim", "Anim/maid03n/shock.anim", "Anim/maid03n/pose.anim",
                           "particle/water_splash.particle", "particle/water_splashing.particle",
                           "sound/sfx/effect_electricity.ogg", "World/world.world/Game/Waypoint/nakedmaid"})
    EXPECT_TRUE(FExist(P(path(file)))) << file;
  Animation shock;
  ASSERT_TRUE(shock.load(P(path("Anim/maid03n/shock.anim"))));
  EXPECT_GT(shock.length(), 1.4f) << "still acting at the collapse";
}

// The deaths at the piano, the saw and the crows and the talks after them:
// the props they find by name, their animations ending on "End" after every
// other event, agnes's tray point and the saw's blood point, their places.
TEST_F(GameData, TheDeathScenesAndTheTalksAfterThemHaveWhatTheyFind) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"janitorblood", "OBJ_BLOOD"},      {"fatherworkroom", "OBJ_DOOR"},
              {"tearoomtv", "OBJ_USABLE_ANIMATED"}, {"birdagnes", "OBJ_STATIC_ANIMATED"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  EXPECT_TRUE(named["birdagnes"]->findParam(u"bird")->asBool()) << "hidden until agnes's death";
  // The scenes that end on their dying or talking character's "End".
  for (const char* file : {"Anim/cutscenes/CutJanitorDeath.anim", "Anim/butcher/fall.anim", "Anim/agnes/die.anim",
                           "Anim/cutscenes/Cut03_father.anim", "Anim/cutscenes/Cut04_father.anim",
                           "Anim/cutscenes/Cut05_father.anim"}) {
    SCOPED_TRACE(file);
    Animation a;
    ASSERT_TRUE(a.load(P(path(file))));
    Flt end = -1, last = 0;
    for (Int i = 0; i < a.events.elms(); i++) {
      if (Equal(a.events[i].name, "End")) end = a.events[i].time;
      else last = Max(last, a.events[i].time);
    }
    EXPECT_GT(end, last);
    EXPECT_LT(end, a.length()) << "the animation still plays at its end";
  }
  for (const auto& [skel, point] : {std::pair{"Obj/Characters/agnes.skel", "trayPoint"},
                                    std::pair{"Obj/House/circularsaw.skel", "Blood"}}) {
    Skeleton s;
    ASSERT_TRUE(s.load(P(path(skel)))) << skel;
    EXPECT_GE(s.findPointI(point), 0) << skel;
  }
  for (const char* w : {"janitorDeath", "vedrin_grandfather1", "Cutscene03Main", "copButchery", "C04_cop", "cutscene05"})
    EXPECT_TRUE(FExist(P(path(std::string("World/world.world/Game/Waypoint/") + w)))) << w;
  Game::ObjParams cup;
  ASSERT_TRUE(cup.load(P(path("Obj/Items/fathersCup.obj"))));
  EXPECT_TRUE(Equal(cup.findParam(u"name")->asText(), u"fathersCup"));
}
} // namespace

// Will's workshop: what his script finds by name in the east area, his
// round reaching the washing machine of Susan's corner at point 6, his
// hand points and cuffs, his actions and idle pose, the oil's particles and
// the washing machine's two animations on its bone.
TEST_F(GameData, WillsWorkshopHasWhatHisDaysUse) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/1, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  const struct {
    const char* name;
    const char* type;
  } rows[] = {{"Mechanic", "OBJ_CHR"},          {"acSwitch", "OBJ_ITEM"},        {"ac_propel", "OBJ_STATIC_ANIMATED"},
              {"cagedoor", "OBJ_BOX"},          {"powerdrill", "OBJ_ITEM"},      {"carb", "OBJ_ITEM"},
              {"ragoil", "OBJ_ITEM"},           {"cork", "OBJ_ITEM"},            {"oil", "OBJ_STATIC"},
              {"willcorpse", "OBJ_STATIC"},     {"vedrin_grandfather4", "OBJ_DOOR"}, {"ac_cam", "OBJ_CAMERA"},
              {"cagecam", "OBJ_CAMERA"},        {"driver_mechanic", "OBJ_CAMERA"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(named.count(r.name)) << r.name;
    EXPECT_EQ(std::string(Str8(named[r.name]->type())()), r.type) << r.name;
  }
  EXPECT_TRUE(named["acSwitch"]->findParam(u"mc")->asBool()) << "mind control's destination";
  EXPECT_TRUE(named["cork"]->findParam(u"telekine")->asBool());
  Game::Waypoint round, cuffs;
  ASSERT_TRUE(round.load(P(path("World/world.world/Game/Waypoint/Mechanic"))));
  ASSERT_TRUE(cuffs.load(P(path("World/world.world/Game/Waypoint/MechanicHandcuffs"))));
  EXPECT_LT(Dist(named["Mechanic"]->matrixFinal().pos, round.points[0].pos), 0.5f) << "he starts at point 0";
  const Vec machine = named["washingmachine"]->matrixFinal().pos;
  EXPECT_LT(Dist(Vec2(machine.x, machine.z), Vec2(round.points[6].pos.x, round.points[6].pos.z)), 1.0f)
      << "point 6 within his reach of the machine";
  EXPECT_LT(Dist(named["cork"]->matrixFinal().pos, cuffs.points[0].pos), 3.0f) << "the cork above him";
  EXPECT_LT(Dist(named["oil"]->matrixFinal().pos, cuffs.points[0].pos), 0.5f);
  EXPECT_LT(Dist(named["powerdrill"]->matrixFinal().pos, named["cagedoor"]->matrixFinal().pos), 1.5f);
  Mesh body;
  ASSERT_TRUE(body.load(P(path("Obj/Characters/Mechanic.mesh"))));
  Bool cuffsPart = false;
  for (Int i = 0; i < body.parts.elms(); i++) cuffsPart |= Equal(body.parts[i].name, "cuffs");
  EXPECT_TRUE(cuffsPart);
  // His own material: the oil's tint stays on him.
  for (Int i = 0; i < body.parts.elms(); i++) {
    const Material* m = body.parts[i].material(0)();
    ASSERT_TRUE(m);
    const std::string name(Str8(Str(_Materials.name(m)))());
    EXPECT_TRUE(EndsWith(name, "Mtrl/Characters/mechanic.mtrl")) << name;
  }
  Skeleton skel;
  ASSERT_TRUE(skel.load(P(path("Obj/Characters/Mechanic.skel"))));
  for (const char* point : {"HandPoint", "HandPointL", "HandPointR"}) EXPECT_TRUE(skel.findPoint(point)) << point;
  for (const char* a : {"action1", "action2", "action3", "action4"}) {
    const Param* p = named["Mechanic"]->findParam(Str(a)());
    ASSERT_TRUE(p) << a;
    Animation anim;
    EXPECT_TRUE(anim.load(P(path(std::string(Str8(p->asText())()))))) << a;
  }
  for (const char* file : {"Anim/mechanic/idle.anim", "Anim/items/washingmachine_close.anim",
                           "Anim/items/washingmachine_breakingbad.anim"}) {
    Animation anim;
    EXPECT_TRUE(anim.load(P(path(file)))) << file;
  }
  for (const char* file : {"particle/bodyoil.particle", "particle/oil_dropping.particle",
                           "particle/oil_splashes.particle"}) {
    Particles p;
    EXPECT_TRUE(p.load(P(path(file)))) << file;
  }
}

namespace {
// The south field's fog volumes: one for each of rain, snow and cloud, each
// a box standing on the ground within x 16 to 30 and z 46 to 62, made by
// the fog class into the weather and size written.
TEST_F(GameData, TheSouthFieldsFogVolumesStandInTheirWeathers) {
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/world.world/Game/Area/0, 1")));
  std::set<Int> weathers;
  Int           fogs = 0;
  for (Int i = 0; i < area.d.objs.elms(); i++) {
    Game::AreaObj& o = area.d.objs[i];
    if (std::string(Str8(o.type())()) != "OBJ_FOG") continue;
    fogs++;
    volumeFog f;
    f.create(o);
    SCOPED_TRACE(f.weatherType);
    weathers.insert(f.weatherType);
    const OBox box = f.box();
    EXPECT_GE(box.box.min.x, 16);
    EXPECT_LE(box.box.max.x, 30);
    EXPECT_GE(box.box.min.z, 46);
    EXPECT_LE(box.box.max.z, 62);
    EXPECT_EQ(box.box.min.y, 0) << "on the ground";
    EXPECT_GT(box.box.max.y, 0.5f);
    EXPECT_GT(f.color.a, 0) << "some density";
    EXPECT_TRUE(box.matrix.x == Vec(1, 0, 0) && box.matrix.y == Vec(0, 1, 0) && box.matrix.z == Vec(0, 0, 1));
  }
  EXPECT_EQ(fogs, 3);
  EXPECT_EQ(weathers, (std::set<Int>{0, 1, 3}));
}
} // namespace
// The extra levels: three arenas of one area, each with the player, a heavy
// barrel and the priests' six spawn points inside it (the third with its
// priests placed), told apart by their names; the best scores the game reads
// from its working folder.
TEST_F(GameData, TheExtraLevelsHaveTheirArenasAndBestScores) {
  const struct {
    const char* world;
    Int         best;
  } levels[] = {{"World/extra.world", 50}, {"World/extra02.world", 40}, {"World/extra03.world", 30}};
  for (Int i = 0; i < 3; i++) {
    const std::string world = levels[i].world;
    SCOPED_TRACE(world);
    EXPECT_EQ(GameSaves::ModeOfWorld(Str(world.c_str())), GameSaves::OTHER);
    EXPECT_EQ(ExtraLevels::LevelOfWorld(Str(world.c_str())), i + 1);
    AreaOnFile area;
    ASSERT_TRUE(area.load(path(world + "/Game/Area/0, 0")));
    std::map<std::string, int> types = TypeCounts(area.d);
    EXPECT_EQ(types["OBJ_PLAYER"], 1);
    EXPECT_EQ(types["OBJ_ITEM"], 1) << "the barrel";
    // Only the third, which has no waves, has its priests from the start.
    EXPECT_EQ(types["OBJ_CHR"], i == 2 ? 6 : 0);
    for (Int o = 0; o < area.d.objs.elms(); o++) {
      if (Equal(area.d.objs[o].type(), "OBJ_CHR")) {
        EXPECT_TRUE(Equal(area.d.objs[o].findParam(u"name")->asText(), u"PriestExtra"));
      }
    }
    Game::Waypoint w;
    ASSERT_TRUE(w.load(P(path(world + "/Game/Waypoint/priest01"))));
    for (Int p = 0; p < w.points.elms(); p++) {
      const Vec at = w.points[p].pos;
      // Spread by up to 3 each way, a priest still starts in the area.
      EXPECT_TRUE(at.x >= 3 && at.x < 29 && at.z >= 3 && at.z < 29) << p;
    }
  }
  // The barrel strikes a priest down: heavier than a hand's weight.
  Game::ObjParams barrel;
  ASSERT_TRUE(barrel.load(P(path("Obj/Extra/barrel.obj"))));
  EXPECT_GT(barrel.findParam(u"weight")->asFlt(), 2);
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(data->dir.path());
  for (Int i = 0; i < 3; i++) EXPECT_EQ(ExtraLevels::ReadScore(i + 1), levels[i].best) << i + 1;
  std::filesystem::current_path(cwd);
}

// The priests' templates: the final scene's two and the extra levels' ones
// by the names their scripts are chosen by, each on a priest's body with
// its catch as action 1 and its own walking set.
TEST_F(GameData, ThePriestsTemplatesStandOnTheirBodiesWithTheirCatch) {
  const struct {
    const char*     file;
    const char16_t* name;
    const char*     body;
  } rows[] = {{"Obj/Characters/Priest01.obj", u"Priest01", "priest01"},
              {"Obj/Characters/Priest02.obj", u"Priest02", "priest02"},
              {"Obj/Characters/PriestExtra.obj", u"PriestExtra", "priest01"},
              {"Obj/PriestExtra01.obj", u"PriestExtra", "priest01"},
              {"Obj/PriestExtra02.obj", u"PriestExtra", "priest02"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(r.file))));
    EXPECT_EQ(std::string(Str8(o.type())()), "OBJ_CHR");
    EXPECT_TRUE(Equal(o.findParam(u"name")->asText(), r.name));
    ASSERT_TRUE(o.mesh());
    EXPECT_TRUE(NameEndsWith(_Meshes.name(o.mesh()()), std::string("Obj/Characters/") + r.body + ".mesh"));
    EXPECT_EQ(std::string(Str8(o.findParam(u"action1")->asText())()), std::string("Anim/") + r.body + "/catch.anim");
    for (const char* anim : {"catch", "idle", "stand", "walk", "run"}) {
      Animation a;
      EXPECT_TRUE(a.load(P(path(std::string("Anim/") + r.body + "/" + anim + ".anim")))) << anim;
    }
  }
  // The night scene's priest is the story's Lagel.
  Game::ObjParams scene;
  ASSERT_TRUE(scene.load(P(path("obj/priest01.obj"))));
  ASSERT_TRUE(scene.mesh());
  EXPECT_TRUE(NameEndsWith(_Meshes.name(scene.mesh()()), "Obj/Characters/priest01.mesh"))
      << Str8(_Meshes.name(scene.mesh()()))();
}

// Every name the numbered cutscenes look up in the house world: their cast
// by name and by role (the character table's names), props, doors,
// switches, lights, birds, candles, chairs, marker shots and waypoints. A
// missing one quietly skips a scene's move, so the test lists every one
// that the world does not hold. (The guest's death leaves the player where
// he stands: its waypoint "GeneDeath_Vedrin" is left out on purpose.)
TEST_F(GameData, EveryNameTheScenesLookUpIsInTheWorld) {
  const auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::set<std::pair<std::string, std::string>> world; // (type, name in lower case)
  for (const char* a : WORLD_AREAS) {
    AreaOnFile area;
    ASSERT_TRUE(area.load(path(std::string("World/world.world/Game/Area/") + a))) << a;
    for (Int i = 0; i < area.d.objs.elms(); i++)
      if (const Param* n = area.d.objs[i].findParam(u"name"))
        world.insert({std::string(Str8(area.d.objs[i].type())()), lower(std::string(Str8(n->asText())()))});
  }
  const struct {
    const char*              type;
    std::vector<const char*> names;
  } rows[] = {
      {"OBJ_CHR",
       {"Father", "Mother", "Janitor", "Grandfather", "Maid02", "Maid01", "Tom", "Butler", "Police01", "Police02",
        "Tutor", "Mechanic", "Driver", "sguest", "Guest01", "Butcher", "agnes", "Gardener"}},
      {"OBJ_ITEM",
       {"guestwine", "guestglass", "Oven", "flygel", "sawbutton", "fathersCup", "tray", "wineglass", "icestick",
        "lawnmower", "Poisonedbottle"}},
      {"OBJ_DOOR",
       {"wwgarden", "kitchen", "maindoor01", "maindoor02", "maindining01", "maindining02", "wwStairs", "butchery",
        "fatherworkroom", "tomsroom"}},
      {"OBJ_USABLE_ANIMATED", {"circularsaw", "tearoomtv", "tomstv"}},
      {"OBJ_LIGHT_CONE", {"blight", "tomslight"}},
      {"OBJ_STATIC_ANIMATED", {"birdmary", "birdagnes"}},
      {"OBJ_PARTICLES", {"candlelight"}},
      {"OBJ_STATIC", {"dining01", "dining02", "dining03", "dining04", "dining05", "dining06", "dining07", "dining08"}},
      {"OBJ_CAMERA", {"marydeath01", "gclock", "marydeath02", "yardCam"}},
  };
  std::string missing;
  for (const auto& r : rows)
    for (const char* name : r.names)
      if (!world.count({r.type, lower(name)})) missing += std::string(" ") + r.type + " " + name + ";";
  for (const char* w : {"intro_vedrin", "intro01b", "maiddeath_vedrin", "maiddeath_vedrinroom", "maryDeath01",
                        "maryDeath02", "Cutscene01out", "C02_guest", "start", "janitorDeath",
                        "vedrin_grandfather1", "Cutscene03Main", "Butcher", "copButchery", "C04_cop", "cutscene05",
                        "Cutscene06xmas", "ButlerDeath", "ButlerDeathVedrin", "C04_father", "C06_cop", "cutscene06c",
                        "balcony", "C07_cop", "Cutscene08b", "C08_5_cop"})
    if (!FExist(P(path(std::string("World/world.world/Game/Waypoint/") + w))))
      missing += std::string(" waypoint ") + w + ";";
  EXPECT_EQ(missing, "");
}

// The Christmas dinner's seats: eight chairs round the dinner table, each
// one a character can sit on (a chair without its animation ends the
// program) and turned to the table, and the father's glass on the table.
TEST_F(GameData, TheChristmasDinnersChairsStandRoundTheTable) {
  AreaOnFile south;
  ASSERT_TRUE(south.load(path("World/world.world/Game/Area/0, 1")));
  std::map<std::string, Game::AreaObj*> named = ByName(south.d);
  ASSERT_TRUE(named.count("dinnerTable"));
  const Vec table = named["dinnerTable"]->matrixFinal().pos;
  for (int k = 1; k <= 8; k++) {
    const std::string name = "dining0" + std::to_string(k);
    SCOPED_TRACE(name);
    ASSERT_TRUE(named.count(name));
    Game::AreaObj& chair = *named[name];
    EXPECT_EQ(std::string(Str8(chair.type())()), "OBJ_STATIC");
    ASSERT_TRUE(chair.findParam(u"chair") && chair.findParam(u"chair")->asBool());
    ASSERT_TRUE(chair.findParam(u"chairAnim"));
    Animation sit;
    EXPECT_TRUE(sit.load(P(path(std::string(Str8(chair.findParam(u"chairAnim")->asText())())))));
    EXPECT_TRUE(chair.findParam(u"ignoreEnemys")) << "the others walk past it to their seats";
    const Matrix m = chair.matrixFinal();
    const Vec    toTable = table - m.pos;
    EXPECT_LT(Dist(Vec2(m.pos.x, m.pos.z), Vec2(table.x, table.z)), 1.5f);
    EXPECT_GT(Dot(!Vec(toTable.x, 0, toTable.z), m.z), 0.99f) << "the seated face the table";
  }
  ASSERT_TRUE(named.count("wineglass"));
  EXPECT_EQ(std::string(Str8(named["wineglass"]->type())()), "OBJ_ITEM");
  EXPECT_LT(Dist(named["wineglass"]->matrixFinal().pos, table), 1.0f);
}

// The end of the story: the burning's and the final scenes' animations with
// the events their scenes wait for, the policeman's and the smoke's
// templates, the book's place by the Father's day-14 spot, and in the final
// world the stages, the car, the walk to it and the two shots, near the
// places the world already had.
TEST_F(GameData, TheEndOfTheStoryHasWhatItsScenesUse) {
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {
      {"Anim/Vedrin/sheriff_death.anim", {"f2", "FireSound", "combEffect", "fullFlames", "End"}},
      {"Anim/cutscenes/CutEndStartB_father.anim", {"slowmo", "fireStart", "f1", "fireStop", "f2", "End"}},
      {"Anim/cutscenes/CutEndStartB_priest01.anim", {"Line1", "Line2"}},
      {"Anim/cutscenes/CutEndStartB_priest02.anim", {}},
      {"Anim/cutscenes/CutEndStartB_vedrin.anim", {}},
      {"Anim/cutscenes/CutEndStartC_father.anim", {"slowmo", "f2", "End"}},
      {"Anim/cutscenes/CutEndStartC_vedrin.anim", {}},
      {"Anim/vedrin/get_up.anim", {"thumb"}},
      {"Anim/cop01/testidle.anim", {}},
  };
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::string> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.push_back(anim.events[i].name);
    EXPECT_EQ(events, a.events) << a.file;
  }
  const struct {
    const char* file;
    const char* type;
  } templates[] = {{"obj/special/cop.obj", "OBJ_CHR"},
                   {"obj/particles/fire/smokefire.obj", "OBJ_PARTICLES"},
                   {"obj/particles/explosion/explosion.obj", "OBJ_PARTICLES"},
                   {"obj/particles/explosion/fire.obj", "OBJ_PARTICLES"}};
  for (const auto& t : templates) {
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(t.file)))) << t.file;
    EXPECT_EQ(std::string(Str8(o.type())()), t.type) << t.file;
  }
  for (const char* f : {"sound/sfx/ambience_house_fire.wav", "sound/sfx/sfx_combust_buildup.wav",
                        "sound/sfx/sfx_combust_explosion02.wav", "Sound/Sfx/sfx_combust_explosion02.wav",
                        "sound/sfx/sfx_combust_explosion01.wav", "Sound/Sfx/movement/walk_carpet_04.wav"})
    EXPECT_TRUE(FExist(P(path(f)))) << f;
  const struct {
    const char* world;
    const char* name;
    Int         points;
    const char* near; // a waypoint of the world it lies by
  } ways[] = {{"World/world.world", "C13", 2, "Cutscene13"},
              {"World/finalscene.world", "CutEndStartC", 3, "CutEndStartB"},
              {"World/finalscene.world", "endScene", 3, "start"},
              {"World/finalscene.world", "endVedrin", 2, "start"}};
  for (const auto& w : ways) {
    Game::Waypoint way, by;
    ASSERT_TRUE(way.load(P(path(std::string(w.world) + "/Game/Waypoint/" + w.name)))) << w.name;
    ASSERT_TRUE(by.load(P(path(std::string(w.world) + "/Game/Waypoint/" + w.near)))) << w.near;
    EXPECT_EQ(way.points.elms(), w.points) << w.name;
    for (Int i = 0; i < way.points.elms(); i++) EXPECT_LT(Dist(way.points[i].pos, by.points[0].pos), 8) << w.name << " " << i;
  }
  AreaOnFile area;
  ASSERT_TRUE(area.load(path("World/finalscene.world/Game/Area/0, 0")));
  std::map<std::string, Game::AreaObj*> named = ByName(area.d);
  for (const char* m : {"start_run", "endScene"}) {
    ASSERT_TRUE(named.count(m)) << m;
    EXPECT_EQ(std::string(Str8(named[m]->type())()), "OBJ_CAMERA") << m;
  }
}

// The scenes of the mechanic's arrest, the laundry room, the nail gun and
// the fan: what they find by name in the world, their places by the
// characters' own, the head's and the blood burst's templates, and the
// animations with the events they wait for, the closing "End" last.
TEST_F(GameData, TheArrestTheLaundryTheNailGunAndTheFanHaveWhatTheirScenesUse) {
  std::map<std::string, std::string> types; // name -> type, over the world's areas
  for (const char* a : WORLD_AREAS) {
    AreaOnFile area;
    ASSERT_TRUE(area.load(path(std::string("World/world.world/Game/Area/") + a))) << a;
    for (Int i = 0; i < area.d.objs.elms(); i++)
      if (const Param* n = area.d.objs[i].findParam(u"name"))
        types[std::string(Str8(n->asText())())] = std::string(Str8(area.d.objs[i].type())());
  }
  const struct {
    const char *name, *type;
  } found[] = {{"loundryroom02", "OBJ_DOOR"},   {"vedrin_grandfather4", "OBJ_DOOR"}, {"nailgun", "OBJ_ITEM"},
               {"tearoom_fan", "OBJ_ITEM"},     {"drivercorpse", "OBJ_STATIC"},      {"willcorpse", "OBJ_STATIC"},
               {"tearoomCam", "OBJ_CAMERA"}};
  for (const auto& f : found) EXPECT_EQ(types[f.name], f.type) << f.name;
  const auto point = [&](const char* name, Int n) {
    Game::Waypoint w;
    EXPECT_TRUE(w.load(P(path(std::string("World/world.world/Game/Waypoint/") + name)))) << name;
    return n < w.points.elms() ? w.points[n].pos : Vec(-1000, 0, 0);
  };
  const struct {
    const char *name, *by;
    Int         byPoint;
  } places[] = {{"Cutscene17", "MechanicHandcuffs", 0}, {"Cutscene18", "MechanicHandcuffs", 0},
                {"Cutscene19", "MechanicHandcuffs", 0}, {"C20", "MotherSit", 1},
                {"DeputyDeath", "copTearoomPos", 0}};
  for (const auto& p : places) EXPECT_LT(Dist(point(p.name, 0), point(p.by, p.byPoint)), 5) << p.name;
  for (const char* t : {"obj/deputyhead.obj", "obj/special/bloodburst4.obj"}) {
    Game::ObjParams o;
    ASSERT_TRUE(o.load(P(path(t)))) << t;
    EXPECT_EQ(std::string(Str8(o.type())()), Equal(t, "obj/deputyhead.obj") ? "OBJ_ITEM" : "OBJ_PARTICLES") << t;
  }
  const struct {
    const char*              file;
    std::vector<std::string> events;
  } anims[] = {{"Anim/cutscenes/Cut17_detective.anim", {"step", "handcuffs", "step", "End"}},
               {"Anim/cutscenes/Cut18_detective.anim", {"stepcarpet", "door", "step", "End"}},
               {"Anim/cutscenes/Cut19_father.anim", {"step", "End"}},
               {"Anim/cutscenes/Cut20_father.anim",
                {"Line1", "EyesStart", "Eyes", "Drop", "MotherDie", "Shoot", "EyesStop", "EyesNormal", "SlowMo", "Line2",
                 "Line3", "End"}},
               {"Anim/cutscenes/CutDeputyDeath.anim",
                {"slowmo", "electric", "flyby", "wow3", "propelhit", "propelbreak", "die", "dropdown", "wow5",
                 "afterdrop", "End"}}};
  for (const auto& a : anims) {
    Animation anim;
    ASSERT_TRUE(anim.load(P(path(a.file)))) << a.file;
    std::vector<std::string> events;
    for (Int i = 0; i < anim.events.elms(); i++) events.push_back(anim.events[i].name);
    EXPECT_EQ(events, a.events) << a.file;
  }
}
