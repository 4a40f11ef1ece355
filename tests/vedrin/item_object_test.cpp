// The game's item on the physics stand-in: the kind read from its template
// (weight classes, the icon rule, power from the body's depth, the large
// flag and the hold, the parameters that apply only to some classes), the
// start-of-game gifts, the remove time, the use targets with a name listed
// twice, the hinge of an attached item, the drawing masks, the cloth's
// groups, a landing without a destruct mesh, and the save of a combined item.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tuple>

#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "file/file_text.h"
#include "game/object_fixtures.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/shader.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "physics/joint.h"
#include "platform/physx/nx_joint.h"
#include "testing/manual_clock.h"
#include "testing/temp_dir.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "cloth_sheet.h"

using namespace MV;

extern GameSaves Saves;

namespace item_object_test {
using Platform::PhysX::NxRevoluteJointDesc;

// NewParam() leaves sorting to its caller, so tests that call it directly finish with their own
// sortParams(). An empty text is still useful: for several parameters their presence alone
// switches the feature on.
void Text(Game::ObjParams& p, const char16_t* name, const Str& text) {
  MVTest::NewParam(p, name, PARAM_STR).text = text;
  p.sortParams();
}

// Meshes: 0.5 wide, 1 high. Only "pocket.mesh" has an icon beside it.
Bool LoadItemMesh(Mesh& m, const Str&) {
  // Every mesh gets this box whatever its name. Its half width of 0.25 is what the hold checks
  // expect at scale 1.
  m.box = Box(Vec(-0.25f, -0.5f, -0.25f), Vec(0.25f, 0.5f, 0.25f));
  return true;
}
// The answer depends on the name alone, so a weight 1 item with any other mesh has no icon and
// becomes weight 2.
Bool LoadItemIcon(Image&, const Str& name) { return Equal(name(), u"pocket.ico.gfx"); }
// Bodies named by their depth along z in hundredths ("z40.phys" is 0.4
// deep), 0.1 wide and high; "cube.phys" is 1 on every side.
Bool LoadItemBody(PhysBody& b, const Str& name) {
  if (Equal(name(), u"cube.phys")) {
    // Six faces of 1 by 1 give the surface of 6 that makes this body large.
    b.parts.New().create(Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f)));
    return true;
  }
  Int hundredths = 0;
  if (std::sscanf(Str8(name)(), "z%d.phys", &hundredths) != 1) return false;
  const Flt d = hundredths * 0.01f;
  // Centred on the origin. At 1.3 deep the surface is 2 x 0.01 + 4 x 0.13 = 0.54, which counts as
  // large, while at 0.4 it is 0.18, which does not.
  b.parts.New().create(Box(Vec(-0.05f, -0.05f, -d / 2), Vec(0.05f, 0.05f, d / 2)));
  return true;
}

// "curtain.clothmesh": a 5 x 5 sheet, 1 wide, hanging in the x-y plane; the
// top row's vertices are flagged to hold it up (bit 0 clear).
Bool LoadItemCloth(ClothMesh& m, const Str& name) {
  // Any other name fails, which is how an item with the "cloth" parameter but an ordinary mesh is
  // left without cloth.
  if (!Equal(name(), u"curtain.clothmesh")) return false;
  VedrinTest::MakeClothSheet(m, 5);
  return true;
}

