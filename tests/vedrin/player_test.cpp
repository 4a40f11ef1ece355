// The player as a world object on the physics stand-in: its saved block
// (the character's, then 12 + 1 + 1 bytes) and the refusals of a short or
// non-finite one, key bindings that follow a rebinding at once, the tutorial
// room recognised in any letter case, the first tricycle in container
// order, the body's materials, the eye point without a "face" point, the
// ground kind of bare terrain and the sounds of the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "application/input_devices.h"
#include "application/kb_codes.h"
#include "cutscenes/camera_control.h"
#include "frame/game_settings.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "mesh/material.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "player/day_progress.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/effects_manager.h"
#include "player/ground_sounds.h"
#include "graphics/camera.h"
#include "platform/win32/dinput.h"
#include "platform/win32/window.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "testing/stand_in_display.h"
#include "player/skill_manager.h"
#include "ui/cursor_interaction.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

// The fixture and the tutorial test write worldName here before they build a player, because
// creating a player is what sets the tutorial state from it.
extern GameSaves Saves;

namespace player_test {
// "vedrin.skel": the bones "Pelvis", "Spine1" and "Head" with the points
// "face", "HandPoint" and "HandPoint2"; "vedrin.mesh" six parts on it (part
// 3 "body" of its own material), "short.mesh" three. Materials by name:
// "a.mtrl" … with a colour of their own.
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  // Any other name goes to the shared character loader, so a mesh such as "hero.mesh" can still
  // bring its own skeleton into these tests.
  if (!Equal(name(), u"vedrin.skel")) return MVTest::LoadChrSkeleton(s, name);
  const Vec up(0, 1, 0);
  // The order of the bones matters: the points below refer to them by index, so "face" with 2
  // hangs on "Head" and both hand points with 1 on "Spine1". Inserting a bone means renumbering
  // the points.
  MVTest::MakeRig(s, {{"Pelvis", Vec(0, 0.9f, 0), up, -1, true},
                      {"Spine1", Vec(0, 1.1f, 0), up, 0, true},
                      {"Head", Vec(0, 1.55f, 0), up, 1, true}});
  const struct {
    const char* name;
    Vec         pos;
    Int         bone;
  } POINTS[] = {{"face", Vec(0, 1.65f, 0.1f), 2}, {"HandPoint", Vec(0.3f, 1, 0.2f), 1}, {"HandPoint2", Vec(-0.3f, 1, 0.2f), 1}};
  // Each point looks along +z with y as its perpendicular, so the item test has a known direction
  // to compare an item's own z axis with.
  for (const auto& p : POINTS) {
    SkelPoint& sp = s.points.New();
    std::snprintf(sp.name, sizeof(sp.name), "%s", p.name);
    sp.pos = p.pos;
    sp.dir = Vec(0, 0, 1);
    sp.perp = up;
    sp.bone = Byte(p.bone);
  }
  return true;
}

// The position in this list is the part's index, and the tests use the bare numbers: 1 for the
// normal clothes, 2 for the pyjama, 3 for the body. "short.mesh" takes just the first three, so it
// ends before "body".
const char* const PARTS[] = {"head", "normal", "pyjama", "body", "hair", "hands"};
// Parallel to PARTS: entry i is the material of part i. LoadMaterial derives the colour from the
// same index, so the two lists have to be reordered together.
const char16_t* const MATERIALS[] = {u"a.mtrl", u"b.mtrl", u"c.mtrl", u"body.mtrl", u"d.mtrl", u"e.mtrl"};

