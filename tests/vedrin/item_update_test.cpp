// The items' frame on the physics stand-in, frames of 1/64 s and keys
// pressed through the input stand-ins: removal by day and by time (photos
// on the floor, in the inventory, in the hand), the music box's uses,
// cooldown and parallel world, the break check over the ground's kinds,
// the exploding barrel, the photo camera.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/kb_codes.h"
#include "application/mouse.h"
#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "base/cache_loader.h"
#include "base/enum.h"
#include "file/data_path.h"
#include "objects/obj_type_names.h"
#include "testing/temp_dir.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/obj_params.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/shader.h"
#include "graphics/particles.h"
#include "mesh/material.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "platform/clock.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace item_update_test {
const InputButton USE(INPUT_KEYBOARD, KB_SPACE), FLASHLIGHT(INPUT_KEYBOARD, KB_F), NOTES(INPUT_KEYBOARD, KB_J);

// The characters' flashlight pose, besides the characters' own clips.
Bool LoadPoseAnimation(Animation& a, const Str& name) {
  if (!Equal(name(), u"anim/vedrin/flashlight.anim")) return MVTest::LoadChrAnimation(a, name);
  a._length = 1;
  return true;
}

// "obj/special/photo.obj": a pocket-sized item template.
Bool LoadPhotoTemplate(Game::ObjParams& t, const Str& name) {
  if (!Equal(name(), u"obj/special/photo.obj")) return false;
  t.type(true, "OBJ_ITEM");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  return true;
}

class ItemFrames : public MVTest::ChrTest {
 protected:
  VedrinTest::GameFolder files; // the working folder with "data/"
  Player*                player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    // The world again with area (0, 0) on file, so that it is active: its
    // terrain is read and objects are made in it.
    MVTest::WriteArea(*folder, 0, 0, {});
    Game::World.del();
    Game::World.init(Game::WORLD_FULL, 0);
    Game::World.setObjType(GetGameGlobals().items, 7, GetGameGlobals().items.objClass());
    ASSERT_TRUE(Game::World.NewTry(folder->path));
    Game::World.update(Vec2(0, 0));
    ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Items"));
    GameGlobals& g = GetGameGlobals();
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(MV::Capsule(0.3f, 1.8f, Vec(5, 0.9f, 5), Vec(0, 1, 0)));
    player->keyUse = &USE;
    player->keyFlashlight = &FLASHLIGHT;
    player->keyNotes = &NOTES;
    GetInventory().reset();
    GetCameraControl().reset();
    // The reset keeps the view camera where an earlier test left it: under a
    // cutscene camera it is the viewer the items' range is measured from.
    GetCameraControl().viewCam = Camera();
    GetWorldTime().day = 1;
    GetWorldTime().dayNight = WorldTime::DAY;
    ResetEffects();
    // The texts read: game texts n say "G<n>", item text 69 "boxes".
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::ITEMDESC; c++) {
      const Str      n = Localization::speakerName(c);
      std::u16string name(n(), n() + n.length());
      if (c == Localization::GAMETEXT)
        for (const char16_t* t : {u"51", u"62", u"63"}) rows.push_back({name, t, {std::u16string(u"G") + t}});
      else if (c == Localization::ITEMDESC) rows.push_back({name, u"69", {u"boxes"}});
      else rows.push_back({name, u"1", {u"x"}});
    }
    const std::string path = files.path("texts.xml");
    ASSERT_TRUE(VedrinTest::LoadTexts(path, rows));
    GetLocalization().language = u"en";
    std::filesystem::create_directories(files.path("data/particle"));
    ASSERT_TRUE(Particles().save(u"data/particle/musicbox.particle", false));
    GetStoryScreen().subtitle.clear();
    Frame(); // the first frame after the set-up only starts the count
  }
  void TearDown() override {
    ResetEffects();
    GameGlobals& g = GetGameGlobals();
    GetInventory().reset();
    g.objUnderCursor.clear();
    g.items.objClear();
    g.enemies.clear();
    g.players.objClear();
    GetStoryScreen().subtitle.clear();
    GetWorldTime().day = 0;
    VedrinTest::CloseInputWindow();
    ChrTest::TearDown();
  }
  static void ResetEffects() {
    EffectsManager& fx = GetEffectsManager();
    fx.setItemFlag(false);
    fx.parallelWorld = fx.parallelShown = false;
    GetSkillManager().phase = 0;
    GetSkillManager().target.clear();
  }
  static void Frame() {
    Platform::ClockAdvance(15625000);
    Time.update();
    VedrinTest::ReadInput();
  }
  // Frames of update until `seconds` of game time have passed; the results
  // of the last frame.
  static Bool Run(ItemObject& it, Flt seconds) {
    Bool      kept = true;
    const Flt end = Time.time() + seconds;
    while (Time.time() < end) {
      Frame();
      kept = it.update();
    }
    return kept;
  }
  // A frame with the key pushed, running the item's update.
  static Bool Press(int scan, ItemObject& it) {
    VedrinTest::HoldKey(scan, true);
    Frame();
    const Bool kept = it.update();
    VedrinTest::HoldKey(scan, false);
    Frame();
    return kept;
  }
  static ItemObject& NewItem(const Vec& at, Bool kinematic = true) {
    ItemObject& it = static_cast<ItemObject&>(GetGameGlobals().items.objNew());
    it.actor().create(MV::Box(at - Vec(0.1f, 0.1f, 0.1f), at + Vec(0.1f, 0.1f, 0.1f)), 1, nullptr, kinematic);
    it.actor().obj(&it);
    return it;
  }
  static void Hold(ItemObject& it) {
    it.weight = 1;
    GetInventory().addItem(it, false);
    GetInventory().held.set(&it);
  }
};