// Templates name resources that exist nowhere on disk: the loader functions above build them from
// the name. Items live in the global container, and time moves only when a test advances the
// manual clock, so results do not depend on the speed of the machine.
class Items : public MVTest::ObjPhysicsTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  GameGlobals&                         g = GetGameGlobals();
  MVTest::TempDir                      dir;

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    // The manual clock is in place before Time is created, so that Time starts counting from it
    // and not from the real one.
    clock = std::make_unique<MVTest::ManualClock>();
    Time = TimeClass();
    Time.create();
    // Without smoothing and at normal speed, 10 ms on the clock are 10 ms of game time, which the
    // remove time test counts on.
    Time.smooth(SV_NONE);
    Time.speed(1);
    Time.update();
    ResourceLoader<Mesh> = LoadItemMesh;
    ResourceLoader<Image> = LoadItemIcon;
    ResourceLoader<PhysBody> = LoadItemBody;
    ResourceLoader<ClothMesh> = LoadItemCloth;
    GetInventory().reset();
    GetInventory().noise = false; // an earlier break's flag: the reset keeps it
  }
  void TearDown() override {
    // Items go first, since they use the meshes and cloth meshes whose caches are emptied further
    // down.
    g.items.clear();
    g.objUnderCursor.clear();
    g.loading = false;
    GetInventory().reset();
    Saves.mode = 0;
    GetWorldTime().day = 0;
    GetJournal().profileProgress[1] = 0;
    // Emptied so that the next test loads its resources through its own loaders and does not find
    // these.
    _Meshes.del();
    _Images.del();
    ResourceLoader<Mesh> = nullptr;
    ResourceLoader<Image> = nullptr;
    ClothMeshes.del();
    ResourceLoader<ClothMesh> = nullptr;
    clock.reset();
    ObjPhysicsTest::TearDown();
  }
  // Game time passes in frames of 10 ms.
  void tick(Flt seconds) {
    // A duration of 2.7 s becomes 270 updates. A remainder below 10 ms still costs one whole step.
    for (Int ms = 0; ms < Int(seconds * 1000); ms += 10) {
      clock->advanceMs(10);
      Time.update();
    }
  }
  static Game::ObjParams Template(const char16_t* mesh = u"plain.mesh", const char16_t* body = u"z40.phys",
                                  Flt scale = 1) {
    // The item stands at height 1, unrotated, with a body 0.4 deep unless told otherwise. Returned
    // by value, so each test changes its own copy before passing it to make().
    Game::ObjParams p = MVTest::ObjTemplate(Vec(0, 1, 0), scale);
    p.phys(true, PhysBodyPtr().require(body));
    p.mesh(true, MeshPtr().require(mesh));
    return p;
  }
  // The reference points into g.items and ends with g.items.clear(). Tests keep several of them at
  // once, so they rely on New() leaving existing items in place.
  ItemObject& make(Game::ObjParams p) {
    ItemObject& it = g.items.New();
    it.create(p);
    return it;
  }
};

