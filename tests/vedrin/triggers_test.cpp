// Triggers on the physics stand-in and the manual clock: the player trigger
// firing once, items counted once each (never the held one, only those
// wanted at the first update), the enabled day, the records; the usable
// trigger's use refused while watched, its placement poses, the parallel-
// world gate, the fuse sequence on real time and its light after a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/trigger_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "player/effects_manager.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace triggers_test {
using VedrinTest::Hidden;

// The player's keyUse points at this object, so it has to outlive the player. pressUse() must hold
// the same key, KB_SPACE, for a push to count as a use.
const InputButton USE(INPUT_KEYBOARD, KB_SPACE);

// "bulb.mesh": the parts "Normal" and "Glow"; any other name a plain box.
Bool LoadTriggerMesh(Mesh& m, const Str& name) {
  m.box = MV::Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
  // The order of the names fixes the part indices the tests read: Hidden(mesh, 0) asks about
  // "Normal" and Hidden(mesh, 1) about "Glow".
  if (Equal(name(), u"bulb.mesh")) VedrinTest::NameParts(m, {"Normal", "Glow"});
  return true;
}

// Fixture for both kinds of trigger. SetUp registers the object types, opens an input window and
// makes a player, then loads the few texts the triggers show. The tests place objects through the
// helpers and call update() on the trigger themselves, frame by frame, so a trigger advances only
// when a test says so.
class Triggers : public MVTest::ChrTest {
 protected:
  GameGlobals&           g = GetGameGlobals();
  VedrinTest::GameFolder files;
  Player*                player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    GetJournal().reset(); // the profile progress a trigger's handler raises, as a new game has it
    // Set after the base SetUp, so that this loader is the one in force when the templates below
    // require "box.mesh" and "bulb.mesh".
    ResourceLoader<Mesh> = LoadTriggerMesh;
    // The numbers 8 and 7 must match the _setType() calls made on the player below and in item(),
    // since both are built by hand.
    Game::World.setObjType(g.players, 8);
    Game::World.setObjType(g.items, 7, g.items.objClass());
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Triggers"));
    player = &static_cast<Player&>(g.players.objNew());
    // The capsule's centre at 0.9 with height 1.8 puts the feet at 0. At x and z 20 the player is
    // far outside the volumes the tests set up around 2 to 5, until placePlayer() moves him.
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(20, 0.9f, 20), Vec(0, 1, 0)));
    player->keyUse = &USE;
    player->_setType(8);
    player->updateArea();
    GetInventory().reset();
    GetCameraControl().reset();
    GetWorldTime().day = 1;
    // Game texts n read "G<n>".
    std::vector<VedrinTest::SubtitleRow> rows;
    // Categories are numbered in the order the sheet names them, so each one before GAMETEXT gets
    // a filler row. Without these the game texts would land under another category.
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const Str      n = Localization::speakerName(c);
      std::u16string name(n(), n() + n.length());
      if (c == Localization::GAMETEXT)
        for (const char16_t* t : {u"30", u"53", u"54"}) rows.push_back({name, t, {std::u16string(u"G") + t}});
      else rows.push_back({name, u"1", {u"x"}});
    }
    const std::string path = files.path("texts.xml");
    ASSERT_TRUE(VedrinTest::LoadTexts(path, rows));
    GetLocalization().language = u"en";
    GetStoryScreen().subtitle.clear();
    Tick();
  }
  void TearDown() override {
    // The inventory and the object under the cursor let go of their objects before the containers
    // further down are emptied.
    GetInventory().reset();
    g.objUnderCursor.clear();
    GetGameHud().spotted = false;
    GetEffectsManager().itemFlag = false;
    GetCameraControl().reset();
    GetWorldTime().day = 0;
    GetStoryScreen().subtitle.clear();
    // The fuse test slows the clock to 0.25 and leaves it so; the next test needs normal speed
    // again.
    Time.speed(1);
    g.triggers.clear();
    g.usableTriggers.clear();
    g.statics.clear();
    g.coneLights.clear();
    g.items.objClear();
    g.players.objClear();
    VedrinTest::CloseInputWindow();
    ChrTest::TearDown();
  }
  // Hides the base Tick() so that each frame also reads the input. The default of 20 ms makes 50
  // frames a second, the figure Run() counts with.
  void Tick(Int ms = 20) {
    ChrTest::Tick(ms);
    VedrinTest::ReadInput();
  }
  void Run(TriggerObject& t, Flt seconds) {
    // The added 0.5 rounds to the nearest frame: 1.1 s is 55 frames, even if the float product
    // falls just under 55 and would otherwise be cut to 54.
    for (Int i = 0; i < Int(seconds * 50 + 0.5f); i++) {
      Tick();
      t.update();
    }
  }
  void placePlayer(const Vec& at) {
    player->pos(at);
    player->updateArea();
  }
  // A 2 m box about its centre, at `at`.
  static Game::ObjParams Template(const Vec& at, Flt size = 1) {
    Game::ObjParams p = MVTest::ObjTemplate(at, size);
    p.mesh(true, MeshPtr().require(u"box.mesh"));
    p.phys(true, PhysBodyPtr().require(u"box.phys"));
    return p;
  }
  TriggerObject& trigger(Game::ObjParams p) {
    // Sorted only here, when all parameters are in, so a test may add them in any order. The
    // template is taken by value and the caller's copy stays as it was.
    p.sortParams();
    TriggerObject& t = g.triggers.New();
    t.create(p);
    return t;
  }
  UsableTrigger& usable(Game::ObjParams p) {
    p.sortParams();
    UsableTrigger& t = g.usableTriggers.New();
    t.create(p);
    return t;
  }
  ItemObject& item(const char16_t* name, const Vec& at) {
    // Made without a template, so the body, its link back to the item, the name, the type and the
    // area are each set by hand. The body is a 0.2 m cube centred on the given point.
    ItemObject& it = static_cast<ItemObject&>(g.items.objNew());
    it.actor().create(MV::Box(at - Vec(0.1f, 0.1f, 0.1f), at + Vec(0.1f, 0.1f, 0.1f)), 1, nullptr, true);
    it.actor().obj(&it);
    it.name = name;
    it._setType(7);
    it.updateArea();
    return it;
  }
  void hold(ItemObject& it) {
    // Starts at 1 so that the weight of 3 checked after a placement shows a real change.
    it.weight = 1;
    GetInventory().addItem(it, false);
    GetInventory().held.set(&it);
  }
  // One frame with the use key pushed.
  Bool pressUse(UsableTrigger& t) {
    // The trigger is updated once, while the key is down. The frame after the release lets the
    // next call count as a new push. The result is what update() returned, that is, whether the
    // object stays in the world.
    VedrinTest::HoldKey(KB_SPACE, true);
    Tick();
    const Bool kept = t.update();
    VedrinTest::HoldKey(KB_SPACE, false);
    Tick();
    return kept;
  }
  StaticObject& bulb() {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(3, 2, 3));
    p.mesh(true, MeshPtr().require(u"bulb.mesh"));
    MVTest::TextParam(p, u"name", u"shackBulb");
    StaticObject& s = g.statics.New();
    s.create(p);
    return s;
  }
  static std::string Text(const Str& s) { return std::string(Str8(s)()); }
};

