// The non-player character: the script table by name, creation from a
// template on the physics stand-in, the saved bytes and their load, the
// failures of a damaged block and the script's restart.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "game/chr_fixtures.h"
#include "objects/game_globals.h"
#include "ui/map_book.h"

using namespace MV;

namespace enemy_manager_test {
// An empty Str is turned into an empty std::string first, so that no null pointer reaches the
// constructor.
std::string Text(const Str& s) { return s.is() ? std::string(Str8(s)()) : std::string(); }

// A script that records its calls and saves four bytes of its own.
struct RecordingScript : EnemyScript {
  // The list belongs to the test and has to outlive each recorded call. It is a local there, gone
  // before TearDown clears the characters, so nothing that runs while a script is destroyed may
  // write to it.
  std::vector<std::string>* calls;
  RecordingScript(EnemyManager& owner, std::vector<std::string>& c) : EnemyScript(owner), calls(&c) {}
  void setup() override { calls->push_back("setup"); }
  void setDay(Int day) override { calls->push_back("setDay " + std::to_string(day)); }
  // Exactly four bytes without a closing zero, so the tag can be looked for at the file's size
  // minus 4.
  void save(File& f) override { f.put("SCR!", 4); }
  // Reads back the same four bytes. A short read is only noted in the list; the load still reports
  // success.
  Bool load(File& f) override {
    char b[4];
    calls->push_back(f.get(b, 4) ? "load" : "load short");
    return true;
  }
};

TEST(EnemyScriptChoice, EveryRowOfTheTable) {
  const struct {
    const char* object;
    const char* display;
    // The entry is the character's place in the global table, counted from 1, and 0 means that it
    // takes none. The two values are 7 and 30 before the choice, and only the Gardener's row
    // changes one of them, to 2.
    Int         followUp, targetDay, entry, value1, value2;
  } rows[] = {
      {"Guest01", "Gene", 7, 2, 2, 7, 30},           {"Maid01", "Mary", 4, 1, 1, 7, 30},
      {"Maid02", "Jovita", 18, 7, 7, 7, 30},         {"Maid03", "Susan", 30, 13, 13, 7, 30},
      {"maid03n", "Susan", 30, 20, 0, 7, 30},        {"agnes", "Agnes", 13, 5, 5, 7, 30},
      {"Janitor", "Ivor", 9, 3, 3, 7, 30},           {"Gardener", "Antonio", 22, 9, 9, 2, 30},
      {"Butcher", "Jed", 11, 4, 4, 7, 30},           {"Tom", "Tom", 20, 8, 8, 7, 30},
      {"Grandfather", "Fabius", 26, 10, 10, 7, 30},  {"Driver", "Michael", 31, 14, 14, 7, 30},
      {"Police01", "McGuffin", 42, 20, 21, 7, 30},   {"Police02", "Terrence", 35, 20, 17, 7, 30},
      {"PriestExtra", "Lagel", 42, 20, 18, 7, 30},   {"Priest01", "Lagel", 42, 20, 18, 7, 30},
      {"Priest02", "Dicosimo", 42, 20, 19, 7, 30},   {"Mechanic", "Will", 32, 15, 15, 7, 30},
      {"Father", "Charles", 36, 20, 20, 7, 30},      {"Butler", "Alastair", 16, 6, 6, 7, 30},
      {"Tutor", "James", 29, 12, 12, 7, 30},         {"Mother", "Nancy", 33, 20, 16, 7, 30},
      {"sguest", "Wayne Preston", 27, 11, 11, 7, 30}, {"TutorialAgent", "Lucifer", 42, 20, 0, 7, 30},
      {"Devil", "Lucifer", 42, 20, 0, 7, 30},        {"Dummy", "Dummy", 42, 20, 0, 7, 30},
  };
  GameGlobals& g = GetGameGlobals();
  for (const auto& r : rows) {
    // The first pass uses the name as written, the second the same name in capitals, and both must
    // give the same row.
    for (Int variant = 0; variant < 2; variant++) {
      std::string name = r.object;
      if (variant)
        for (char& c : name) c = char(std::toupper(c)); // letter case ignored
      // Every entry is emptied first, so that whatever is found afterwards was put there by this
      // one choice.
      for (EnemyManager*& c : g.characters) c = nullptr;
      // A bare character on the stack is enough: choosing a script needs neither a template nor
      // physics.
      EnemyManager e;
      e.cutsceneValue1 = 7, e.cutsceneValue2 = 30;
      e.chooseScript(Str(name.c_str()));
      ASSERT_NE(e.script, nullptr) << name;
      EXPECT_EQ(e.script->owner, &e);
      EXPECT_EQ(Text(e.displayName), r.display) << name;
      EXPECT_EQ(e.followUpCutscene, r.followUp) << name;
      EXPECT_EQ(e.targetDay, r.targetDay) << name;
      EXPECT_EQ(e.cutsceneValue1, r.value1) << name;
      EXPECT_EQ(e.cutsceneValue2, r.value2) << name;
      // All entries are walked, not just the expected one. For a row with entry 0 no n matches, so
      // the whole table must stay empty.
      for (Int n = 1; n <= GameGlobals::CHARACTERS; n++)
        EXPECT_EQ(g.character(n), n == r.entry ? &e : nullptr) << name << " entry " << n;
    }
  }
  // An unknown name: no script, the defaults kept.
  EnemyManager u;
  // The name has to match as a whole; one that merely begins with "Gardener" finds nothing and
  // keeps 42 and 20.
  u.chooseScript("Gardener2");
  EXPECT_EQ(u.script, nullptr);
  EXPECT_EQ(u.followUpCutscene, 42);
  EXPECT_EQ(u.targetDay, 20);
}

// Two names share entry 18. The later character takes it over from the first, and when it is
// destroyed the entry becomes null; it does not go back to the first, which is still alive.
TEST(EnemyScriptChoice, SharedEntryHeldByTheLastAndClearedWithIt) {
  GameGlobals& g = GetGameGlobals();
  EnemyManager a;
  a.chooseScript("Priest01");
  {
    EnemyManager b;
    b.chooseScript("PRIESTEXTRA");
    EXPECT_EQ(g.character(18), &b);
  }
  EXPECT_EQ(g.character(18), nullptr) << "a character that is gone leaves the table";
  EnemyManager c;
  c.chooseScript("Priest02");
  EXPECT_EQ(g.character(19), &c);
  // The third priest has an entry of its own, 19, and leaves 18 as it was.
  EXPECT_EQ(g.character(18), nullptr);
}

class EnemyTest : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();