// --- removal ---

TEST_F(ItemFrames, AnItemLeavesAtTheStartOfItsRemovalDay) {
  ItemObject& it = NewItem(Vec(5, 1, 6));
  it.delDay = 3;
  for (Int day : {1, 2}) {
    GetWorldTime().day = day;
    EXPECT_TRUE(it.update()) << day;
  }
  GetWorldTime().day = 3;
  EXPECT_FALSE(it.update());
  ItemObject& never = NewItem(Vec(5, 1, 7));
  GetWorldTime().day = 200;
  EXPECT_TRUE(never.update()) << "99: never";
}

TEST_F(ItemFrames, APhotoGoesFromTheFloorStaysInTheInventoryAndIsRenewedInTheHand) {
  enum { FLOOR, INVENTORY, HAND };
  const struct {
    const char* where;
    int         place;
    Bool        kept;
  } rows[] = {{"on the floor", FLOOR, false}, {"in the inventory", INVENTORY, true}, {"in the hand", HAND, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.where);
    ItemObject& photo = NewItem(Vec(5, 1, 6));
    photo.weight = 1;
    if (r.place == INVENTORY) GetInventory().addItem(photo, false);
    if (r.place == HAND) Hold(photo);
    photo.setRemoveTime(10);
    const Int set = photo.removeTime;
    EXPECT_TRUE(Run(photo, Flt(set) - Time.time() - 0.05f)) << "before its time";
    EXPECT_EQ(photo.removeTime, set);
    EXPECT_EQ(Run(photo, 0.1f), r.kept);
    if (r.place == INVENTORY) {
      EXPECT_EQ(photo.removeTime, 0) << "cleared";
    } else if (r.place == HAND) {
      EXPECT_NEAR(photo.removeTime, Time.time() + 10, 1) << "another 10 s";
    }
    GetInventory().reset();
    photo.inInventory = false;
  }
}

// --- the small steps ---

TEST_F(ItemFrames, TheTerrainCombineTakesTheUseButtonOnlyOnItsGround) {
  GameGlobals& g = GetGameGlobals();
  ItemObject&  seeds = NewItem(Vec(5, 1, 6));
  seeds.terrainCombinePending = true;
  seeds.terrainCombined = false;
  seeds.terrainCombineDesc = "sown";
  Hold(seeds);
  g.heldItemOnTarget = false;
  ASSERT_TRUE(Press(KB_SPACE, seeds));
  EXPECT_TRUE(seeds.terrainCombinePending) << "the cursor is not on its ground";
  g.heldItemOnTarget = true;
  ASSERT_TRUE(Press(KB_SPACE, seeds));
  g.heldItemOnTarget = false;
  EXPECT_FALSE(seeds.terrainCombinePending);
  EXPECT_TRUE(seeds.terrainCombined);
  EXPECT_TRUE(seeds.readyToUse());
  EXPECT_EQ(seeds.description, "sown");
}