// --- TriggerObject ---

TEST_F(Triggers, APlayerTriggerHandsItsNameOnOnceAndDisablesItself) {
  GetWorldTime().day = 16;
  Game::ObjParams p = Template(Vec(5, 1, 5));
  MVTest::TextParam(p, u"name", u"shack");
  MVTest::BoolParam(p, u"player", true);
  TriggerObject& t = trigger(p);
  EXPECT_FALSE(t.actor().collision() || t.actor().ray()) << "only a volume";
  EXPECT_EQ(t.drawPrepare(), 0u);
  placePlayer(Vec(5, 0.2f, 5));
  Run(t, 0.9f);
  EXPECT_FALSE(t.triggered) << "checked once a second";
  // SetUp reset the journal, so progress seen later in this test has to come from the trigger
  // firing.
  EXPECT_EQ(GetProfileProgress(16), 0);
  // 45 frames before and 10 now make 1.1 s, just past the first check.
  Run(t, 0.2f);
  EXPECT_TRUE(t.triggered && t.disabled);
  EXPECT_GT(GetProfileProgress(16), 0) << "the player's handler took \"shack\" on day 16";
  // Cleared by the story, still disabled: nothing fires.
  t.triggered = false;
  // Longer than one check period with the player still inside, so a trigger that was still armed
  // would have fired again.
  Run(t, 1.2f);
  EXPECT_FALSE(t.triggered);
}