  void TearDown() override {
    // The characters go first, while the base fixture that they were made on is still up.
    g.enemies.clear();
    ChrTest::TearDown();
  }
  // Builds the template shared by the cases: a name, a second action with no first one, and mind
  // control allowed. The parameters are sorted once all are added, before create or save gets
  // them.
  Game::ObjParams templ(const char16_t* name) {
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 0, 5));
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"action2", u"Anim/hero/wave.anim");
    MVTest::BoolParam(p, u"mc", true);
    p.sortParams();
    return p;
  }
  // No frame is run after create, so the cases see the character just as creation left it.
  EnemyManager& make(const char16_t* name) {
    EnemyManager&   e = g.enemies.New();
    Game::ObjParams p = templ(name);
    e.create(p);
    return e;
  }
};

TEST_F(EnemyTest, CreationFromTheTemplate) {
  EnemyManager& e = make(u"maid01");
  EXPECT_EQ(e.ctrl.actor.group(), 9);
  EXPECT_EQ(Text(e.waypointName), "hero") << "the mesh's file stem";
  EXPECT_EQ(Text(e.animFolder), "Anim/hero");
  EXPECT_FALSE(e.hasWaypoint);
  EXPECT_EQ(e.waypoint, nullptr);
  EXPECT_EQ(e.speed, 4.25f);
  EXPECT_EQ(e.turnSpeed, 2.5f);
  // The animation's speed is the ratio to 4.1, so the default gives exactly 1.
  EXPECT_FLOAT_EQ(e.anim.timeSpeed, 1.0f) << "the default speed of 4.1 over 4.1";
  EXPECT_TRUE(e.canControl);
  EXPECT_EQ(e.behaviorType, 2);
  // The parameters count from 1 and the array from 0, so "action2" lands in actions[1].
  EXPECT_EQ(Text(e.actions[1]), "Anim/hero/wave.anim");
  EXPECT_EQ(Text(e.actionAnim), "") << "action1 is absent";
  // The lower-case "maid01" finds the table's Maid01 row: follow-up 4, Mary, entry 1.
  EXPECT_EQ(e.followUpCutscene, 4);
  EXPECT_EQ(Text(e.displayName), "Mary");
  EXPECT_EQ(g.character(1), &e);
  EXPECT_EQ(Text(e.mcAnim), "Anim/vedrin/mindcontrol.anim");
  EXPECT_EQ(Text(e.doorAnim), "Anim/vedrin/usedoor.anim") << "the folder has none";
  EXPECT_EQ(e.startPos, e.pos());
}