TEST_F(ItemFrames, AnItemOfOneDayCanBeTakenOnlyThatDayOrFromThePocket) {
  const struct {
    Int  day;
    Bool pocketed;
    Int  weight;
  } rows[] = {{2, false, 5}, {3, false, 1}, {4, false, 5}, {4, true, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "day " << r.day << (r.pocketed ? ", pocketed" : ""));
    ItemObject& it = NewItem(Vec(5, 1, 6));
    it.dayEnabled = 3;
    it.savedWeight = 1;
    it.inInventory = r.pocketed;
    GetWorldTime().day = r.day;
    EXPECT_TRUE(it.update());
    EXPECT_EQ(it.weight, r.weight);
    GetGameGlobals().items.objClear();
  }
}

TEST_F(ItemFrames, AStaticItemIsKinematicAgainOutOfTheHand) {
  ItemObject& lamp = NewItem(Vec(5, 1, 6), false);
  lamp.isStatic = true;
  Hold(lamp);
  Frame();
  lamp.update();
  EXPECT_FALSE(lamp.actor().kinematic()) << "in the hand";
  GetInventory().held.clear();
  Frame();
  lamp.update();
  EXPECT_TRUE(lamp.actor().kinematic());
}

TEST_F(ItemFrames, AMisplacedItemReturnsUnseenWithinHalfASecond) {
  // The camera looks away from the items (along -z from z = 0).
  const Camera old = Cam;
  Cam.setPosDir(Vec(5, 1.6f, 0), Vec(0, 0, -1)).set();
  const struct {
    const char* what;
    Vec         at;
    Bool        returns;
  } rows[] = {{"moved away", Vec(6, 1, 8), true},
              {"within 0.2", Vec(5.15f, 1, 6), false},
              {"in view", Vec(5, 1, -6), false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ItemObject& cup = NewItem(Vec(5, 1, 6));
    cup.resetEnabled = true;
    cup.resetPos = cup.pos();
    cup.resetMatrix = cup.matrix();
    cup.pos(r.at);
    Run(cup, 0.55f);
    EXPECT_EQ(Dist(cup.pos(), cup.resetPos) < 0.001f, r.returns);
    GetGameGlobals().items.objClear();
  }
  old.set();
}

TEST_F(ItemFrames, ClothFartherThanTwoMetresSleepsAndTheNextFrameGoesOn) {
  // A 3 x 3 grid of cloth 3 m from the player.
  MeshBase g;
  g.create(9, 0, 8, 0, VTX_TEX0);
  for (Int i = 0; i < 9; i++) g.vtx.pos(i) = Vec(Flt(i / 3) * 0.2f, 0, Flt(i % 3) * 0.2f);
  for (Int i = 0, t = 0; i < 2; i++)
    for (Int j = 0; j < 2; j++) {
      const Int a = i * 3 + j, b = a + 3;
      g.tri.ind(t++).set(a, a + 1, b);
      g.tri.ind(t++).set(b, a + 1, b + 1);
    }
  // No shader files here: no technique is chosen.
  D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
  D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
  ClothMesh mesh;
  mesh.create(g, MaterialPtr(), nullptr);
  ItemObject& curtain = NewItem(Vec(5, 1, 8), false);
  curtain.isCloth = true;
  curtain.cloth.reset(new Cloth);
  Cloth::Param param;
  ASSERT_TRUE(curtain.cloth->create(mesh, Matrix(1, Vec(5, 1, 8)), param));
  curtain.cloth->sleep(false);
  CameraControl& cc = GetCameraControl();
  cc.cinematic = true;
  Run(curtain, 0.6f);
  EXPECT_FALSE(curtain.cloth->sleep()) << "not under a cutscene camera";
  cc.cinematic = false;
  Frame();
  curtain.update();
  EXPECT_TRUE(curtain.cloth->sleep());
  EXPECT_TRUE(curtain.actor().kinematic());
  EXPECT_EQ(curtain.cloth->response(), 0);
  // Asleep, the frame goes on to the break check: a power's target is handled.
  GetSkillManager().target.set(&curtain);
  Frame();
  curtain.update();
  EXPECT_TRUE(curtain.handled);
  curtain.cloth.reset();
  D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
}

TEST_F(ItemFrames, AnOpenNotebookShowsTheJournalAndClosesItOnceOutOfTheHand) {
  Journal&    j = GetJournal();
  ItemObject& book = NewItem(Vec(5, 1, 6));
  book.notebook = true;
  Hold(book);
  book.notebookOpen = true;
  Ms.visible(false); // as play leaves it
  Frame();
  book.update();
  EXPECT_TRUE(j.visible());
  EXPECT_TRUE(book.journalRefreshed);
  EXPECT_EQ(GetCameraControl().mode, 3) << "inspect mode";
  EXPECT_TRUE(Ms.visible()) << "the GUI hit-tests only a shown cursor: the profile buttons must take clicks";
  EXPECT_FALSE(book.actor().collision());
  // Out of the hand: closed, and the player free again - but not under a
  // cutscene camera, which keeps the player as it is.
  const struct {
    Bool cinematic, playerKinematic;
  } rows[] = {{false, false}, {true, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cinematic ? "under a cutscene camera" : "in play");
    GetInventory().held.clear();
    j.show();
    j.profilePageOpen = j.newMark = true;
    player->ctrl.actor.kinematic(true);
    GetCameraControl().cinematic = r.cinematic;
    Frame();
    book.update();
    EXPECT_FALSE(j.visible());
    EXPECT_FALSE(book.journalRefreshed);
    EXPECT_FALSE(j.profilePageOpen);
    EXPECT_FALSE(j.newMark);
    EXPECT_EQ(player->ctrl.actor.kinematic(), r.playerKinematic);
  }
  GetCameraControl().reset();
}

// --- the music box ---

TEST_F(ItemFrames, AMusicBoxPlaysSixSecondsCoolsTenAndServesSixUses) {
  EffectsManager& fx = GetEffectsManager();
  StoryScreen&    ss = GetStoryScreen();
  ItemObject&     box = NewItem(Vec(5, 1, 6));
  box.musicbox = true;
  Hold(box);
  ItemObject& cup = NewItem(Vec(6, 1, 6), false);

  ASSERT_TRUE(Press(KB_SPACE, box));
  EXPECT_EQ(box.musicUses, 1);
  EXPECT_TRUE(fx.itemFlag);
  EXPECT_TRUE(fx.parallelWorld);
  EXPECT_TRUE(player->parallelWorld);
  EXPECT_TRUE(player->ctrl.actor.kinematic());
  EXPECT_TRUE(box.animating);
  EXPECT_EQ(box.description, "5/6 boxes");
  // The world stands still; the music box goes on.
  cup.actor().sleep(false);
  EXPECT_TRUE(cup.update());
  EXPECT_TRUE(cup.actor().sleep());

  // Pressed again while it plays: nothing new starts.
  ASSERT_TRUE(Press(KB_SPACE, box));
  EXPECT_EQ(box.musicUses, 1);
  Run(box, 6);
  EXPECT_FALSE(fx.itemFlag) << "6 s of game time";
  EXPECT_FALSE(fx.parallelWorld);
  EXPECT_FALSE(player->parallelWorld);
  EXPECT_FALSE(player->ctrl.actor.kinematic());
  EXPECT_FALSE(box.animating);

  // Within the 10 s after its end: refused with text 63.
  ASSERT_TRUE(Press(KB_SPACE, box));
  EXPECT_EQ(box.musicUses, 1);
  EXPECT_EQ(ss.subtitleText(), "G63");
  Run(box, 10);
  ASSERT_TRUE(Press(KB_SPACE, box));
  EXPECT_EQ(box.musicUses, 2);
  EXPECT_EQ(box.description, "4/6 boxes");

  // A box whose six uses are made refuses with text 62.
  Run(box, 6.1f);
  Run(box, 10.1f);
  box.musicUses = 6;
  ss.subtitle.clear();
  ASSERT_TRUE(Press(KB_SPACE, box));
  EXPECT_FALSE(fx.itemFlag);
  EXPECT_EQ(ss.subtitleText(), "G62");
}

TEST_F(ItemFrames, AMusicBoxStopsWhenItLeavesTheHand) {
  ItemObject& box = NewItem(Vec(5, 1, 6));
  box.musicbox = true;
  Hold(box);
  ASSERT_TRUE(Press(KB_SPACE, box));
  ASSERT_TRUE(GetEffectsManager().itemFlag);
  GetInventory().held.clear();
  Frame();
  box.update();
  EXPECT_FALSE(GetEffectsManager().itemFlag);
  EXPECT_FALSE(GetEffectsManager().parallelWorld);
  EXPECT_NEAR(box.musicTime, Time.time() + 10, 0.001f) << "the cooldown starts";
}

// --- breaking ---

TEST_F(ItemFrames, AThrownItemBreaksOnHardGroundAndTheGroupOf30) {
  // The terrain of area (0, 0) is one material whose user type each row sets.
  Game::Area* area = Game::World.areaActive(VecI2(0, 0));
  ASSERT_NE(area, nullptr);
  Game::Area::Data* data = area->getData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->materialMap.createTry(1, 1, 1, IMAGE_I8, IMAGE_SOFT));
  data->materialMap.pixel(0, 0, 0);
  const UInt mode = _Materials.mode(CACHE_ALL_DUMMY);
  MaterialPtr ground;
  ground.get(u"terrain.mtrl");
  _Materials.mode(mode);
  data->materials.New() = ground;

  const struct {
    const char* what;
    Byte        group;    // of what lies under the item
    Int         userType; // of the terrain's material
    Flt         fall;     // the item's downward speed
    Bool        breaks;
  } rows[] = {
      {"gravel", 31, 1, 3, true},       {"grass", 31, 2, 3, true},  {"wood", 31, 3, 3, true},
      {"carpet", 31, 4, 3, false},      {"concrete2", 31, 5, 3, true}, {"tile", 31, 6, 3, true},
      {"no ground kind", 31, 0, 3, false}, {"group 30", 30, 4, 3, true},
      {"a slow fall", 31, 2, 2.4f, false}, {"ground of no group watched", 7, 2, 3, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ground->user_type = r.userType;
    Actor under;
    under.create(MV::Box(Vec(4, 0, 4), Vec(7, 0.5f, 7)), 1, nullptr, true).group(r.group);
    ItemObject& it = NewItem(Vec(5, 0.55f, 5), false);
    it.actor().gravity(false);
    // Held, then thrown: handled, falling once faster than 2.5 m/s down.
    Hold(it);
    Frame();
    it.checkBreak();
    EXPECT_TRUE(it.handled);
    GetInventory().removeItem(it);
    it.actor().vel(Vec(0, -r.fall, 0));
    Frame();
    it.checkBreak();
    // dropped clears both flags; a slow fall never sets the falling one.
    EXPECT_EQ(it.handled, !r.breaks);
    EXPECT_EQ(it.falling, !r.breaks && r.fall > 2.5f);
    under.del();
    GetGameGlobals().items.objClear();
  }
  data->materials.clear();
  ground.clear();
  _Materials.del();
}

TEST_F(ItemFrames, AReleasedItemIsWatchedForTwoSecondsUnlessItFalls) {
  ItemObject& it = NewItem(Vec(5, 3, 5), false);
  it.actor().gravity(false);
  GetSkillManager().target.set(&it);
  Frame();
  it.checkBreak();
  ASSERT_TRUE(it.handled) << "a power's target is handled";
  GetSkillManager().target.clear();
  it.actor().vel(Vec(0, 0, 0));
  for (Int i = 0; i < 2 * 64; i++) {
    Frame();
    it.checkBreak();
  }
  EXPECT_TRUE(it.handled) << "2 s";
  Frame();
  it.checkBreak();
  EXPECT_FALSE(it.handled) << "past 2 s";
  EXPECT_EQ(it.handledTimer, 0);
  EXPECT_FALSE(it.falling);
}

TEST_F(ItemFrames, AnExplodingBarrelExplodesOnceInTheFireBall) {
  StoryScreen& ss = GetStoryScreen();
  ItemObject&  barrel = NewItem(Vec(5, 0.5f, 5));
  barrel.explodingBarrel = true;
  Frame();
  barrel.update();
  EXPECT_FALSE(ss.slowActive) << "no fire ball yet";
  Actor fire;
  fire.create(MV::Ball(0.3f, Vec(5, 0.7f, 5)), 1, nullptr, true).group(5);
  Frame();
  barrel.update();
  EXPECT_FALSE(barrel.explodingBarrel);
  EXPECT_TRUE(ss.slowActive);
  EXPECT_TRUE(GetEffectsManager().explosionOn);
  ss.slowActive = false;
  Frame();
  barrel.update();
  EXPECT_FALSE(ss.slowActive) << "once";
  fire.del();
  Time.speed(1);
}

// --- the flashlight ---

TEST_F(ItemFrames, TheFlashlightsKeyTakesItOutAndItsLightMakesACharacterAheadTakeItsPose) {
  // The player at (5, 1, 5) facing +z; a character 3 m ahead.
  ResourceLoader<Animation> = LoadPoseAnimation;
  player->skel.create(nullptr, 1, Matrix(1, Vec(5, 1, 5)));
  EnemyManager&   chr = GetGameGlobals().enemies.New();
  Game::ObjParams t = MVTest::ChrTemplate(Vec(5, 0, 8));
  chr.create(t);
  ItemObject& light = NewItem(Vec(5, 1.2f, 5.3f));
  light.flashlight = true;
  light.weight = 1;
  GetInventory().addItem(light, false);
  light.putAway();
  ItemObject& cup = NewItem(Vec(4, 1, 5));
  Hold(cup);

  ASSERT_TRUE(Press(KB_F, light));
  EXPECT_EQ(GetInventory().heldItem(), &light) << "the cup is put away, the flashlight taken out";
  EXPECT_TRUE(cup.putAwayFlag);
  EXPECT_FALSE(light.putAwayFlag);
  EXPECT_TRUE(chr.flashlightMotion.is()) << "lit on the frame it was taken";
  EXPECT_TRUE(player->ctrl.actor.ray()) << "the player answers rays again";

  // Not lit without its batteries (a combine it needs): no pose.
  chr.flashlightMotion.clear();
  light.combined = false;
  Frame();
  light.update();
  EXPECT_FALSE(chr.flashlightMotion.is());
  light.combined = true;

  // The key again puts it away.
  ASSERT_TRUE(Press(KB_F, light));
  EXPECT_EQ(GetInventory().heldItem(), nullptr);
  EXPECT_TRUE(light.putAwayFlag);
}

// --- the photo camera ---

TEST_F(ItemFrames, TheCameraTakesAPhotoThatLeavesTheNextDay) {
  ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
  ResourceLoader<Game::ObjParams> = LoadPhotoTemplate;
  // One character sees the player, one does not.
  GameGlobals& g = GetGameGlobals();
  for (const char16_t* name : {u"Gene", u"Mary"}) {
    Game::ObjParams t = MVTest::ChrTemplate(Vec(5, 0, 9));
    MVTest::TextParam(t, u"name", name);
    t.sortParams();
    g.enemies.New().create(t);
  }
  g.enemies[0].playerInView = true;
  ItemObject& cam = NewItem(Vec(5, 1.2f, 5.3f));
  cam.camera = true;
  Hold(cam);
  ASSERT_TRUE(Press(KB_SPACE, cam));
  ASSERT_EQ(g.items.elms(), 2);
  ItemObject& photo = g.items[1];
  EXPECT_LT(Dist(photo.pos(), cam.pos()), 0.001f) << "where the camera is";
  EXPECT_EQ(GetStoryScreen().noticeText(), "Picture of Gene taken ") << "only the one who sees him";
  EXPECT_EQ(photo.delDay, 2);
  EXPECT_NEAR(photo.removeTime, Time.time() + 10, 1) << "whole seconds";
  EXPECT_NEAR(cam.cameraReadyTime, Time.time() - 1.0f / 64 + 1, 0.001f) << "the press frame's time + 1";
  // Within the second after: no photo.
  ASSERT_TRUE(Press(KB_SPACE, cam));
  EXPECT_EQ(g.items.elms(), 2);
  Run(cam, 1);
  ASSERT_TRUE(Press(KB_SPACE, cam));
  EXPECT_EQ(g.items.elms(), 3);

  // A camera that needs a combine first only says so.
  Run(cam, 1.1f);
  cam.combined = false;
  ASSERT_TRUE(Press(KB_SPACE, cam));
  EXPECT_EQ(g.items.elms(), 3);
  EXPECT_EQ(GetStoryScreen().subtitleText(), "G51");
  ResourceLoader<Game::ObjParams> = nullptr;
  Game::ObjParams::_Objs.del();
  DelEnumCache();
}
} // namespace item_update_test