TEST_F(Triggers, ItemsCountOnceEachNeverTheHeldOneOnlyWantedAtTheFirstUpdate) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"item", u"candle");
  TriggerObject& t = trigger(p);
  ItemObject& a = item(u"candle", Vec(5, 0.3f, 5));
  ItemObject& b = item(u"CANDLE", Vec(5.3f, 0.3f, 4.8f));
  ItemObject& held = item(u"candle", Vec(4.8f, 0.3f, 5));
  ItemObject& other = item(u"cup", Vec(5, 0.3f, 5.2f));
  ItemObject& away = item(u"candle", Vec(9, 0.3f, 9));
  hold(held);
  // Five frames: enough for the first update to mark the wanted items, too short for a check to
  // count them. The distant candle is marked as well, so marking goes by name, whatever the case,
  // and not by place.
  Run(t, 0.1f);
  EXPECT_TRUE(a.triggerWanted && b.triggerWanted && away.triggerWanted);
  EXPECT_FALSE(other.triggerWanted);
  ItemObject& late = item(u"candle", Vec(5, 0.3f, 5.1f)); // after the first update
  Run(t, 1.1f);
  // Only the first two candles qualify: one is in the hand, one came too late, one lies outside
  // the volume, and the cup has the wrong name.
  EXPECT_EQ(t.count, 2);
  EXPECT_TRUE(t.triggered && a.placed && b.placed);
  EXPECT_FALSE(held.placed || late.placed || other.placed || away.placed);
  Run(t, 2.2f);
  EXPECT_EQ(t.count, 2) << "each once, however long it stays";

  // Clears the fired state and the placed marks but keeps the count, so the same two candles bring
  // it from 2 to 4. The late candle is still left out, or it would be 5.
  t.findItem();
  EXPECT_FALSE(t.triggered || a.placed || b.placed) << "they may be put in again";
  Run(t, 1.1f);
  EXPECT_EQ(t.count, 4);
}

TEST_F(Triggers, AnEnabledDayTriggerSleepsOnOtherDays) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"item", u"candle");
  MVTest::NewParam(p, u"enabledDay", PARAM_INT).value.i = 3;
  TriggerObject& t = trigger(p);
  ItemObject&    c = item(u"candle", Vec(5, 0.3f, 5));
  GetWorldTime().day = 2;
  // Long enough to hold a check if the timer were running, so the zero below means the trigger
  // really slept.
  Run(t, 1.5f);
  EXPECT_EQ(t.checkTimer, 0) << "its timer does not run";
  EXPECT_FALSE(c.triggerWanted || t.setUp);
  GetWorldTime().day = 3;
  // The first working update falls on day 3, so the candle is marked then and counted at the check
  // one second later.
  Run(t, 1.1f);
  EXPECT_EQ(t.count, 1);
}

TEST_F(Triggers, TriggerRecordsRoundTripAndCutRecordsFail) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"name", u"bed");
  MVTest::TextParam(p, u"item", u"candle");
  TriggerObject& t = trigger(p);
  t.triggered = true;
  t.count = 7;
  const std::string fired = MVTest::SavedState(t);
  TriggerObject& back = g.triggers.New();
  ASSERT_TRUE(MVTest::LoadState(back, fired));
  EXPECT_TRUE(back.triggered && !back.disabled);
  EXPECT_EQ(back.count, 7);
  EXPECT_EQ(Text(back.name), "bed");
  EXPECT_EQ(Text(back.item), "candle");
  // The earlier record was taken before this change, so it still describes a fired trigger. The
  // reference is used after New() has added triggers, which relies on the container leaving its
  // elements in place.
  t.disabled = true;
  TriggerObject& done = g.triggers.New();
  ASSERT_TRUE(MVTest::LoadState(done, MVTest::SavedState(t)));
  EXPECT_TRUE(done.disabled);
  EXPECT_FALSE(done.triggered) << "a disabled trigger comes back not fired";
  // Nothing at all, half a record, and one byte short: each must be refused, and each is read into
  // a fresh trigger.
  for (size_t keep : {size_t(0), fired.size() / 2, fired.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.triggers.New(), fired.substr(0, keep))) << keep;
}