TEST_F(EnemyTest, SavedBytesInOrderAndLoadedAnew) {
  EnemyManager& e = make(u"Butler");
  std::vector<std::string> calls;
  // The script made by create is deleted before it is replaced, since the assignment alone would
  // leak it.
  delete e.script;
  e.script = new RecordingScript(e, calls);
  File chr;
  chr.writeMem();
  // The base class's part is saved on its own to learn its length, which is where the parameter
  // block must begin in the full save.
  ASSERT_TRUE(e.Game::Chr::save(chr));
  File f;
  f.writeMem();
  ASSERT_TRUE(e.save(f));
  // The 8 covers the two four-byte tags alone, so the parameters themselves must have added
  // something in between.
  ASSERT_GT(f.size(), chr.size() + 8);
  f.pos(chr.size());
  char tag[4];
  f.get(tag, 4);
  // The length is given because the tag's fourth byte is a zero, at which a plain C string would
  // end.
  EXPECT_EQ(std::string(tag, 4), std::string("OBJ\0", 4)) << "the parameter block after the character's";
  f.pos(f.size() - 4);
  f.get(tag, 4);
  EXPECT_EQ(std::string(tag, 4), "SCR!") << "the script's bytes last";

  EnemyManager& l = g.enemies.New();
  // Set beforehand to show that loading clears it.
  l.cutsceneActor = true;
  f.pos(0);
  ASSERT_TRUE(l.load(f));
  EXPECT_FALSE(l.cutsceneActor);
  // The loaded character gets the Butler's own script from the table, not the recording one,
  // because the script is chosen by name and not stored by type.
  ASSERT_NE(l.script, nullptr) << "built anew by create";
  EXPECT_EQ(Text(l.displayName), "Alastair");
  EXPECT_EQ(Text(l.name), "Butler");
}

TEST_F(EnemyTest, DamagedBlocksFailWithoutEndingTheProgram) {
  EnemyManager& e = make(u"Tom");
  File f;
  f.writeMem();
  ASSERT_TRUE(e.save(f));
  File chr;
  chr.writeMem();
  e.Game::Chr::save(chr);
  const Long chr_size = chr.size();
  // The cuts fall at each kind of boundary: nothing at all, inside the character's part, right
  // after it, inside the four-byte tag (+3) and soon after the tag (+9). Only the uncut block may
  // load.
  const struct {
    Long keep; // bytes kept of the saved block
    Bool ok;
  } rows[] = {{0, false}, {chr_size / 2, false}, {chr_size, false}, {chr_size + 3, false}, {chr_size + 9, false},
              {f.size(), true}};
  for (auto r : rows) {
    File cut;
    cut.writeMem();
    // The copy starts at the current position, which the copy before has moved, so it goes back to
    // the start each time.
    f.pos(0);
    f.copy(cut, 0, null, r.keep);
    cut.pos(0);
    EnemyManager& l = g.enemies.New();
    EXPECT_EQ(l.load(cut), r.ok) << r.keep << " of " << f.size();
  }
  // A parameter block naming a mesh that cannot be loaded fails too.
  File bad;
  bad.writeMem();
  // The block is put together by hand: a sound character part followed by a parameter block with
  // an empty mesh.
  e.Game::Chr::save(bad);
  Game::ObjParams p = templ(u"Tom");
  p.mesh(true, MeshPtr());
  p.save(bad);
  bad.pos(0);
  EXPECT_FALSE(g.enemies.New().load(bad)) << "no mesh: the character cannot be made";
  // Nor a placement that is not finite (its controller could not be made).
  File lost;
  lost.writeMem();
  e.Game::Chr::save(lost);
  Game::ObjParams q = templ(u"Tom");
  // Only the height is spoilt; one coordinate that is not a number is enough to refuse the whole
  // placement.
  q.matrix.pos.y = std::numeric_limits<Flt>::quiet_NaN();
  q.save(lost);
  lost.pos(0);
  EXPECT_FALSE(g.enemies.New().load(lost));
}