// Three routes by name: a ground slab, one of the two player meshes, or the shared loader for
// everything else. Materials and the skeleton are required by name from here, which brings the
// other loaders of this file into play.
Bool LoadMesh(Mesh& m, const Str& name) {
  // "ground9.mesh", "ground7.mesh": a slab whose one part has that ground kind.
  for (const char16_t* ground : {u"ground9.mesh", u"ground7.mesh", u"ground1.mesh", u"ground2.mesh"})
    if (Equal(name(), ground)) {
      m.create(1);
      m.parts[0].base.create(Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
      // Index 6 is the character right after "ground", so "ground9.mesh" asks for "kind9.mtrl",
      // which LoadMaterial gives user_type 9. This works for one digit only, and a new kind must
      // also be added to the list in LoadMaterial.
      m.parts[0].setMaterial(MaterialPtr().require(S + "kind" + Char(name()[6]) + ".mtrl"));
      m.setBox();
      return true;
    }
  const Bool full = Equal(name(), u"vedrin.mesh");
  if (!full && !Equal(name(), u"short.mesh")) return MVTest::LoadChrMesh(m, name);
  const Int parts = full ? 6 : 3;
  m.create(parts);
  for (Int i = 0; i < parts; i++) {
    MeshPart& p = m.parts[i];
    // The parts are stacked in slices 0.1 high: part 0 spans y 0 to 0.1, part 5 spans 0.5 to 0.6.
    // Each has geometry of its own, with no overlap in height.
    p.base.create(Box(Vec(-0.2f, 0.1f * Flt(i), -0.1f), Vec(0.2f, 0.1f * Flt(i) + 0.1f, 0.1f)));
    std::snprintf(p.name, sizeof(p.name), "%s", PARTS[i]);
    p.setMaterial(MaterialPtr().require(MATERIALS[i]));
  }
  m.setBox();
  // Both player meshes share this skeleton, so a test on "short.mesh" differs from one on
  // "vedrin.mesh" in the number of parts and not in bones or points.
  m.skeleton(Skeletons.require(u"vedrin.skel"));
  return true;
}

// The player's animations ("Anim/vedrin/…", any letter case): one-second
// loops with a "step" at 0.5 s.
Bool LoadAnimation(Animation& a, const Str& name) {
  // Every name under this folder is accepted and gets the same content. The tests tell animations
  // apart by the pointer found under a name, not by their movement.
  if (!Starts(name(), u"anim/vedrin/")) return MVTest::LoadChrAnimation(a, name);
  a._length = 1;
  a.loop(true);
  AnimKeys& k = a.getBone("Pelvis");
  // Two keys are enough for a visible bob: the pelvis is at rest at 0 s and 0.05 higher at 0.5 s,
  // the moment of the "step" event.
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {0.5f, Vec(0, 0.05f, 0), Vec(0, 0, 0)};
  a.events.New().set("step", 0.5f);
  return true;
}

// Unlike the other loaders this one has no shared loader behind it: a name that is neither a
// ground kind nor in MATERIALS fails to load.
Bool LoadMaterial(Material& m, const Str& name) {
  for (Int kind : {1, 2, 7, 9})
    if (Equal(name(), S + "kind" + kind + ".mtrl")) {
      // The ground tests read this number back through groundKindBelow(): a slab made with
      // "kind9.mtrl" is reported as ground kind 9.
      m.user_type = kind;
      return true;
    }
  for (Int i = 0; i < 6; i++)
    if (Equal(name(), MATERIALS[i])) {
      // Colour and specular differ for each part, so mixed-up indices show in a comparison. Part 3
      // gets red 0.4 and specular 0.2, which match neither the lit values (1 and 0) nor the unlit
      // ones (0.85 and 0.25) that setBodyLit() writes.
      m.color = Vec4(0.1f * Flt(i + 1), 0.5f, 0.5f, 1);
      m.specular = 0.05f * Flt(i + 1);
      m.ambient = Vec(0.3f, 0.4f, 0.6f);
      return true;
    }
  return false;
}

// Fixture for a player built from the loaders above. It puts the global state a player reads, such
// as the world's name, the tutorial flag and the notice, into a known condition before each test
// and empties the object containers afterwards.
class PlayerTest : public MVTest::ChrTest {
 protected:
  void SetUp() override {
    ChrTest::SetUp();
    // The loaders go in after the base's SetUp(), so that nothing done there to the same slots can
    // replace them.
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Material> = LoadMaterial;
    ResourceLoader<Animation> = LoadAnimation;
    Saves.worldName = "World/world.world";
    GetDayProgress().inTutorial = false;
    // An empty notice at the start means that any text found later was put there by the test
    // itself.
    GetStoryScreen().showNotice("");
  }
  void TearDown() override {
    GameGlobals& g = GetGameGlobals();
    // Objects go first, while the materials and loaders they were built with still exist. The
    // inventory is reset as well, since a test may have left an item in its hand.
    g.players.objClear();
    g.items.objClear();
    GetInventory().reset();
    Saves.worldName.clear();
    GetDayProgress().inTutorial = false;
    // Dropped between tests because setBodyLit() writes into the materials themselves; a later
    // test must find the colours LoadMaterial gives. The loader is removed only after that.
    _Materials.del();
    ResourceLoader<Material> = nullptr;
    ChrTest::TearDown();
  }
  // Adds a player to the global container and creates it fully. Earlier players stay there until
  // objClear(), so a test that wants a single one clears the container between its rounds.
  static Player& NewPlayer(const char16_t* mesh = u"vedrin.mesh", const Vec& at = Vec(5, 0, 5)) {
    Player&        p = static_cast<Player&>(GetGameGlobals().players.objNew());
    Game::ObjParams t = MVTest::ChrTemplate(at, mesh);
    p.create(t);
    return p;
  }
  // A player that was added but not created: the state from which a load has to build everything,
  // including the key bindings.
  static Player& Bare() { return static_cast<Player&>(GetGameGlobals().players.objNew()); }
  // Gives the material itself, not a copy, so a value read before a change has to be copied first.
  // The part must exist: on "short.mesh" the valid indices are 0 to 2.
  static Material& PartMaterial(Player& p, Int i) { return *p.mesh->parts[i].material(0)(); }
};

TEST_F(PlayerTest, TheSavedBlockIsTheCharactersThenPositionAndTwoFlags) {
  Player& p = NewPlayer();
  p.savedFlag = true;
  p.dayStartDone = true;
  const std::string s = MVTest::SavedState(p);
  // Guards the subtractions below: with fewer than 14 bytes, size() - 14 would wrap around to a
  // huge offset.
  ASSERT_GE(s.size(), 14u);
  Vec at;
  // The player's own bytes are the last 14: x, y and z as three 4-byte floats, then the two flags.
  // Copying them out avoids reading floats from an offset that need not be aligned.
  std::memcpy(&at, s.data() + s.size() - 14, 12);
  EXPECT_EQ(at, p.pos());
  EXPECT_EQ(p.savedPos, p.pos()) << "the position saved is kept";
  // The length 2 is given explicitly, so exactly two bytes are compared, both flags being 1.
  EXPECT_EQ(s.substr(s.size() - 2), std::string("\x01\x01", 2));
  // The character's own block is all that comes before.
  File chr;
  chr.writeMem();
  // The qualified call bypasses the player's override and writes the character's block alone,
  // which can then be compared byte for byte with the front of the full one.
  ASSERT_TRUE(p.Game::Chr::save(chr));
  EXPECT_EQ(Long(s.size()) - 14, chr.size());
  std::string chrBytes(size_t(chr.size()), '\0');
  // Writing left the position at the end; without going back to 0 the read would not start at the
  // first byte.
  chr.pos(0);
  chr.get(chrBytes.data(), Int(chrBytes.size()));
  EXPECT_EQ(s.substr(0, s.size() - 14), chrBytes);

  Player& q = Bare();
  ASSERT_TRUE(MVTest::LoadState(q, s));
  EXPECT_EQ(q.savedPos, at);
  EXPECT_TRUE(q.savedFlag);
  EXPECT_TRUE(q.dayStartDone);
  EXPECT_LT(Dist(q.pos(), at), 0.001f);
  // Compares addresses: the loaded player has to point into the settings, not hold a button of
  // equal value.
  EXPECT_EQ(q.keyRun, &GetGameSettings().bindings[GameSettings::RUN]) << "the bindings are set by the load";
  EXPECT_EQ(MVTest::SavedState(q).size(), s.size());
}

TEST_F(PlayerTest, AShortOrNonFiniteBlockFailsWithItsNotice) {
  Player& p = NewPlayer();
  const std::string s = MVTest::SavedState(p);
  std::string nan = s;
  const Flt   bad = std::nanf("");
  // The position starts 14 bytes before the end, so +4 is y; the rows below put x at +0 and z at
  // +8. With one bad component per row, a check that covers just one axis would not pass.
  std::memcpy(nan.data() + s.size() - 14 + 4, &bad, 4); // y
  std::string inf = s;
  const Flt   huge = INFINITY;
  std::memcpy(inf.data() + s.size() - 14, &huge, 4); // x
  std::string far = s;
  // This number is finite, so a test for NaN and infinity alone lets it through. The load must
  // also limit how far out a position may lie.
  const Flt   beyond = 2e6f;
  std::memcpy(far.data() + s.size() - 14 + 8, &beyond, 4); // z
  // The block with its skeleton's name emptied: a body without a skeleton.
  std::string       boneless = s;
  // The name is stored as a 4-byte length, 11 with the low byte first, followed by its 11
  // characters: 15 bytes in all. Four zero bytes in its place make a well-formed empty name, so
  // the load fails over the missing skeleton and not over a shifted layout.
  const std::string skelName("\x0b\0\0\0vedrin.skel", 15);
  const size_t      at = boneless.find(skelName);
  ASSERT_NE(at, std::string::npos);
  boneless.replace(at, skelName.size(), std::string(4, '\0'));
  const struct {
    const char* label;
    std::string bytes;
  } rows[] = {{"empty", ""},          {"half the character", s.substr(0, s.size() / 2)},
              {"no own bytes", s.substr(0, s.size() - 14)}, {"no flags", s.substr(0, s.size() - 2)},
              {"one flag", s.substr(0, s.size() - 1)}, {"a position not a number", nan},
              {"an infinite position", inf}, {"a position 2000 km out", far},
              {"a body without a skeleton", boneless}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    // Cleared for every row; otherwise the "Load Failed" of the row before would satisfy the check
    // for this one.
    GetStoryScreen().showNotice("");
    Player& q = Bare();
    EXPECT_FALSE(MVTest::LoadState(q, r.bytes));
    EXPECT_EQ(GetStoryScreen().noticeText(), Str("Load Failed"));
    // A refused load must not leave the bad number in the object either: the position stays finite
    // even in the NaN and infinity rows.
    EXPECT_TRUE(std::isfinite(q.pos().x) && std::isfinite(q.pos().y) && std::isfinite(q.pos().z));
  }
}

TEST_F(PlayerTest, ARebindingTakesEffectAtOnce) {
  Player&        p = NewPlayer();
  GameSettings&  gs = GetGameSettings();
  // The settings are global and outlive the test, so the old binding is kept and put back before
  // the other keys are compared.
  const InputButton before = gs.bindings[GameSettings::RUN];
  gs.bindings[GameSettings::RUN] = InputButton(INPUT_KEYBOARD, 29);
  // The player was created before the change and is not told of it. The new button is seen because
  // keyRun points at the settings' entry.
  EXPECT_EQ(*p.keyRun, InputButton(INPUT_KEYBOARD, 29));
  gs.bindings[GameSettings::RUN] = before;
  // Every key points at its own binding.
  const struct {
    const InputButton* key;
    Int                binding;
  } rows[] = {{p.keyLeft, GameSettings::MOVE_LEFT}, {p.keyRight, GameSettings::MOVE_RIGHT},
              {p.keyForward, GameSettings::MOVE_FORWARD}, {p.keyBack, GameSettings::MOVE_BACK},
              {p.keyUse, GameSettings::USE}, {p.keyDrop, GameSettings::DROP}, {p.keySkill[0], GameSettings::SKILL_1},
              {p.keySkill[4], GameSettings::SKILL_5}, {p.keyInventory, GameSettings::INVENTORY},
              {p.keyNotes, GameSettings::NOTES}, {p.keyMap, GameSettings::MAP},
              {p.keyFlashlight, GameSettings::FLASHLIGHT}};
  // Addresses are compared rather than buttons, since two actions bound to the same button would
  // look equal by value.
  for (const auto& r : rows) EXPECT_EQ(r.key, &gs.bindings[r.binding]) << r.binding;
}

TEST_F(PlayerTest, TheTutorialRoomIsKnownInAnyLetterCase) {
  const struct {
    const char* world;
    bool        tutorial;
  } rows[] = {{"World/tutorialroom.world", true}, {"WORLD/TutorialRoom.World", true}, {"World/world.world", false},
              {"World/tutorialroom.world2", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.world);
    // The name has to be in place before NewPlayer(), which compares it and then shows or hides
    // the clothes. The row ending in "world2" makes sure that a mere prefix does not count as the
    // tutorial room.
    Saves.worldName = r.world;
    GetDayProgress().inTutorial = false;
    Player& p = NewPlayer();
    EXPECT_EQ(GetDayProgress().inTutorial, r.tutorial);
    const MeshLod& lod = *p.mesh;
    // Part 2 and part 1 are opposites: in the tutorial room the pyjama is shown and the normal
    // clothes hidden, elsewhere the reverse.
    EXPECT_EQ((lod.parts[2].flag & MSHP_HIDDEN) == 0, r.tutorial) << "the pyjama";
    EXPECT_EQ((lod.parts[1].flag & MSHP_HIDDEN) == 0, !r.tutorial) << "the normal clothes";
    GetGameGlobals().players.objClear();
  }
}

TEST_F(PlayerTest, TheFirstTricycleInContainerOrderIsTheBicycle) {
  GameGlobals& g = GetGameGlobals();
  // An ordinary item comes first in the container, so the search has to go by the tricycle flag
  // and not simply take the first item.
  ItemObject&  plain = static_cast<ItemObject&>(g.items.objNew());
  ItemObject&  first = static_cast<ItemObject&>(g.items.objNew());
  ItemObject&  second = static_cast<ItemObject&>(g.items.objNew());
  // Two candidates, both hidden and both flagged before the player exists. Creation must pick the
  // earlier one and show it while leaving the later one hidden.
  first.tricycle = second.tricycle = true;
  first.hidden = second.hidden = true;
  Player& p = NewPlayer();
  EXPECT_EQ(p.tricycle.get(), &first);
  EXPECT_FALSE(first.hidden) << "made visible";
  EXPECT_TRUE(second.hidden);
  EXPECT_FALSE(plain.hidden);
  // A load finds it again without showing it.
  const std::string s = MVTest::SavedState(p);
  // Hidden again by hand, so that a load which made the tricycle visible would be noticed.
  first.hidden = true;
  Player& q = Bare();
  ASSERT_TRUE(MVTest::LoadState(q, s));
  EXPECT_EQ(q.tricycle.get(), &first);
  EXPECT_TRUE(first.hidden);
}

// Taken out, an item sits on the hand's point, shifted back along its own
// axes by its hold sizes and turned to the point; the notebook opens the
// journal and hides itself, and putting it away closes it again.
TEST_F(PlayerTest, AnItemTakenOutSitsOnTheHandAndTheNotebookOpensTheJournal) {
  GameGlobals& g = GetGameGlobals();
  Player&      p = NewPlayer();
  // Poses the skeleton at the player's place first; the hand's point is compared in world space
  // below.
  p.skel.updateMatrix(p.matrix());
  const OrientP* hand = p.skel.findPoint("HandPoint");
  ASSERT_TRUE(hand);
  ItemObject&     it = static_cast<ItemObject&>(g.items.objNew());
  Game::ObjParams t = MVTest::ObjTemplate(Vec(0, 1, 0));
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  MVTest::BoolParam(t, u"notebook", true);
  it.create(t);
  // The two sizes differ, so swapping width and height, or the x and y axes, would move the item
  // away from the expected place.
  it.holdHalfWidth = 0.1f;
  it.holdHeight = 0.2f;
  // Kept before takeOut() because the shift goes along the axes the item had before it was turned
  // to the hand. Reading the matrix afterwards would give other axes.
  const Matrix before = it.matrix();
  it.putAwayFlag = true;
  it.takeOut();
  EXPECT_FALSE(it.putAwayFlag);
  EXPECT_LT(Dist(it.pos(), hand->pos - before.x * 0.1f - before.y * 0.2f), 1e-3f);
  // For unit vectors 0.999 allows a deviation of about 2.6 degrees.
  EXPECT_GT(Dot(it.matrix().z, hand->dir), 0.999f);
  EXPECT_TRUE(it.hidden);
  EXPECT_TRUE(it.notebookOpen);
  // Sets up by hand what reading the journal looks like: a body held kinematic, the journal
  // visible and its refreshed flag set. putAway() has to undo all three.
  p.ctrl.actor.kinematic(true);
  GetJournal().show();
  it.journalRefreshed = true;
  it.putAway();
  EXPECT_TRUE(it.putAwayFlag);
  EXPECT_FALSE(it.notebookOpen);
  EXPECT_FALSE(it.journalRefreshed);
  EXPECT_FALSE(GetJournal().visible());
  EXPECT_FALSE(p.ctrl.actor.kinematic()) << "the player moves again";
  // While a loading screen runs only the open flag goes.
  it.notebookOpen = true;
  GetJournal().show();
  // The flag is global, so it is on just for this one call and cleared before the checks.
  g.loading = true;
  it.putAway();
  g.loading = false;
  EXPECT_FALSE(it.notebookOpen);
  EXPECT_TRUE(GetJournal().visible());
  // This last putAway() leaves the journal visible, so it is closed here for the tests that
  // follow.
  GetJournal().hide();
}

TEST_F(PlayerTest, OnTheBicycleStandingStill) {
  GameGlobals& g = GetGameGlobals();
  ItemObject&  bike = static_cast<ItemObject&>(g.items.objNew());
  Game::ObjParams t = MVTest::ChrTemplate(Vec(6, 0.2f, 5), nullptr, u"item.phys");
  bike.create(t);
  // Flagged before NewPlayer(), since the player looks for its tricycle when it is created.
  bike.tricycle = true;
  Player& p = NewPlayer();
  p.linkReferences();
  ASSERT_EQ(p.tricycle.get(), &bike);
  ItemObject& cup = static_cast<ItemObject&>(g.items.objNew());
  cup.weight = 1;
  GetInventory().held.set(&cup);
  // The animation caches are compared with the pointer found under the name, so this also shows
  // that both walk and run are switched to the riding animation.
  const auto anim = [&p](const char16_t* name) { return p.skel.findSkelAnim(name); };
  p.toggleRiding();
  EXPECT_TRUE(p.onBicycle);
  EXPECT_FLOAT_EQ(p.ctrl.radius(), 0.3f);
  EXPECT_EQ(GetInventory().heldItem(), nullptr) << "the hands are emptied";
  EXPECT_TRUE(cup.putAwayFlag);
  EXPECT_EQ(p.skelAnimCache.walk, anim(u"Anim/vedrin/ride.anim"));
  EXPECT_EQ(p.skelAnimCache.run, anim(u"Anim/vedrin/ride.anim"));
  EXPECT_EQ(p.skelAnimCache.turnL, anim(u"Anim/vedrin/ride_idle.anim"));
  // A frame without keys: the bicycle stands, shown, under the rider.
  bike.hidden = true;
  p.updateBicycle();
  EXPECT_EQ(p.input.move.z, 0);
  EXPECT_EQ(p.input.turn.x, 0);
  EXPECT_FALSE(bike.hidden);
  EXPECT_FLOAT_EQ(p.speed, 10);
  EXPECT_FLOAT_EQ(bike.wheelSpeed, 1.25f);
  EXPECT_FLOAT_EQ(p.anim.timeSpeed, 1.25f);
  // Kinematic and without collision, the bicycle can be placed under the rider every frame without
  // pushing the capsule it stands in.
  EXPECT_TRUE(bike.actor().kinematic());
  EXPECT_FALSE(bike.actor().collision());
  // The bicycle belongs 0.14 below the rider and 0.06 behind along its own z axis. The tolerance
  // of 0.07 measures from the point without that 0.06, which leaves 0.01 of play in the same
  // direction.
  const Vec under = p.pos() - Vec(0, 0.14f, 0);
  EXPECT_LT(Dist(bike.actor().pos(), under), 0.07f) << "0.06 behind its own z axis";
  EXPECT_GT(Dot(!bike.actor().matrix().z, !p.skel.matrix().z), 0.999f) << "facing the rider's way";
  // Getting off.
  p.toggleRiding();
  EXPECT_FALSE(p.onBicycle);
  EXPECT_FLOAT_EQ(p.ctrl.radius(), 0.16f);
  EXPECT_EQ(p.skelAnimCache.walk, anim(u"Anim/vedrin/walk2.anim"));
  EXPECT_EQ(p.skelAnimCache.stand, anim(u"Anim/vedrin/stand.anim"));
  // The speed of 10 times 0.25 gives 2.5, twice the 1.25 of the riding frame, so a value left over
  // from riding would show.
  EXPECT_FLOAT_EQ(p.anim.timeSpeed, 10 * 0.25f);
}

TEST_F(PlayerTest, TheViewRayReachesTenMetresOrTwoUnderMindControl) {
  GetSkillManager(); // before the display: its device data would outlive it
  MVTest::StandInDisplay display; // the screen point's ray
  GameGlobals& g = GetGameGlobals();
  ItemObject&  cup = static_cast<ItemObject&>(g.items.objNew());
  // Four metres ahead of the player at z 5: within the normal reach of 10 and beyond the 2 of mind
  // control, so the same cup is hit in one case and missed in the other.
  Game::ObjParams t = MVTest::ChrTemplate(Vec(5, 1.6f, 9), nullptr, u"item.phys");
  cup.create(t);
  cup.weight = 1;
  ItemObject& notebook = static_cast<ItemObject&>(g.items.objNew());
  notebook.notebook = true;
  Player& p = NewPlayer();
  p.linkReferences();
  // Calls the character's update alone; the player's own would bring its further per-frame work
  // into the test before the rows are set up.
  p.Game::Chr::update(); // the skeleton posed: its points placed
  GameHud& hud = GetGameHud();
  const Vec eye = p.eyePoint();
  ASSERT_GT(eye.y, 1.5f);
  // The camera at the eye looking at the cup, 4 m ahead.
  Camera c;
  // set() makes this the current camera, from which the view ray is taken.
  c.setFromAt(eye, Vec(5, 1.6f, 9)).set();
  const struct {
    const char* label;
    Int         power;
    void (*setup)(ItemObject& notebook);
    Int         kind;
    bool        hit; // the cursor target is on the cup
  } rows[] = {
      {"the hand sees the cup from afar", 0, [](ItemObject&) {}, CURSOR_EYE, true},
      {"mind control reaches 2", 2, [](ItemObject&) {}, CURSOR_NORMAL, false},
      {"the journal shown", 0, [](ItemObject&) { GetJournal().show(); }, CURSOR_NORMAL, false},
      {"the notebook in hand", 0, [](ItemObject& n) { GetInventory().held.set(&n); }, CURSOR_NORMAL, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    p.power = r.power;
    r.setup(notebook);
    hud.cursorKind = 11;
    // Starts out filled, so the null expected below shows that the update cleared it. That holds
    // for the row that hits the cup too: at this distance the cup changes the cursor and the
    // target but does not become the object under the cursor.
    g.objUnderCursor.set(&cup);
    p.updateInteraction();
    EXPECT_EQ(hud.cursorKind, r.kind);
    EXPECT_EQ(g.objUnderCursor.get(), nullptr);
    EXPECT_FLOAT_EQ(p.reach, r.power == 2 ? 2 : 10);
    if (r.hit) {
      EXPECT_LT(Dist(p.cursorTarget, Vec(5, 1.6f, 8.9f)), 0.05f) << "the cup's near face";
    } else {
      // Without a hit the target is the far end of the ray, for instance 2 m in front of the eye
      // under mind control.
      EXPECT_LT(Dist(p.cursorTarget, p.eyePos + p.viewDir * p.reach), 0.001f);
    }
    EXPECT_TRUE(p.ctrl.actor.ray()) << "the capsule takes rays again";
    // The journal and the held item are global and set by some rows only, so each row puts them
    // back for the next.
    GetJournal().hide();
    GetInventory().held.clear();
  }
  // While a power acts only the cursor goes: the object stays.
  GetSkillManager().phase = 1;
  g.objUnderCursor.set(&cup);
  p.updateInteraction();
  EXPECT_EQ(hud.cursorKind, GameHud::NO_CURSOR);
  EXPECT_EQ(g.objUnderCursor.get(), &cup);
  GetSkillManager().phase = 0;
  g.objUnderCursor.clear();
  // The body's device data goes before the display.
  g.players.objClear();
  g.items.objClear();
  // The display is a local and is gone before TearDown() runs. Players, items and then the cached
  // meshes are therefore released here, while it still exists.
  _Meshes.del();
}

TEST_F(PlayerTest, TheBodyIsNotDrawnWithTheCameraInTheHeadOrWhileHidden) {
  Player& p = NewPlayer();
  p.linkReferences();
  p.Game::Chr::update();
  CameraControl& cc = GetCameraControl();
  // A copy of the point, so the camera places of all rows stay fixed whatever drawPrepare() does
  // to the pose.
  const Vec      face = p.facePoint->pos;
  const struct {
    const char* label;
    Vec         camera;
    void (*setup)(Player&);
    UInt        mask;
  } rows[] = {
      {"the camera in the head still asks for pass 1", face + Vec(0.3f, 0, 0), [](Player&) {}, 1},
      {"telekinesis acting", face + Vec(0, 0, -3), [](Player&) { GetSkillManager().phase = 1; }, 0},
      {"hidden", face + Vec(0, 0, -3), [](Player& pl) { pl.hidden = true; }, 0},
      {"the camera's hide-player flag", face + Vec(0, 0, -3), [](Player&) { GetCameraControl().hidePlayer = true; }, 0},
  };
  // In the last three rows the camera is 3 m away from the face, so their mask of 0 comes from the
  // state each row sets and not from closeness to the head.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    Camera c;
    c.setFromAt(r.camera, face).set();
    r.setup(p);
    EXPECT_EQ(p.drawPrepare(), r.mask);
    // Every row's change is undone here, whichever row made it, so the next one starts from a
    // visible body and no acting power.
    GetSkillManager().phase = 0;
    p.hidden = false;
    cc.hidePlayer = false;
  }
}

TEST_F(PlayerTest, TheBodysColoursAndTheLitBody) {
  Player& p = NewPlayer();
  ASSERT_EQ(p.bodyColours.elms(), 6);
  for (Int i = 0; i < 6; i++) {
    EXPECT_EQ(p.bodyColours[i], PartMaterial(p, i).color) << i;
    EXPECT_FLOAT_EQ(p.bodyValues[i], PartMaterial(p, i).specular) << i;
  }
  Material& body = PartMaterial(p, 3);
  p.setBodyLit(true);
  EXPECT_EQ(body.color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(body.ambient, Vec(1, 0.4f, 0));
  EXPECT_EQ(body.specular, 0);
  p.setBodyLit(false);
  // Switching off writes fixed values and does not restore the loaded ones: red goes to 0.85, not
  // back to the 0.4 of "body.mtrl".
  EXPECT_EQ(body.color, Vec4(0.85f, 0.85f, 0.85f, 1));
  EXPECT_EQ(body.ambient, Vec(0, 0.4f, 0));
  EXPECT_EQ(body.specular, 0.25f);
  EXPECT_EQ(PartMaterial(p, 2).color, p.bodyColours[2]) << "no other part changes";
  // A body of three parts has no part 3: nothing changes.
  GetGameGlobals().players.objClear();
  Player&        s = NewPlayer(u"short.mesh");
  // A copy, since PartMaterial() returns a reference that would follow any change. Part 2 is the
  // last part here, right before the index setBodyLit() must not touch.
  const Vec4     before = PartMaterial(s, 2).color;
  s.setBodyLit(true);
  EXPECT_EQ(PartMaterial(s, 2).color, before);
}

TEST_F(PlayerTest, TheEyeIsTheFacePointElseTheTopOfTheCapsule) {
  Player& p = NewPlayer();
  p.linkReferences();
  ASSERT_NE(p.facePoint, nullptr);
  EXPECT_EQ(p.eyePoint(), p.facePoint->pos);
  GetGameGlobals().players.objClear();
  // This name falls through LoadMesh to the shared character mesh, whose skeleton brings no "face"
  // point.
  Player& plain = NewPlayer(u"hero.mesh"); // no "face" point
  plain.linkReferences();
  EXPECT_EQ(plain.facePoint, nullptr);
  // The centre lies halfway up the capsule, so half the height added to it is the top.
  EXPECT_EQ(plain.eyePoint(), plain.ctrl.center() + Vec(0, plain.ctrl.height() * 0.5f, 0));
}

TEST_F(PlayerTest, BareTerrainWithoutAMaterialIsGroundKindZero) {
  Player& p = NewPlayer();
  Settle();
  Vec at;
  EXPECT_EQ(p.groundKindBelow(~0u, true, &at), 0);
  // A kind of 0 alone does not tell what was found, so the hit point must also lie on the plane at
  // y 0.
  EXPECT_NEAR(at.y, 0, 0.01f) << "the ground plane was hit";
}

// The ground under the player: a slab of one ground kind whose top is just
// above the ground plane, and the particle files of the steps and the shot
// in the data folder.
class PlayerOnGround : public PlayerTest {
 protected:
  // Constructed before SetUp() and destroyed after TearDown(), so the files are there for as long
  // as the fixture's objects use them.
  VedrinTest::GameFolder folder;

  void SetUp() override {
    PlayerTest::SetUp();
    std::filesystem::create_directories(folder.path("data/particle"));
    // Default particles are saved under each name: the tests ask whether an effect was started,
    // not what it looks like.
    for (const char16_t* name : {u"data/particle/snow_splash.particle", u"data/particle/bulletHit.particle",
                                 u"data/particle/bloodburst5.particle", u"data/particle/sparklesblack.particle"})
      ASSERT_TRUE(Particles().save(name, false));
  }
  void TearDown() override {
    GetGameGlobals().statics.objClear();
    PlayerTest::TearDown();
  }
  // The slab's mesh reaches 1 in each direction, so at y -0.95 its top is at 0.05, and it covers x
  // and z from 4 to 6 around the player's place at (5, 0, 5).
  static void Slab(const char16_t* mesh) {
    StaticObject&   s = static_cast<StaticObject&>(GetGameGlobals().statics.objNew());
    Game::ObjParams t = MVTest::ChrTemplate(Vec(5, -0.95f, 5), mesh, u"box.phys");
    s.create(t);
  }
};

TEST_F(PlayerOnGround, SnowPrintsAlternateUnlessTheCycleIsEarly) {
  Slab(u"ground9.mesh");
  Player&          p = NewPlayer();
  EffectsManager&  fx = GetEffectsManager();
  ASSERT_EQ(p.groundKindBelow(~0u, true, nullptr), 9);
  const struct {
    Flt  cycle;
    bool left; // the print after the step
  } steps[] = {{0.5f, false}, {0.6f, true}, {0.9f, false}, {0.2f, false}, {0.3f, false}, {0.7f, true}};
  p.footToggle = true;
  // Starting from true, 0.5 turns the toggle to false, 0.6 to true and 0.9 to false again. The
  // early 0.2 and 0.3 leave it false, and 0.7 turns it once more.
  for (const auto& st : steps) {
    SCOPED_TRACE(st.cycle);
    p.anim.time = st.cycle;
    // Switched off before each step, so an active effect afterwards belongs to this step.
    fx.active = false;
    p.animateStepOccured();
    EXPECT_EQ(p.footToggle, st.left);
    EXPECT_TRUE(p.inSnow);
    EXPECT_TRUE(fx.active) << "the splash";
    EXPECT_TRUE(p.ctrl.actor.ray()) << "the capsule takes rays again";
  }
  // On the bicycle the prints go on but the body does not sink.
  p.onBicycle = true;
  p.animateStepOccured();
  EXPECT_FALSE(p.inSnow);
}

TEST_F(PlayerOnGround, ASilentGroundLeavesNoPrint) {
  Slab(u"ground7.mesh");
  Player& p = NewPlayer();
  ASSERT_EQ(p.groundKindBelow(~0u, true, nullptr), 7);
  // Set by hand, so the step has to clear it; starting from false would prove nothing.
  p.inSnow = true;
  EffectsManager& fx = GetEffectsManager();
  fx.active = false;
  p.animateStepOccured();
  EXPECT_FALSE(p.inSnow);
  EXPECT_FALSE(fx.active) << "no splash";
}

TEST_F(PlayerOnGround, TheRevolversShotEndsTheGameWhatEverItHits) {
  GameGlobals& g = GetGameGlobals();
  ItemObject&  cup = static_cast<ItemObject&>(g.items.objNew());
  Game::ObjParams t = MVTest::ChrTemplate(Vec(5, 1.6f, 9), nullptr, u"item.phys");
  cup.create(t);
  Player& p = NewPlayer();
  p.linkReferences();
  p.Game::Chr::update();
  const Vec       eye = p.eyePoint();
  EffectsManager& fx = GetEffectsManager();
  const struct {
    // The point for the open sky lies 0.01 off in z, which keeps the camera from looking exactly
    // straight up, where its right axis would be undefined.
    const char* label;
    Vec         at;
    bool        hit;
  } rows[] = {{"at open sky", eye + Vec(0, 10, 0.01f), false}, {"at the cup", Vec(5, 1.6f, 9), true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    // The effects of one shot would still fill their slots at the next, so all are emptied for
    // each row.
    for (Particles& slot : fx.slots) slot.del();
    p.gameOverPending = false;
    // The shot goes 0.2 of the camera's right axis off its forward one:
    // the camera turned that much the other way.
    Camera c;
    c.setFromAt(eye, r.at).set();
    // This is where the shot would go if the camera looked straight at the target, about 11
    // degrees to the right. Mirroring it across the forward axis turns the camera nearly as far
    // left, so the shot ends within half a degree of the target, some 3 cm off at 4 m.
    const Vec aim = !(Cam.matrix.z + Cam.matrix.x * 0.2f);
    c.setPosDir(eye, !(Cam.matrix.z * 2 - aim)).set();
    p.fireRevolver();
    EXPECT_EQ(fx.slots[3].is(), r.hit) << "the impact";
    EXPECT_FALSE(fx.slots[11].is()) << "no blood without a character";
    EXPECT_TRUE(fx.slots[10].is()) << "the hand's sparkles";
    EXPECT_TRUE(p.gameOverPending);
    EXPECT_TRUE(p.ctrl.actor.ray());
  }
}

// The same with the window in front and the keyboard and mouse read through
// the input stand-ins, so that the bindings can be held.
class PlayerKeys : public PlayerOnGround {
 protected:
  void SetUp() override {
    PlayerOnGround::SetUp();
    // A fatal failure inside a helper ends only the helper. The wrapper makes SetUp() stop as
    // well, so no test goes on without its window.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Keys"));
  }
  void TearDown() override {
    // Closed first, the reverse of the order in SetUp().
    VedrinTest::CloseInputWindow();
    PlayerOnGround::TearDown();
  }
  // The keys read as the main loop reads them.
  static void Read() { VedrinTest::ReadInput(); }
  static void Key(int scan, bool down) { VedrinTest::HoldKey(scan, down); }
};

TEST_F(PlayerKeys, StandingPlacesOneObstacleAndAMoveKeyRemovesIt) {
  Player& p = NewPlayer();
  p.linkReferences();
  Read();
  p.walkingInput();
  EXPECT_TRUE(p.obstaclePlaced);
  p.walkingInput();
  EXPECT_TRUE(p.obstaclePlaced) << "one obstacle while standing";
  Key(KB_W, true);
  Read();
  p.walkingInput();
  EXPECT_FALSE(p.obstaclePlaced);
  EXPECT_EQ(p.input.move.z, 1);
  EXPECT_TRUE(p.input.walk);
  EXPECT_FLOAT_EQ(p.speed, 3.5f);
  EXPECT_FLOAT_EQ(p.anim.timeSpeed, 1.2068965f);
  // W is still held, so this is the run binding together with forward movement and not a key on
  // its own.
  Key(KB_LSHIFT, true);
  Read();
  p.walkingInput();
  EXPECT_FALSE(p.input.walk) << "running";
  EXPECT_FLOAT_EQ(p.anim.timeSpeed, 1.1666666f);
  // Q and E together hold the input as it was.
  Key(KB_LSHIFT, false);
  Key(KB_W, false);
  Key(KB_Q, true);
  Key(KB_E, true);
  Read();
  p.walkingInput();
  // W has been released and read as such, yet the forward input stays 1 because the pair of keys
  // freezes it. Only after both are let go does the input fall to 0 and the obstacle return.
  EXPECT_EQ(p.input.move.z, 1);
  EXPECT_FALSE(p.obstaclePlaced);
  Key(KB_Q, false);
  Key(KB_E, false);
  Read();
  p.walkingInput();
  EXPECT_EQ(p.input.move.z, 0);
  EXPECT_TRUE(p.obstaclePlaced);
}

TEST_F(PlayerKeys, TheBicycleKeepsTheGravelSoundOntoGrass) {
  GameGlobals& g = GetGameGlobals();
  ItemObject&  bike = static_cast<ItemObject&>(g.items.objNew());
  Game::ObjParams t = MVTest::ChrTemplate(Vec(6, 0.2f, 5), nullptr, u"item.phys");
  bike.create(t);
  bike.tricycle = true;
  StaticObject& slab = static_cast<StaticObject&>(g.statics.objNew());
  Game::ObjParams st = MVTest::ChrTemplate(Vec(5, -0.95f, 5), u"ground1.mesh", u"box.phys");
  slab.create(st);
  Player& p = NewPlayer();
  p.linkReferences();
  p.toggleRiding();
  Key(KB_W, true);
  Read();
  p.updateBicycle();
  EXPECT_EQ(p.groundKind, 1);
  EXPECT_EQ(p.bicycleSoundName, Str("sound/sfx/movement/bike_gravel.wav"));
  EXPECT_TRUE(bike.hidden) << "hidden while rolling";
  // Onto grass: the kind changes, the file stays.
  g.statics.objClear();
  Game::ObjParams grass = MVTest::ChrTemplate(Vec(5, -0.95f, 5), u"ground2.mesh", u"box.phys");
  static_cast<StaticObject&>(g.statics.objNew()).create(grass);
  // No new read is needed: W is still held from the last one, so the bicycle goes on rolling onto
  // the new slab.
  p.updateBicycle();
  EXPECT_EQ(p.groundKind, 2);
  EXPECT_EQ(p.bicycleSoundName, Str("sound/sfx/movement/bike_gravel.wav"));
  // Steering while rolling forward: left minus right.
  Key(KB_A, true);
  Read();
  p.updateBicycle();
  EXPECT_EQ(p.input.turn.x, 1);
  Key(KB_A, false);
  Key(KB_W, false);
}

// With the sound layer running on the stand-ins and the bicycle's sounds in
// the data folder: every change of ground kind while rolling starts the
// rolling sound again, also when it keeps its file.
class PlayerRiding : public PlayerKeys {
 protected:
  void SetUp() override {
    PlayerKeys::SetUp();
    Platform::DSound::Reset();
    Platform::DSound::SetLogging(true);
    Platform::WinMM::Reset();
    std::filesystem::create_directories(folder.path("data/sound/sfx/movement"));
    // Gravel and grass both use the gravel file. Each file is 22050 samples at 22050 per second,
    // so one second of sound.
    for (const char* n : {"bike_gravel.wav", "bike_tiles.wav"})
      ASSERT_TRUE(SndTest::WriteSoundFile(folder.path(std::string("data/sound/sfx/movement/") + n),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(22050, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    // The player owns the rolling sound, so it goes while the sound layer is still running. The
    // base's TearDown() would clear it only after ShutSound().
    GetGameGlobals().players.objClear();
    {
      // The inner braces limit the pump to the shutdown; it is gone before the rest of the
      // teardown.
      MVTest::ClockPump pump;
      ShutSound();
    }
    PlayerKeys::TearDown();
  }
  // Counts all plays since logging began, so a test keeps an earlier count and compares with that.
  static size_t Plays() { return Platform::DSound::Log().count("IDirectSoundBuffer_Play"); }
};

TEST_F(PlayerRiding, EveryChangeOfGroundRestartsTheRollingSound) {
  GameGlobals& g = GetGameGlobals();
  ItemObject&  bike = static_cast<ItemObject&>(g.items.objNew());
  Game::ObjParams t = MVTest::ChrTemplate(Vec(6, 0.2f, 5), nullptr, u"item.phys");
  bike.create(t);
  bike.tricycle = true;
  // Swaps the slab under the player for one of another kind; clearing first makes sure that two
  // never overlap.
  const auto ground = [&g](const char16_t* mesh) {
    g.statics.objClear();
    Game::ObjParams st = MVTest::ChrTemplate(Vec(5, -0.95f, 5), mesh, u"box.phys");
    static_cast<StaticObject&>(g.statics.objNew()).create(st);
  };
  ground(u"ground1.mesh");
  Player& p = NewPlayer();
  p.linkReferences();
  p.toggleRiding();
  Key(KB_W, true);
  Read();
  p.updateBicycle();
  ASSERT_TRUE(p.bicycleSound.playing());
  EXPECT_EQ(p.bicycleSound.name(), Str("sound/sfx/movement/bike_gravel.wav"));
  const size_t gravel = Plays();
  p.updateBicycle();
  // Taken as the baseline: a frame on unchanged ground must add no play call, while the move to
  // grass must add exactly one although the file name is the same.
  EXPECT_EQ(Plays(), gravel) << "the same ground: the loop goes on";
  ground(u"ground2.mesh"); // grass: the gravel file again
  p.updateBicycle();
  EXPECT_EQ(Plays(), gravel + 1) << "started again";
  EXPECT_EQ(p.bicycleSound.name(), Str("sound/sfx/movement/bike_gravel.wav"));
  // Standing stops it.
  Key(KB_W, false);
  // The released key counts only once it has been read; without this the bicycle would still be
  // rolling in the next call.
  Read();
  p.updateBicycle();
  EXPECT_FALSE(p.bicycleSound.playing());
}

TEST(GroundSounds, EachKindAndGait) {
  const struct {
    Int         kind;
    bool        run;
    const char* file; // "" none
  } rows[] = {
      {0, false, "sound/sfx/movement/walk_concrete_03.wav"}, {0, true, "sound/sfx/movement/run_concrete_03.wav"},
      {1, false, "sound/sfx/movement/walk_gravel_03.wav"},   {2, true, "sound/sfx/movement/run_grass_03.wav"},
      {3, false, "sound/sfx/movement/walk_wood_03.wav"},     {4, true, "sound/sfx/movement/run_carpet_03.wav"},
      {5, false, "sound/sfx/movement/walk_concrete_03.wav"}, {6, true, "sound/sfx/movement/run_tile_03.wav"},
      {7, false, ""},                                        {8, true, ""},
      {9, false, "sound/sfx/movement/walk_snow_03.wav"},     {9, true, "sound/sfx/movement/walk_snow_03.wav"},
      {10, false, ""},                                       {-1, false, ""},
  };
  // Kinds 0 and 5 share the concrete files, snow has one walking file for both gaits, and 7, 8 and
  // the out-of-range 10 and -1 give an empty name, meaning no sound. The last argument becomes the
  // two-digit number: 3 gives "_03".
  for (const auto& r : rows) EXPECT_EQ(FootstepSound(r.kind, r.run, 3), Str(r.file)) << r.kind << " " << r.run;
  EXPECT_EQ(FootstepSound(2, false, 5), Str("sound/sfx/movement/walk_grass_05.wav"));
}

TEST(GroundSounds, TheBicycleRollsByKindAndKeepsItsSoundOnOthers) {
  // Stands for the sound now playing. Kinds 7 and 8 have no rolling sound of their own and hand
  // this name back unchanged.
  const Str keep = "sound/sfx/movement/bike_wood.wav";
  const struct {
    Int         kind;
    const char* file;
  } rows[] = {{0, "sound/sfx/movement/bike_tiles.wav"},  {5, "sound/sfx/movement/bike_tiles.wav"},
              {6, "sound/sfx/movement/bike_tiles.wav"},  {1, "sound/sfx/movement/bike_gravel.wav"},
              {2, "sound/sfx/movement/bike_gravel.wav"}, {3, "sound/sfx/movement/bike_wood.wav"},
              {4, "sound/sfx/movement/bike_carpet.wav"}, {9, "sound/sfx/movement/bike_snow.wav"},
              {7, "sound/sfx/movement/bike_wood.wav"},   {8, "sound/sfx/movement/bike_wood.wav"}};
  // Several kinds share a file: 0, 5 and 6 roll on tiles, 1 and 2 on gravel. Going from 1 to 2
  // thus changes the kind but not the name, the case the riding test relies on.
  for (const auto& r : rows) EXPECT_EQ(BicycleSoundOf(r.kind, keep), Str(r.file)) << r.kind;
}
} // namespace player_test