// One template per row: the fields the parameter table and the creation
// steps give it.
TEST_F(Items, TheTemplateGivesTheKind) {
  struct Row {
    const char*      what;
    const char16_t*  mesh;
    const char16_t*  body;
    // Applied to the finished template just before creation, so a row adds only what sets it
    // apart.
    std::function<void(Game::ObjParams&)> params;
    Int  weight, power;
    Bool icon, large, destruct;
  };
  // The inner function copies w, because it is called long after this one has returned.
  auto weight = [](Flt w) { return [w](Game::ObjParams& p) { MVTest::FltParam(p, u"weight", w); }; };
  const Row rows[] = {
      {"a pocket item with its icon", u"pocket.mesh", u"z40.phys", weight(1), 1, 1, true, false, false},
      {"a pocket item without an icon is carried in the hand", u"plain.mesh", u"z40.phys", weight(1), 2, 1, false,
       false, false},
      {"exactly 0.4 deep: power 1 (each step is strictly above)", u"plain.mesh", u"z40.phys", weight(2), 2, 1, false,
       false, false},
      {"just deeper than 0.4: power 2", u"plain.mesh", u"z41.phys", weight(2), 2, 2, false, false, false},
      {"deeper than 1.2: power 5 (and large, surface 0.54)", u"plain.mesh", u"z130.phys", weight(4), 4, 5, false,
       true, false},
      {"a given power wins over the depth", u"plain.mesh", u"z130.phys",
       [](Game::ObjParams& p) { MVTest::NewParam(p, u"power", PARAM_INT).value.i = 3; p.sortParams(); }, 2, 3, false,
       true, false},
      {"a cube is large (surface 6) and 1 deep: power 4", u"plain.mesh", u"cube.phys", weight(2), 2, 4, false, true,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Game::ObjParams p = Template(r.mesh, r.body);
    r.params(p);
    ItemObject& it = make(p);
    EXPECT_EQ(it.weight, r.weight);
    EXPECT_EQ(it.power, r.power);
    EXPECT_EQ(it.hasIcon, r.icon);
    // Checked against the resulting weight, not the given one: without an icon a 1 has already
    // become a 2 and cannot be pocketed.
    EXPECT_EQ(it.canPocket(), r.weight == 1);
    EXPECT_EQ(it.large, r.large);
    EXPECT_EQ(it.hasDestruct, r.destruct);
    EXPECT_EQ(it.actor().group(), 15);
    // The hand holds it by half its width and part of its height.
    EXPECT_FLOAT_EQ(it.holdHalfWidth, 0.25f);
    // The mesh is 1 high in every row, so the difference comes from the large flag alone: large
    // items are held at 0.3 of the height, others at 0.45.
    EXPECT_FLOAT_EQ(it.holdHeight, r.large ? 0.3f : 0.45f);
    g.items.clear();
  }
}

TEST_F(Items, TheTableReadsEachParameterIntoItsField) {
  const std::string desc = dir.file("note.txt");
  {
    FileText f;
    ASSERT_TRUE(f.write(Str(desc.c_str()), UTF_8));
    // The entry between the two lines has another name and must be skipped. The two that count are
    // joined with an empty line between them and a newline at the end.
    f.putName(u"line ", u"Dear diary,");
    f.putName(u"other ", u"not a line");
    f.putName(u"line ", u"it rained.");
    ASSERT_TRUE(f.close());
  }
  Game::ObjParams p = Template(u"plain.mesh", u"z40.phys", 2);
  Text(p, u"name", u"Diary");
  // The first number is the profile and the last the value; the part between them is ignored.
  Text(p, u"EnemyProgress", u"3_x_7");
  Text(p, u"largeDescription", Str(desc.c_str()));
  Text(p, u"attach", u"hook");
  Text(p, u"dropSound", u"thud.wav");
  MVTest::BoolParam(p, u"static", true);
  MVTest::BoolParam(p, u"shd", true);
  MVTest::BoolParam(p, u"ignoreDistCheck", true);
  // The short description is given as well, to show that the large one suppresses it.
  for (auto [n, v] : {std::pair{u"delDay", 4}, {u"dayEnabled", 3}, {u"key", 12}, {u"description", 5},
                      {u"spotStrength", 2}})
    MVTest::NewParam(p, n, PARAM_INT).value.i = v;
  MVTest::FltParam(p, u"weight", 3);
  // Both are switched on by being present. "needsCombine" leaves the item uncombined and not ready
  // to use, and "resetPos" records the place where it was created.
  Text(p, u"needsCombine", u"");
  Text(p, u"resetPos", u"");
  p.sortParams();
  ItemObject& it = make(p);
  EXPECT_EQ(it.name, u"Diary");
  EXPECT_TRUE(it.journalProgress);
  EXPECT_EQ(it.progressProfile, 3);
  EXPECT_EQ(it.progressValue, 7);
  EXPECT_EQ(Str8(it.largeDescription), Str8("Dear diary,\n\nit rained.\n"));
  EXPECT_EQ(it.description, u"") << "a large description leaves the short one out";
  EXPECT_EQ(it.descriptionNumber, 0);
  EXPECT_EQ(it.attachName, u"hook");
  EXPECT_TRUE(it.hasAttach);
  // Creation only stores the name of the target. The hinge itself is made later by
  // attachToTarget().
  EXPECT_FALSE(it.attachDone);
  EXPECT_EQ(it.dropSound, u"thud.wav");
  EXPECT_TRUE(it.isStatic);
  EXPECT_TRUE(it.actor().kinematic());
  EXPECT_TRUE(it.shadow);
  EXPECT_TRUE(it.ignoreDist);
  EXPECT_EQ(it.delDay, 4);
  EXPECT_EQ(it.dayEnabled, 3);
  EXPECT_EQ(it.savedWeight, 3);
  EXPECT_EQ(it.key, 12);
  EXPECT_EQ(it.spotStrength, 2);
  EXPECT_FALSE(it.combined);
  EXPECT_TRUE(it.terrainCombined);
  EXPECT_FALSE(it.readyToUse());
  EXPECT_TRUE(it.resetEnabled);
  EXPECT_LT(Dist(it.resetPos, Vec(0, 1, 0)), 1e-4f);
  // The template's scale is 2, so each axis of the matrix has length 2. The hold below doubles in
  // the same way, from 0.25 to 0.5.
  EXPECT_FLOAT_EQ(it.resetMatrix.x.length(), 2) << "the reset matrix is scaled";
  EXPECT_FLOAT_EQ(it.holdHalfWidth, 0.5f) << "times the scale";
}

TEST_F(Items, AMissingLargeDescriptionFileLeavesItEmptyAndTheDescriptionOut) {
  Game::ObjParams p = Template();
  // The parameter's presence is enough to leave the short description out, even when its file
  // cannot be read.
  Text(p, u"largeDescription", Str(dir.file("none.txt").c_str()));
  MVTest::NewParam(p, u"description", PARAM_INT).value.i = 5;
  p.sortParams();
  ItemObject& it = make(p);
  EXPECT_EQ(it.largeDescription, u"");
  EXPECT_EQ(it.descriptionNumber, 0);
}

TEST_F(Items, AMusicBoxDescriptionCountsItsUses) {
  Game::ObjParams p = Template();
  Text(p, u"musicbox", u"");
  Text(p, u"anim", u"Anim/items/lid.anim");
  MVTest::NewParam(p, u"description", PARAM_INT).value.i = 5;
  p.sortParams();
  ItemObject& it = make(p);
  EXPECT_TRUE(it.musicbox);
  // The text starts with the plays left out of six, here all of them, while the description number
  // is kept as given.
  EXPECT_TRUE(Starts(it.description(), u"6/6 ")) << Str8(it.description)();
  EXPECT_EQ(it.descriptionNumber, 5);
  EXPECT_TRUE(it.animated) << "\"anim\" comes after the music box's stop";
  EXPECT_EQ(it.animName, u"Anim/items/lid.anim");
}

// A template that stands its item on its position (the default alignment)
// must not lift it again at every load.
TEST_F(Items, AnItemLoadsWhereItLayWhateverItsTemplatesAlignment) {
  // Built by hand and not with Template(), so that the default alignment stays in force.
  Game::ObjParams p;
  p.matrix = Matrix(1, Vec(0, 1, 0));
  p.phys(true, PhysBodyPtr().require(u"cube.phys"));
  p.mesh(true, MeshPtr().require(u"plain.mesh"));
  ItemObject& it = make(p);
  it.pos(Vec(2, 3, 4));
  ItemObject* last = &it;
  // Each pass loads from the item loaded before it, so a lift at every load would add up. The body
  // reaches 0.5 below its centre, so even one lift would be far beyond the tolerance.
  for (Int i = 0; i < 2; i++) {
    ItemObject& back = g.items.New();
    ASSERT_TRUE(MVTest::LoadState(back, MVTest::SavedState(*last)));
    EXPECT_LT(Dist(back.pos(), Vec(2, 3, 4)), 1e-4f) << i;
    last = &back;
  }
}

// The uses are not saved, the description with their count is.
TEST_F(Items, AReloadedMusicBoxPlaysSixTimesAgainButShowsTheSavedCount) {
  Game::ObjParams p = Template();
  Text(p, u"musicbox", u"");
  MVTest::NewParam(p, u"description", PARAM_INT).value.i = 5;
  p.sortParams();
  ItemObject& box = make(p);
  // Four plays of six leave two, which is what the text says. After the load the two disagree: the
  // count starts again at 0 and the text stays.
  box.musicUses = 4;
  box.description = u"2/6 tunes";
  ItemObject& back = g.items.New();
  ASSERT_TRUE(MVTest::LoadState(back, MVTest::SavedState(box)));
  EXPECT_EQ(back.musicUses, 0);
  EXPECT_EQ(back.description, u"2/6 tunes");
  EXPECT_TRUE(back.musicbox);
}

// Cloth and destruct apply only to some weight classes; without their
// files the feature stays off.
TEST_F(Items, ClothAndDestructOnlyWhereTheyApply) {
  // Both weights get both parameters. Neither resource can be loaded, so creation has to succeed
  // with the features off and keep the hold of a rigid item, where a real cloth has 0.
  for (Flt w : {2.0f, 3.0f}) {
    Game::ObjParams p = Template();
    MVTest::FltParam(p, u"weight", w);
    Text(p, u"cloth", u"");
    Text(p, u"destruct", u"missing.destruct");
    ItemObject& it = make(p);
    EXPECT_FALSE(it.isCloth) << "no cloth mesh beside the mesh";
    EXPECT_FALSE(it.cloth);
    EXPECT_FALSE(it.hasDestruct) << "no destruct mesh";
    EXPECT_FLOAT_EQ(it.holdHalfWidth, 0.25f);
  }
}

// A cloth item hangs from its held vertices, its body
// kinematic; carried, its cloth leaves the group the items ignore for the
// one the walls ignore, and comes back when dropped.
TEST_F(Items, ACurtainHangsFromItsHeldRowAndChangesGroupWhileCarried) {
  // Gravity is needed for the sheet to show whether it is held: without it, even a loose one would
  // stay up.
  Physics.gravity(Vec(0, -9.8f, 0));
  // No shader files here: no technique is chosen.
  D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
  D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
  Game::ObjParams p = Template(u"curtain.mesh");
  MVTest::FltParam(p, u"weight", 2);
  Text(p, u"cloth", u"");
  ItemObject& it = make(p);
  ASSERT_TRUE(it.isCloth);
  ASSERT_TRUE(it.cloth);
  EXPECT_TRUE(it.actor().kinematic());
  EXPECT_EQ(it.cloth->group(), 25);
  EXPECT_EQ(it.holdHalfWidth, 0);
  EXPECT_EQ(it.holdHeight, 0);
  ASSERT_EQ(it.cloth->vtxs(), 25);
  // The sheet has five rows of five vertices, so 2 is the middle of the top row and 22 the middle
  // of the bottom one.
  const Vec held = it.cloth->vtxPos(2), free = it.cloth->vtxPos(22);
  // Half a second: unheld, the sheet would have fallen 1.2.
  for (Int i = 0; i < 30; i++) Frame();
  const Flt topDrop = held.y - it.cloth->vtxPos(2).y, bottomDrop = free.y - it.cloth->vtxPos(22).y;
  EXPECT_LT(topDrop, 0.4f) << "the top row holds it up (through its two-way give)";
  EXPECT_LT(bottomDrop, 0.4f) << "and the sheet hangs from it";
  EXPECT_LT(Dist(it.pos(), Vec(0, 1, 0)), 1e-4f) << "the body stays";
  it.pickedUp();
  EXPECT_EQ(it.cloth->group(), 26);
  // A sleeping sheet would not follow the hand, so picking the item up has to leave it awake.
  EXPECT_FALSE(it.cloth->sleep());
  EXPECT_FALSE(it.actor().collision());
  it.droppedDown();
  EXPECT_EQ(it.cloth->group(), 25);
  g.items.clear();
  // These functions are global and would otherwise serve the tests that follow.
  D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
}

TEST_F(Items, TheStartOfTheGameGivesTheToolsAndOnDayTenTheMatches) {
  struct Row {
    const char* what;
    Flt         progress;
    Int         mode, day;
    const char* name;
    const char* kind;
    Bool        given;
  };
  // The tools need both a progress of 0.75 and mode 2, the matches a progress of 0 on day 10. Each
  // refused row changes one of these conditions and leaves the other as it was.
  const Row rows[] = {
      {"the notebook in the house after the first visit", 0.75f, 2, 1, "book", "notebook", true},
      {"the flashlight too", 0.75f, 2, 1, "torch", "flashlight", true},
      {"not in the tutorial room", 0.75f, 0, 1, "book", "notebook", false},
      {"not before the first visit", 0.5f, 2, 1, "book", "notebook", false},
      {"the matches on day ten", 0, 0, 10, "matches", "", true},
      {"no matches on another day", 0, 0, 9, "matches", "", false},
      {"no matches once the profile has grown", 0.25f, 0, 10, "matches", "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Progress, mode and day are set before make(), because creation is the moment at which a gift
    // is decided.
    GetJournal().profileProgress[1] = r.progress;
    Saves.mode = r.mode;
    GetWorldTime().day = r.day;
    Game::ObjParams p = Template(u"pocket.mesh");
    MVTest::FltParam(p, u"weight", 1);
    Text(p, u"name", Str(r.name));
    // The matches have no kind and are known by name alone. "notebook" is a yes or no parameter,
    // while for the flashlight an empty text is enough.
    if (*r.kind) {
      if (Equal(r.kind, "notebook")) MVTest::BoolParam(p, u"notebook", true);
      else Text(p, Str(r.kind)(), u"");
    }
    ItemObject& it = make(p);
    EXPECT_EQ(it.inInventory, r.given);
    EXPECT_EQ(GetInventory().count(), r.given ? 1 : 0);
    // A gift goes into the list put away, not into the hand, so its body is taken out of the
    // simulation: no collisions and no falling.
    EXPECT_EQ(it.putAwayFlag, r.given);
    if (r.given) {
      EXPECT_FALSE(it.actor().collision());
      EXPECT_TRUE(it.actor().kinematic());
    }
    // The inventory lets go of the item before it is deleted, and the next row counts from zero.
    GetInventory().reset();
    g.items.clear();
  }
}

TEST_F(Items, TheRemoveTimeKeepsWholeSeconds) {
  ItemObject& it = make(Template());
  tick(2.7f);
  it.setRemoveTime(10);
  // At 2.7 s, ten seconds more would be 12.7, and the fraction is cut off. Zero means no removal
  // and is stored as it is, not as 2.
  EXPECT_EQ(it.removeTime, 12);
  it.setRemoveTime(0);
  EXPECT_EQ(it.removeTime, 0);
}

TEST_F(Items, ALiftEventIsConsumedOnce) {
  ItemObject& it = make(Template());
  // consumeUsed() clears the flag as it reads it, so one lift gets one answer.
  it.usedEvent = true;
  EXPECT_TRUE(it.consumeUsed());
  EXPECT_FALSE(it.consumeUsed());
}

TEST_F(Items, AnItemNamedTwiceAsUseTargetServesTwiceThenNoMore) {
  Game::ObjParams p = Template();
  // The two spellings differ in case and both find the one key, so the list holds its id twice.
  // The door is made before the key, which is why names wait for resolveUseTargets().
  Text(p, u"usedItem", u"KEY");
  Text(p, u"usedItem2", u"key");
  ItemObject& door = make(p);
  Game::ObjParams k = Template();
  Text(k, u"name", u"key");
  ItemObject& key = make(k);
  ItemObject& other = make(Template());
  EXPECT_TRUE(door.useNamesPending);
  door.resolveUseTargets();
  EXPECT_FALSE(door.useNamesPending);
  ASSERT_EQ(door.useTargets.elms(), 2);
  // An item that is not a target uses nothing up: both of the key's turns are still there
  // afterwards.
  EXPECT_FALSE(door.playUseAnim(other.id()));
  EXPECT_TRUE(door.playUseAnim(key.id()));
  EXPECT_FALSE(door.allUsesDone);
  EXPECT_TRUE(door.playUseAnim(key.id()));
  EXPECT_TRUE(door.allUsesDone);
  EXPECT_FALSE(door.playUseAnim(key.id()));
}

// The hinge to another item never binds: its limits lie within one turn
// each way. To the world (the target gone) it hardly moves.
TEST_F(Items, AnAttachedItemHangsFreelyOnItsTargetOrStiffOnTheWorld) {
  Game::ObjParams hook = Template();
  Text(hook, u"name", u"Hook");
  ItemObject&     target = make(hook);
  Game::ObjParams p = Template();
  Text(p, u"attach", u"hook");
  ItemObject& lamp = make(p);
  // The limits are read back from the physics joint itself, so the checks cover what the engine
  // was given and not only the item's fields.
  auto limits = [](ItemObject& it) {
    NxRevoluteJointDesc d;
    it.hinge->joint->isRevoluteJoint()->saveToDesc(d);
    return std::pair{d.limit.low.value, d.limit.high.value};
  };
  lamp.attachToTarget();
  EXPECT_TRUE(lamp.attachDone);
  ASSERT_TRUE(lamp.hinge && lamp.hinge->is());
  EXPECT_EQ(lamp.attachTarget.get(), &target);
  auto [low, high] = limits(lamp);
  // The bounds work from both sides: no limit may pass half a turn, and each must still be beyond
  // 3 radians, so nearly the whole circle stays open.
  EXPECT_GE(low, -PI);
  EXPECT_LE(high, PI);
  EXPECT_LT(low, -3) << "free";
  EXPECT_GT(high, 3);
  // With its target deleted the lamp is attached again, and this time the hinge falls back to the
  // world with much narrower limits.
  g.items.removeValid(g.items.validIndex(&target));
  lamp.attachToTarget();
  ASSERT_TRUE(lamp.hinge->is());
  std::tie(low, high) = limits(lamp);
  EXPECT_FLOAT_EQ(low, 0);
  EXPECT_FLOAT_EQ(high, 1);
}

TEST_F(Items, DrawingMasks) {
  g.loading = true; // every frustum test passes
  Game::ObjParams nb = Template();
  MVTest::BoolParam(nb, u"notebook", true);
  ItemObject& book = make(nb);
  ItemObject& it = make(Template());
  EXPECT_EQ(it.drawPrepare(), 64u);
  EXPECT_EQ(book.drawPrepare(), 1u) << "the notebook wants the blend pass";
  // The loop goes over pointers to members and sets one flag at a time, clearing it before the
  // next. So each flag alone is shown to stop the drawing.
  for (Bool ItemObjectData::*flag : {&ItemObjectData::hidden, &ItemObjectData::putAwayFlag, &ItemObjectData::outOfRange}) {
    it.*flag = true;
    EXPECT_EQ(it.drawPrepare(), 0u);
    it.*flag = false;
  }
}

TEST_F(Items, ALandingWithoutADestructMeshClattersAndEndsTheWatch) {
  ItemObject& it = make(Template());
  // Both flags start set, so the checks below prove that dropped() clears them. With no destruct
  // mesh the item also stays visible and gets no remove time.
  it.handled = it.falling = true;
  it.dropped();
  EXPECT_FALSE(it.handled);
  EXPECT_FALSE(it.falling);
  EXPECT_FALSE(it.hidden);
  EXPECT_EQ(it.removeTime, 0);
  EXPECT_FALSE(GetInventory().noise) << "nobody hears a clatter";
}

// The save keeps what combining changed (name, description, the combined
// flag) and the removal day; every other field comes back from the
// template, and the item lies where it was.
TEST_F(Items, ACombinedItemSavesItsNewNameAndDescription) {
  Game::ObjParams p = Template(u"pocket.mesh");
  MVTest::FltParam(p, u"weight", 1);
  Text(p, u"name", u"lock");
  // The template says uncombined, so a combined flag after loading can only come from the save.
  Text(p, u"needsCombine", u"");
  ItemObject& it = make(p);
  it.setCombined(true);
  it.name = u"open lock";
  it.description = u"An open lock";
  it.descriptionNumber = 7;
  // The two numbers differ, so that a load which mixed up the fields would be noticed.
  it.combineDescNumber = 8;
  it.delDay = 6;
  it.spot = true; // not saved
  it.pos(Vec(3, 1, -2));
  // Added before saving, so that the record holds its place in the inventory.
  GetInventory().addItem(it, false);
  const std::string state = MVTest::SavedState(it);
  // Emptied so that the count of 1 further down comes from the load alone.
  GetInventory().reset();
  ItemObject& back = g.items.New();
  ASSERT_TRUE(MVTest::LoadState(back, state));
  EXPECT_TRUE(back.combined);
  EXPECT_EQ(back.name, u"open lock");
  EXPECT_EQ(back.description, u"An open lock");
  EXPECT_EQ(back.descriptionNumber, 7);
  EXPECT_EQ(back.combineDescNumber, 8);
  EXPECT_EQ(back.delDay, 6);
  EXPECT_FALSE(back.spot);
  EXPECT_LT(Dist(back.pos(), Vec(3, 1, -2)), 1e-4f);
  EXPECT_TRUE(back.inInventory);
  EXPECT_EQ(GetInventory().count(), 1) << "back into the inventory";
  EXPECT_TRUE(back.putAwayFlag);
  EXPECT_FALSE(back.actor().collision());
  // Every cut of the record fails.
  for (size_t n = 0; n < state.size(); n += 7) {
    // The cuts start at length 0 and go up in steps of seven bytes, stopping short of the whole
    // record. Each failed item stays in the container until TearDown() clears it.
    ItemObject& cut = g.items.New();
    EXPECT_FALSE(MVTest::LoadState(cut, state.substr(0, n))) << n;
  }
}
} // namespace item_object_test