TEST_F(EnemyTest, RestartRunsSetupThenTheDay) {
  EnemyManager&            e = make(u"Driver");
  std::vector<std::string> calls;
  delete e.script;
  e.script = new RecordingScript(e, calls);
  e.cutsceneActor = true;
  // Cleared first, so that finding it set proves the restart asked for the map's refresh.
  GetMapBook().refresh = false;
  e.restartScript(6);
  // Comparing the whole list checks the order and also that neither call comes twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"setup", "setDay 6"}));
  EXPECT_FALSE(e.cutsceneActor);
  EXPECT_TRUE(GetMapBook().refresh);

  // A name outside the table gives a character without a script. The restart still clears the
  // cutscene flag but must not use the null script.
  EnemyManager& none = make(u"nobody");
  none.cutsceneActor = true;
  GetMapBook().refresh = false;
  none.restartScript(6);
  EXPECT_FALSE(none.cutsceneActor);
  EXPECT_FALSE(GetMapBook().refresh) << "no script: nothing else";
}
} // namespace enemy_manager_test

namespace enemy_manager_test {
// The item reference: an id resolves to an item object only, and a pointer
// that still matches its id is kept.
TEST(EnemyItemReference, ResolvesToItemsOnly) {
  GameGlobals&  g = GetGameGlobals();
  ItemObject&   item = g.items.New();
  DoorsObject&  door = g.doors.New();
  EnemyManager  e;
  // A real id of a living object, but of another kind, so the lookup has to check the kind and not
  // just find something.
  e.itemId = door.id();
  e.linkReferences();
  EXPECT_EQ(e.item, nullptr) << "not an item";
  e.itemId = item.id();
  e.linkReferences();
  EXPECT_EQ(e.item, &item);
  // The id stays in the character while its item is destroyed, so linking again must replace the
  // old pointer with null.
  g.items.clear();
  e.linkReferences();
  EXPECT_EQ(e.item, nullptr) << "gone";
  // There is no fixture here to clean up, so the door is removed by hand.
  g.doors.clear();
}
} // namespace enemy_manager_test

namespace enemy_manager_test {
// The character's own slots: fingers animate under a cutscene's camera
// whatever the distance, the face blends only while near, the speed factor
// is 1, and a teleport (also to a matrix, whose orientation is not taken)
// keeps the controller's position it gives.
TEST_F(EnemyTest, OwnSlots) {
  EnemyManager&  e = make(u"Tutor");
  CameraControl& cc = GetCameraControl();
  // Both cameras are shared globals; their positions are kept here and put back at the end.
  const Vec      cam = Cam.matrix.pos, view = cc.viewCam.matrix.pos;
  cc.viewCam.matrix.pos = Vec(500, 0, 500);
  Cam.matrix.pos = Vec(500, 0, 500);
  EXPECT_FALSE(e.animateFingers()) << "far from the camera";
  // Both cameras stay 500 m off, so the flag alone makes the difference.
  cc.cinematic = true;
  EXPECT_TRUE(e.animateFingers());
  cc.cinematic = false;
  e.nearby = false;
  EXPECT_EQ(e.animateFaceBlend(), 0);
  e.nearby = true;
  EXPECT_EQ(e.animateFaceBlend(), 1);
  EXPECT_EQ(e.speedFactor(), 1);
  e.teleport(Vec(10, 0, 12));
  // Compared with the controller's own position, not with the vector passed in, since that is the
  // one kept.
  EXPECT_EQ(e.teleportPos, e.ctrl.actor.pos());
  EXPECT_NEAR(e.pos().x, 10, 1e-4f);
  const Vec2 yaw = e.angle;
  Matrix     turned;
  // A turn of 1.2 radians, clearly different from the character's angle, so that taking the
  // orientation over would be noticed.
  turned.setRotateY(1.2f);
  turned.pos = Vec(14, 0, 12);
  e.teleport(turned);
  EXPECT_NEAR(e.pos().x, 14, 1e-4f);
  EXPECT_EQ(e.angle, yaw) << "the orientation is not taken";
  EXPECT_EQ(e.teleportPos, e.ctrl.actor.pos());
  Cam.matrix.pos = cam;
  cc.viewCam.matrix.pos = view;
}
} // namespace enemy_manager_test
