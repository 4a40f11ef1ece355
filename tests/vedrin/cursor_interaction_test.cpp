// The cursor's interaction: what the view ray hit, classified for the
// selected power, gives the HUD's cursor kind, the object under the cursor
// and telekinesis' permission. One table of power × object × distance ×
// group; rows whose rule keeps last frame's values expect the values set
// before the call.
#include <gtest/gtest.h>

#include "cutscenes/camera_control.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "player/skill_manager.h"
#include "ui/cursor_interaction.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"

using namespace MV;

namespace cursor_interaction_test {
// Every class the rules tell apart, in the states the rows need.
struct World {
  // previous is never put under the ray by a row. It only stands for last frame's object, so a
  // kept object (PREV) can't be mistaken for the one just hit (SELF).
  StaticObject   staticObj, previous;
  clothObject    cloth, usableCloth;
  StaticAnimated animated;
  UsableAnimated usable, usedUsable;
  Wall           wall;
  UsableTrigger  trigger, closedTrigger;
  ItemObject     pocket, carried, fixed, heavy, heavyBreaks, never, spotItem, telekine, mcItem, bike, camera, held;
  DestructObject destruct, broken;
  DoorsObject    door;
  BoxObject      box;
  EnemyManager   enemy, inactive;
  ParticleObject other; // a class the rules do not name

  World() {
    usableCloth.pickup = true;
    usedUsable.used = true;
    trigger.usable = true;
    closedTrigger.usable = false;
    // The weight sorts items into the classes of the table. Near the hand, weights 1 and 2 give
    // the hand, 3 the eye (or the use cursor with an item held), and 4 and 5 leave the values
    // alone. For telekinesis, 2 and 4 are targets, 3 gives the normal cursor, and 1 counts only
    // with telekine set.
    pocket.weight = 1;
    carried.weight = 2;
    fixed.weight = 3;
    heavy.weight = heavyBreaks.weight = 4;
    // Equal to the telekinesis level 2 from SetUp, so in the heavy rows only the energy decides
    // canAct. Changing either number changes what those rows test.
    heavy.power = heavyBreaks.power = 2;
    heavyBreaks.hasDestruct = true;
    never.weight = 5;
    spotItem.weight = 1;
    // The flag shows only while the player is spotted: the same item gives CURSOR_HAND unseen and
    // CURSOR_HAND_WATCHED when spotted.
    spotItem.spot = true;
    telekine.weight = 1;
    telekine.telekine = true;
    telekine.power = 1;
    mcItem.mc = true;
    bike.tricycle = true;
    camera.camera = true;
    held.weight = 1;
    carried.power = 2;
    broken.broken = true;
    // The template name and the display name differ, so the notice test below can tell which of
    // the two is shown.
    enemy.name = "Father";
    enemy.chooseScript(enemy.name); // the display name: "Charles"
    inactive.inactive = true;
  }
};

// What objUnderCursor must hold after the call: null, the object the ray hit, or the one set
// before the call.
enum Expect { NONE, SELF, PREV };
constexpr Int PREV_KIND = 11; // the sentinel kind set before each row

// One case of the table. Run applies power and setup, builds a hit from hitObj, dist and group,
// and compares the outcome with the last three fields.
struct Row {
  const char* label;
  Int         power;
  // Null stands for a hit without an object, as on the terrain. Otherwise it picks the object from
  // the World of the running test, since the row itself holds no pointer into it.
  Game::Obj* (*hitObj)(World&);
  Flt         dist;
  Int         group;
  void (*setup)(World&, Player&);
  Int         kind;   // PREV_KIND: unchanged
  Expect      object;
  Int         canAct; // -1: not touched (stays as set before, false)
};

// A macro, because a member's name can't be passed to a function. The lambda captures nothing and
// so converts to the plain function pointer in Row; its return type turns each class into
// Game::Obj*.
#define OBJ(member) [](World& w) -> Game::Obj* { return &w.member; }
// An empty function rather than null, as Run calls setup without a check.
const auto NO_SETUP = [](World&, Player&) {};

class CursorInteraction : public testing::Test {
 protected:
  // These objects belong to the fixture and not to the game's containers. The globals merely refer
  // to them, so TearDown has to drop those references before the fixture is destroyed.
  World   w;
  // Owned by the players container; valid from SetUp until TearDown clears it.
  Player* player = nullptr;