// --- UsableTrigger ---

TEST_F(Triggers, TheUseIsRefusedWhileWatchedUnlessSpotIsOff) {
  // The use fails only when spot and watched are both true; dropping either one lets the item be
  // placed.
  const struct {
    Bool spot, watched, placed;
  } rows[] = {{true, true, false}, {true, false, true}, {false, true, true}};
  for (const auto& r : rows) {
    Game::ObjParams p = Template(Vec(5, 0.5f, 5));
    MVTest::TextParam(p, u"item", u"rag");
    MVTest::BoolParam(p, u"spot", r.spot);
    UsableTrigger& t = usable(p);
    ItemObject&    rag = item(u"rag", Vec(5, 1, 4));
    // A use needs the wanted item in the hand, the player close by (here 1 m away) and the trigger
    // under the cursor, so all three are arranged before the key is pushed.
    hold(rag);
    placePlayer(Vec(5, 0, 4));
    g.objUnderCursor.set(&t);
    GetGameHud().spotted = r.watched;
    GetStoryScreen().subtitle.clear();
    ASSERT_TRUE(pressUse(t));
    EXPECT_EQ(t.active, r.placed) << r.spot << r.watched;
    EXPECT_EQ(rag.placed, r.placed);
    EXPECT_EQ(Text(GetStoryScreen().subtitleText()), r.placed ? "G53" : "G30");
    if (r.placed) {
      EXPECT_EQ(GetInventory().heldItem(), nullptr) << "dropped from the hand";
      EXPECT_EQ(rag.weight, 3);
      EXPECT_EQ(Text(rag.description), "G54");
      EXPECT_TRUE(rag.actor().kinematic());
      EXPECT_LT(Dist(rag.pos(), t.pos()), 0.001f);
      EXPECT_FALSE(t.actor().collision() || t.actor().ray());
    } else {
      EXPECT_EQ(GetInventory().heldItem(), &rag);
    }
    // Emptied before the items are cleared, so that no held item outlives its object and the next
    // row starts with an empty hand.
    GetInventory().reset();
    g.usableTriggers.clear();
    g.items.objClear();
  }
}

TEST_F(Triggers, ThePlacedItemsPoseFollowsRotateZOrRotateX) {
  // The trigger turned a quarter about y: its x axis is -z, its z axis +x.
  Matrix turned(Vec(2, 0.5f, 2));
  // With the trigger turned, its own axes differ from the world's, so a pose worked out about the
  // world axes would fail. In the second row, for example, up is -turned.x, which is (0, 0, 1),
  // and forward stays (1, 0, 0).
  turned.orn().setRotateY(Flt(PI_2));
  const struct {
    Int         z, x;
    const char* what;
    Vec         forward, up;
  } rows[] = {{0, 0, "neither", turned.z, turned.y},
              {-1, 2, "rotateZ wins", turned.z, -turned.x},
              {0, 1, "rotateX", turned.x, turned.z}};
  for (const auto& r : rows) {
    Game::ObjParams p = Template(Vec(2, 0.5f, 2));
    p.matrix = turned;
    // A zero is left out of the template altogether, so the first row tests absent parameters. The
    // second row gives both, and its rotateX of 2 must have no effect.
    if (r.z) MVTest::NewParam(p, u"rotateZ", PARAM_INT).value.i = r.z;
    if (r.x) MVTest::NewParam(p, u"rotateX", PARAM_INT).value.i = r.x;
    UsableTrigger& t = usable(p);
    const Matrix   m = t.placedPose();
    EXPECT_LT(Dist(m.z, r.forward), 0.001f) << r.what;
    EXPECT_LT(Dist(m.y, r.up), 0.001f) << r.what;
    EXPECT_LT(Dist(m.pos, turned.pos), 0.001f) << r.what;
    g.usableTriggers.clear();
  }
}