  void SetUp() override {
    GameGlobals& g = GetGameGlobals();
    player = &static_cast<Player&>(g.players.objNew());
    GetInventory().reset();
    GetCameraControl().reset();
    GetGameHud().spotted = false;
    // Full energy is the base state of every row; the rows with weak lower it, and Run puts it
    // back.
    GetGameHud().energy = 100;
    GetSkillManager().telekinesisLevel = 2;
  }
  // The globals outlive each test, so whatever SetUp or a row changed in them is put back here, or
  // later tests would start with it.
  void TearDown() override {
    GetGameGlobals().players.objClear();
    GetGameGlobals().objUnderCursor.clear();
    GetInventory().reset();
    GetCameraControl().reset();
    GetGameHud().spotted = false;
    GetSkillManager().telekinesisLevel = 0;
  }
  // The ray hit obj at dist along x from the player at the origin.
  void Run(const Row& r) {
    SCOPED_TRACE(r.label);
    GameHud&     hud = GetGameHud();
    GameGlobals& g = GetGameGlobals();
    SkillManager& sk = GetSkillManager();
    player->power = r.power;
    r.setup(w, *player);
    // The three results get known values before the call, so that a rule which writes nothing can
    // be told from one that writes. This works only while no real cursor kind equals PREV_KIND.
    hud.cursorKind = PREV_KIND;
    g.objUnderCursor.set(&w.previous);
    sk.canAct = false;
    PhysHit hit;
    hit.obj = r.hitObj ? r.hitObj(w) : nullptr;
    hit.group = r.group;
    hit.pos = Vec(r.dist, 0, 0);
    UpdateCursorInteraction(hit);
    // The checks here are EXPECT and not ASSERT: an ASSERT would leave Run at once, skip the undo
    // below and carry this row's setup into the next.
    EXPECT_EQ(hud.cursorKind, r.kind);
    // For example, the pocket item at 1.3 is SELF, so hit.obj is wanted; at 1.5 it is NONE, so
    // null is wanted although the ray did hit it.
    Game::Obj* want = r.object == NONE ? nullptr : r.object == PREV ? &w.previous : hit.obj;
    EXPECT_EQ(g.objUnderCursor.get(), want);
    // A negative value skips the check, as in the rows of powers other than 1. With 0 the row
    // passes whether the call wrote false or left the false set above.
    if (r.canAct >= 0) {
      EXPECT_EQ(sk.canAct, r.canAct != 0);
    }
    // Undo the row's setup for the next.
    player->onBicycle = false;
    // Any new setup that changes other state needs its own undo here, because all rows share one
    // fixture. The power, the cursor kind, the object and canAct need none, as Run sets them
    // afresh.
    player->gameOverPending = false;
    GetInventory().held.clear();
    hud.spotted = false;
    hud.energy = 100;
    GetCameraControl().cinematic = false;
  }
};

TEST_F(CursorInteraction, EachPowerClassifiesWhatTheRayHit) {
  // These setups capture nothing, as Row takes plain function pointers, so they reach the state
  // through the global getters or their two arguments.
  const auto spotted = [](World&, Player&) { GetGameHud().spotted = true; };
  const auto holding = [](World& w, Player&) { GetInventory().held.set(&w.held); };
  const auto camera = [](World& w, Player&) { GetInventory().held.set(&w.camera); };
  const auto riding = [](World&, Player& p) { p.onBicycle = true; };
  // Just under full, so the rows test the limit itself: the heavy item may be acted on at 100 but
  // not at 99.9, while the telekine item may be at 99.9 too.
  const auto weak = [](World&, Player&) { GetGameHud().energy = 99.9f; };
  // Rows that differ in one column show one rule. The pocket item at distance 3 is the cursor's
  // object with the camera in hand, while at 1.5 without it there is only the eye and no object.
  const Row rows[] = {
      // The hand: near and far.
      {"a pocket item within reach", 0, OBJ(pocket), 1.3f, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"a pocket item beyond 1.4 shows the eye", 0, OBJ(pocket), 1.5f, 30, NO_SETUP, CURSOR_EYE, NONE, -1},
      {"a weight-5 item far", 0, OBJ(never), 3, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a weight-5 item near keeps the values", 0, OBJ(never), 1, 30, NO_SETUP, PREV_KIND, PREV, -1},
      {"a breakable far shows the eye", 0, OBJ(destruct), 3, 30, NO_SETUP, CURSOR_EYE, NONE, -1},
      {"a wall far", 0, OBJ(wall), 3, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a camera in hand reaches far, shows no hand", 0, OBJ(pocket), 3, 30, camera, CURSOR_NORMAL, SELF, -1},
      // The hand's class tests, first match wins.
      {"a static object", 0, OBJ(staticObj), 1, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a static object in group 25 ends as static", 0, OBJ(staticObj), 1, 25, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a fixed item in group 25", 0, OBJ(fixed), 1, 25, NO_SETUP, CURSOR_EYE, SELF, -1},
      {"a cloth not usable", 0, OBJ(cloth), 1, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a usable cloth", 0, OBJ(usableCloth), 1, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"a usable cloth from the bicycle", 0, OBJ(usableCloth), 1, 30, riding, PREV_KIND, PREV, -1},
      {"an animated static", 0, OBJ(animated), 1, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a usable animated", 0, OBJ(usable), 1, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"a used animated", 0, OBJ(usedUsable), 1, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a wall near", 0, OBJ(wall), 1, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a usable trigger", 0, OBJ(trigger), 1, 30, NO_SETUP, CURSOR_HAND_USE, SELF, -1},
      {"a usable trigger while spotted", 0, OBJ(trigger), 1, 30, spotted, CURSOR_HAND_WATCHED, SELF, -1},
      {"a trigger not usable keeps the object", 0, OBJ(closedTrigger), 1, 30, NO_SETUP, CURSOR_NORMAL, PREV, -1},
      {"the bicycle keeps the object", 0, OBJ(bike), 1, 30, NO_SETUP, CURSOR_HAND, PREV, -1},
      {"a carried item", 0, OBJ(carried), 1, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"a spot item while spotted", 0, OBJ(spotItem), 1, 30, spotted, CURSOR_HAND_WATCHED, SELF, -1},
      {"a spot item unseen", 0, OBJ(spotItem), 1, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"an item from the bicycle", 0, OBJ(pocket), 1, 30, riding, PREV_KIND, PREV, -1},
      {"a fixed item with nothing in hand", 0, OBJ(fixed), 1, 30, NO_SETUP, CURSOR_EYE, SELF, -1},
      {"a fixed item with an item in hand", 0, OBJ(fixed), 1, 30, holding, CURSOR_HAND_USE, SELF, -1},
      {"a heavy item near keeps the values", 0, OBJ(heavy), 1, 30, NO_SETUP, PREV_KIND, PREV, -1},
      {"a breakable near", 0, OBJ(destruct), 1, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a door", 0, OBJ(door), 1, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"a box", 0, OBJ(box), 1, 30, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"a character", 0, OBJ(enemy), 1, 9, NO_SETUP, CURSOR_HAND, SELF, -1},
      {"an inactive character", 0, OBJ(inactive), 1, 9, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"something in group 9 that is no character", 0, OBJ(staticObj), 1, 9, NO_SETUP, PREV_KIND, PREV, -1},
      {"a class the rules do not name", 0, OBJ(other), 1, 30, NO_SETUP, PREV_KIND, PREV, -1},
      {"the terrain with nothing in hand", 0, nullptr, 1, 31, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      // Telekinesis (level 2, energy full unless weak).
      {"a breakable of level 3", 1, OBJ(destruct), 5, 30, NO_SETUP, CURSOR_TELEKINESIS_BREAK, SELF, 0},
      {"a broken breakable changes nothing", 1, OBJ(broken), 5, 30, NO_SETUP, PREV_KIND, PREV, 0},
      {"a heavy item", 1, OBJ(heavy), 5, 30, NO_SETUP, CURSOR_TELEKINESIS_FIXED, SELF, 1},
      {"a heavy item that breaks", 1, OBJ(heavyBreaks), 5, 30, NO_SETUP, CURSOR_TELEKINESIS_BREAK, SELF, 1},
      {"a heavy item without full energy", 1, OBJ(heavy), 5, 30, weak, CURSOR_TELEKINESIS_FIXED, SELF, 0},
      {"a fixed item", 1, OBJ(fixed), 5, 30, NO_SETUP, CURSOR_NORMAL, NONE, 0},
      {"a carried item", 1, OBJ(carried), 5, 30, NO_SETUP, CURSOR_TELEKINESIS, SELF, 1},
      {"a carried item without full energy", 1, OBJ(carried), 5, 30, weak, CURSOR_TELEKINESIS, SELF, 0},
      {"a telekine pocket item ignores the energy", 1, OBJ(telekine), 5, 30, weak, CURSOR_TELEKINESIS, SELF, 1},
      {"a pocket item without telekine", 1, OBJ(pocket), 5, 30, NO_SETUP, PREV_KIND, PREV, 0},
      {"a weight-5 item", 1, OBJ(never), 5, 30, NO_SETUP, PREV_KIND, PREV, 0},
      {"a wall", 1, OBJ(wall), 5, 30, NO_SETUP, CURSOR_NORMAL, NONE, 0},
      // Mind control, memory erase, combustion.
      {"mind control on a character", 2, OBJ(enemy), 1.5f, 9, NO_SETUP, CURSOR_MIND_CONTROL, SELF, -1},
      {"mind control on an mc item", 2, OBJ(mcItem), 1.5f, 30, NO_SETUP, CURSOR_MIND_CONTROL_ITEM, SELF, -1},
      {"mind control on another item", 2, OBJ(pocket), 1.5f, 30, NO_SETUP, PREV_KIND, PREV, -1},
      {"mind control on a wall", 2, OBJ(wall), 1.5f, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"memory erase on a character", 3, OBJ(enemy), 5, 9, NO_SETUP, CURSOR_MEMORY_ERASE, SELF, -1},
      {"memory erase on an item", 3, OBJ(pocket), 5, 30, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"combustion on a character", 4, OBJ(enemy), 5, 9, NO_SETUP, CURSOR_NORMAL, NONE, -1},
      {"a power above 4", 5, OBJ(enemy), 5, 9, NO_SETUP, PREV_KIND, PREV, -1},
      // What stops before the power.
      {"a scripted view", 0, OBJ(pocket), 1, 30,
       [](World&, Player&) { GetCameraControl().cinematic = true; }, PREV_KIND, PREV, -1},
      {"the terrain in a scripted view still clears", 0, nullptr, 1, 31,
       [](World&, Player&) { GetCameraControl().cinematic = true; }, CURSOR_NORMAL, NONE, -1},
      {"the game-over fade", 0, OBJ(pocket), 1, 30, [](World&, Player& p) { p.gameOverPending = true; },
       CURSOR_NORMAL, NONE, -1},
  };
  // Each row starts from the same state, so their order doesn't matter and a failed row doesn't
  // stop the rest.
  for (const Row& r : rows) Run(r);
}

TEST_F(CursorInteraction, ACharacterUnderTheHandIsNamedWhileItStaysThere) {
  PhysHit hit;
  hit.obj = &w.enemy;
  hit.group = 9;
  hit.pos = Vec(1, 0, 0);
  // The story screen is global, so a notice left by an earlier test is emptied first.
  GetStoryScreen().showShortNotice("");
  UpdateCursorInteraction(hit);
  EXPECT_EQ(GetStoryScreen().noticeText(), Str("Charles")) << "the display name, not the template's";
  hit.obj = &w.inactive;
  // Emptied again, or "Charles" from the first call would still stand and the last check would
  // fail.
  GetStoryScreen().showShortNotice("");
  UpdateCursorInteraction(hit);
  EXPECT_EQ(GetStoryScreen().noticeText(), Str("")) << "an inactive character shows nothing";
}

TEST_F(CursorInteraction, AnObjectGoneSinceLastFrameIsNoCursorObject) {
  GameGlobals& g = GetGameGlobals();
  // Made in the items container, unlike the objects of World, so that it can be removed while the
  // cursor still refers to it.
  ItemObject&  item = static_cast<ItemObject&>(g.items.objNew());
  item.weight = 1;
  PhysHit hit;
  hit.obj = &item;
  hit.group = 30;
  hit.pos = Vec(1, 0, 0);
  UpdateCursorInteraction(hit);
  ASSERT_EQ(g.objUnderCursor.get(), &item);
  // From here on item and hit.obj refer to a removed object and must not be used; hit.obj gets a
  // new target before the next call.
  g.items.objClear(); // unloaded with its area
  // No cursor update runs in between: the reference itself has to notice the removal.
  EXPECT_EQ(g.objUnderCursor.get(), nullptr);
  // A class test that keeps last frame's object keeps nothing stale.
  hit.obj = &w.other;
  // Group 30 and a class the rules do not name make the call keep last frame's object, which by
  // now must read as null.
  UpdateCursorInteraction(hit);
  EXPECT_EQ(g.objUnderCursor.get(), nullptr);
}
} // namespace cursor_interaction_test