TEST_F(Triggers, AParallelWorldTriggerExistsOnlyWhileTheMusicBoxPlays) {
  Game::ObjParams p = Template(Vec(5, 0.5f, 5));
  MVTest::TextParam(p, u"item", u"rag");
  MVTest::BoolParam(p, u"disabled", false);
  UsableTrigger& t = usable(p);
  ItemObject&    rag = item(u"rag", Vec(5, 1, 4));
  hold(rag);
  placePlayer(Vec(5, 0, 4.5f));
  // 2.4 s of frames. The same stretch is enough to find the target once the flag is on, which
  // gives the empty result here its meaning.
  for (Int i = 0; i < 120; i++) {
    Tick();
    t.update();
  }
  EXPECT_EQ(t.target.get(), nullptr) << "never targets while the flag is off";
  EXPECT_FALSE(t.actor().ray());
  GetEffectsManager().itemFlag = true;
  for (Int i = 0; i < 120; i++) {
    Tick();
    t.update();
  }
  EXPECT_EQ(t.target.get(), &rag);
  EXPECT_TRUE(t.isUsable() && t.inRange && t.actor().ray() && t.actor().collision());
  EXPECT_EQ(t.drawPrepare(), 0u) << "drawn in the solid pass only when \"disabled\"";
}

TEST_F(Triggers, TheFuseSequenceRunsOnRealTimeAndItsLightFollowsALoad) {
  StaticObject&   s = bulb();
  Game::ObjParams lp = MVTest::ObjTemplate(Vec(3, 2.5f, 3));
  MVTest::TextParam(lp, u"name", u"shackLight");
  ObjLightCone& light = g.coneLights.New();
  light.create(lp);
  light.setOn(false);
  Game::ObjParams p = Template(Vec(5, 0.5f, 5));
  MVTest::TextParam(p, u"item", u"fuse");
  UsableTrigger& t = usable(p);
  ItemObject&    fuse = item(u"fuse", Vec(9, 1, 9));
  ASSERT_TRUE(t.fuse);
  // Set directly in place of a use, so the sequence starts without a held item or a player nearby.
  t.active = true;
  Time.speed(0.25f);
  const Flt game = Time.time();
  // At most 60 frames, 1.2 s of real time but only 0.3 s of game time at speed 0.25. A sequence on
  // game time would need about 200 frames for its second and would not be done when the loop ends.
  for (Int i = 0; i < 60 && !t.fuseDone; i++) {
    Tick();
    t.update();
  }
  EXPECT_TRUE(t.fuseDone) << "a real second, whatever the slow motion";
  EXPECT_LT(Time.time() - game, 0.4f) << "while a quarter of it passed in the game";
  EXPECT_TRUE(Hidden(*s.mesh(), 0) && !Hidden(*s.mesh(), 1)) << "the bulb glows";
  EXPECT_TRUE(light.switchedOn) << "\"shackLight\" is on";
  EXPECT_TRUE(fuse.placed);
  EXPECT_LT(Dist(fuse.pos(), t.pos()), 0.001f);

  // The record's four bytes bring the light back; an inactive fuse puts it out.
  const std::string on = MVTest::SavedState(t);
  // The explicit length of 4 is needed because the text begins with a zero byte, which would
  // otherwise end it at once.
  ASSERT_EQ(on.substr(on.size() - 4), std::string("\0\1\1\1", 4)) << "spare, fuse done, fuse, active";
  // Bulb and light are put back to dark first, so that only the load can light them again.
  s.mesh()->show("Normal").hide("Glow");
  light.setOn(false);
  UsableTrigger& back = g.usableTriggers.New();
  ASSERT_TRUE(MVTest::LoadState(back, on));
  EXPECT_TRUE(back.active && back.fuseDone);
  EXPECT_TRUE(Hidden(*s.mesh(), 0) && !Hidden(*s.mesh(), 1));
  EXPECT_TRUE(light.switchedOn);
  std::string off = on;
  // Clears just the last byte, the active flag. The fuse is still recorded as done, yet the light
  // goes out, so the load goes by both.
  off.back() = '\0';
  ASSERT_TRUE(MVTest::LoadState(g.usableTriggers.New(), off));
  EXPECT_TRUE(!Hidden(*s.mesh(), 0) && Hidden(*s.mesh(), 1));
  EXPECT_FALSE(light.switchedOn);
  for (size_t keep : {size_t(0), on.size() / 2, on.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.usableTriggers.New(), on.substr(0, keep))) << keep;
}
} // namespace triggers_test
