// Usable animated objects and cone lights on the physics stand-in and the
// manual clock: kinds and parameters, the use and its stop-and-invert, the
// light switch over linked lights and lamp statics, the cross's drain, the
// spirit board's line of the day, a cutscene's start switching the lights
// on, the saved blocks and their damaged forms; the lights' shine table, the
// shadow cutoffs and the lightning timeline.
#include <gtest/gtest.h>

#include <iterator>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "application/mouse.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "graphics/camera.h"
#include "graphics/light.h"
#include "mesh/astro.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/obj_light_cone.h"
#include "objects/static_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "ui/game_hud.h"

using namespace MV;

namespace usable_lights_test {
using MVTest::IntParam;

// Every mesh a 1 m box skinned to "prop.skel" (one bone); "Tv.mesh" has a
// case and its screen, "spiriboard.mesh" a board and its "arrow", the rest
// one part.
Bool LoadPropMesh(Mesh& m, const Str& name) {
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
  if (Equal(name(), u"Tv.mesh")) VedrinTest::NameParts(m, {"case", "screen"});
  else if (Equal(name(), u"spiriboard.mesh")) VedrinTest::NameParts(m, {"board", "arrow"});
  else VedrinTest::NameParts(m, {"body"});
  // Ties the mesh to the one-bone rig from LoadPropSkeleton, whose bone is named "Root" like the
  // one LoadPropAnimation puts its keys on; without that match the clips would have nothing to
  // move.
  m.skeleton(Skeletons.require(u"prop.skel"));
  return true;
}
Bool LoadPropSkeleton(Skeleton& s, const Str& name) {
  // While the fixture is up, skeleton requests come through this loader, so names other than the
  // prop's are passed on to the character fixtures' loader.
  if (!Equal(name(), u"prop.skel")) return MVTest::LoadChrSkeleton(s, name);
  MVTest::MakeRig(s, {{"Root", Vec(0, 0.5f, 0), Vec(0, 1, 0), -1, false}});
  return true;
}
// "anim/on.anim" and "anim/off.anim": one second each on the root.
Bool LoadPropAnimation(Animation& a, const Str& name) {
  if (!Equal(name(), u"anim/on.anim") && !Equal(name(), u"anim/off.anim")) return false;
  a._length = 1;
  AnimKeys& k = a.getBone("Root");
  // Two position keys, at 0 s and 1 s, raise the root by 0.1 over the clip's whole length.
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(0, 0.1f, 0), Vec(0, 0, 0)};
  return true;
}

// Fixture with one player on floor 1 at (5, 0, 5) and the camera at z 0 looking along +z, so the
// objects that the tests place around z 8 lie ahead of both. Much of the state used here is global
// and outlives a test, which is why TearDown puts back by hand what the tests change.
class UsableLights : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();
  Player*      player = nullptr;
  Vec          sunColor{0, 0, 0};

  // The base fixture comes first, then the loaders, which must be in place before a test requires
  // its first mesh, skeleton or clip. The type numbers 0, 4 and 12 given to the world are the ones
  // that lamp, usable and light pass to PlaceObj, so the two sets have to change together.
  void SetUp() override {
    ChrTest::SetUp();
    sunColor = Sun.light_color;
    ResourceLoader<Mesh> = LoadPropMesh;
    ResourceLoader<Skeleton> = LoadPropSkeleton;
    ResourceLoader<Animation> = LoadPropAnimation;
    Game::World.setObjType(g.statics, 0);
    Game::World.setObjType(g.usableAnimated, 4);
    Game::World.setObjType(g.coneLights, 12);
    player = &static_cast<Player&>(g.players.objNew());
    player->floor = 1;
    player->pos(Vec(5, 0, 5));
    GetCameraControl().reset();
    Cam.setPosDir(Vec(5, 1.6f, 0), Vec(0, 0, 1)).set();
    Sun.light_color.set(0.5f, 0.5f, 0.5f);
  }
  // Blackout, weather, day, cutscene number, frame lights and sun colour are shared with later
  // tests, so each goes back to a neutral or saved value. The objects are cleared before the base
  // fixture takes its own part down.
  void TearDown() override {
    EffectsManager& fx = GetEffectsManager();
    fx.blackout = fx.elecOn = fx.parallelWorld = false;
    EnvironmentPresets& env = GetEnvironmentPresets();
    env.weatherOn = false;
    env.weatherKind = 0;
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    GetCutsceneDirector().number = 0;
    GetCameraControl().reset();
    FrameLights.clear();
    Sun.light_color = sunColor;
    g.usableAnimated.clear();
    g.coneLights.clear();
    g.statics.clear();
    g.players.objClear();
    ChrTest::TearDown();
  }
  // Template of a usable with a clip for each direction: "animUsed" plays when it goes on and
  // "animUsedB" when it goes off again. Tests add further parameters to the result before placing
  // it.
  static Game::ObjParams Prop(const Vec& at, const char16_t* mesh) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(mesh));
    p.phys(true, PhysBodyPtr().require(u"box.phys"));
    MVTest::TextParam(p, u"animUsed", u"anim/on.anim");
    MVTest::TextParam(p, u"animUsedB", u"anim/off.anim");
    return p;
  }
  UsableAnimated& usable(Game::ObjParams p) {
    return MVTest::PlaceObj(g.usableAnimated, p, 4);
  }
  UsableAnimated& usable(const Vec& at, const char16_t* mesh) { return usable(Prop(at, mesh)); }
  // A light of that reach (its scale) at a place.
  ObjLightCone& light(Game::ObjParams p) {
    return MVTest::PlaceObj(g.coneLights, p, 12);
  }
  // A template whose scale (the light's reach) is kept by its saved block.
  static Game::ObjParams LightTemplate(const Vec& at, Flt scale = 4) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.scale(true, Vec(scale));
    return p;
  }
  ObjLightCone& light(const Vec& at, Flt scale = 4) { return light(LightTemplate(at, scale)); }
  // The "lightMesh" flag marks the static as a lamp, whose glow a nearby cone light can take over.
  StaticObject& lamp(const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"lamp.mesh"));
    MVTest::BoolParam(p, u"lightMesh", true);
    return MVTest::PlaceObj(g.statics, p, 0);
  }
  static const SkelAnim* Playing(const UsableAnimated& u) { return u.motion.skelAnim; }
  // Looks the clip up in the object's own skeleton instance, so the result can be compared by
  // pointer with Playing.
  static const SkelAnim* Anim(const UsableAnimated& u, const char16_t* name) {
    return u.skel.findSkelAnim(Str(name));
  }
};

// The kind comes from the mesh's file name whatever its folder or letter case:
// "Data/obj/LIGHTSWITCH.mesh" is a switch just like "lightswitch.mesh", and "lamp.mesh" is none of
// the four kinds.
TEST_F(UsableLights, KindsAndParameters) {
  const struct {
    const char16_t* mesh;
    Bool            lightSwitch, board, box, tv;
  } rows[] = {
      {u"lightswitch.mesh", true, false, false, false}, {u"Data/obj/LIGHTSWITCH.mesh", true, false, false, false},
      {u"spiriboard.mesh", false, true, false, false},  {u"obj/musicbox.mesh", false, false, true, false},
      {u"tv.mesh", false, false, false, true},          {u"lamp.mesh", false, false, false, false},
  };
  for (Int i = 0; i < Int(std::size(rows)); i++) {
    const auto&     r = rows[i];
    UsableAnimated& u = usable(Vec(5, 0, 8), r.mesh);
    EXPECT_EQ(u.lightSwitch, r.lightSwitch) << i;
    EXPECT_EQ(u.spiritBoard, r.board) << i;
    EXPECT_EQ(u.musicBox, r.box) << i;
    EXPECT_EQ(u.tv, r.tv) << i;
    EXPECT_EQ(u.loopSound, r.tv) << "a TV loops its sound";
    EXPECT_TRUE(u.skel.skeleton()) << "posed from its mesh's skeleton";
    EXPECT_EQ(u.floor, 1);
    // A fresh object is off and at rest, its next use plays forward, and its lights count as lit,
    // so a switch's first use turns them off.
    EXPECT_FALSE(u.on || u.animating || u.cross);
    EXPECT_TRUE(u.nextForward && u.lightsLit);
  }
  EXPECT_TRUE(g.usableAnimated[0].name == "lightswitch.mesh") << "the mesh's file name without a \"name\"";

  // The second half gives the optional parameters explicitly. Some end up in fields of another
  // name: "disableHeight" sets ignoreHeight, and "sound" sets both hasSound and soundName.
  Game::ObjParams p = Prop(Vec(5, 0, 8), u"cross.mesh");
  MVTest::TextParam(p, u"anim", u"anim/off.anim");
  MVTest::TextParam(p, u"name", u"Cross01");
  MVTest::TextParam(p, u"sound", u"sound/creak.wav");
  MVTest::BoolParam(p, u"cross", true);
  MVTest::BoolParam(p, u"cutOverride", true);
  MVTest::BoolParam(p, u"disableHeight", true);
  MVTest::BoolParam(p, u"deactivate", true);
  UsableAnimated& c = usable(p);
  EXPECT_TRUE(c.name == "Cross01");
  EXPECT_TRUE(c.animForward == "anim/off.anim") << "\"anim\" wins over \"animUsed\"";
  EXPECT_TRUE(c.hasSound && c.soundName == "sound/creak.wav" && !c.loopSound);
  EXPECT_TRUE(c.cross && !c.reverseCross && c.cutOverride && c.ignoreHeight && c.deactivate);
  // The cross's material starts with a faint glow of 0.05; the drain test relies on that when it
  // takes a glow above 1 as the sign of a nearby, harmful cross.
  EXPECT_FLOAT_EQ(c.crossMaterial.color.x, 0.5f);
  EXPECT_FLOAT_EQ(c.crossMaterial.color.y, 0.3f);
  EXPECT_FLOAT_EQ(c.crossMaterial.color.z, 0.1f);
  EXPECT_FLOAT_EQ(c.crossMaterial.glow, 0.05f);
  c.use(1);
  EXPECT_TRUE(c.used && !c.actor().collision() && !c.actor().ray()) << "deactivated by its first use";
}

// Follows the on state, the direction of the next play and the clip through four uses: play
// forward, stop halfway, play forward again, play back. A use during the animation does not queue
// or reverse the clip; it halts it and flips the state, so the object is off although no backward
// clip has played.
TEST_F(UsableLights, SecondUseStopsAndInvertsThirdPlaysFromThere) {
  UsableAnimated& u = usable(Vec(5, 0, 8), u"cupboard.mesh");
  Tick();
  u.use(1);
  EXPECT_TRUE(u.on && u.animating && !u.nextForward);
  EXPECT_EQ(Playing(u), Anim(u, u"anim/on.anim"));
  // A tick is 0.02 s, so 15 of them make 0.3 s, well inside the one-second clip; the next use
  // therefore meets a running animation.
  for (Int i = 0; i < 15; i++) Tick(), u.update();
  const Flt stoppedAt = u.motion.time;
  EXPECT_GT(stoppedAt, 0);
  u.use(1);
  EXPECT_FALSE(u.on || u.animating) << "stopped where it was, the state inverted";
  EXPECT_TRUE(u.nextForward);
  Tick(), u.update();
  EXPECT_EQ(u.motion.time, stoppedAt) << "a stopped animation does not advance";
  // The argument of use becomes the animation's speed, hence the 2 expected below.
  u.use(2);
  EXPECT_TRUE(u.on && u.animating) << "the third use plays forward again";
  EXPECT_EQ(u.animSpeed, 2);
  // Played out, it stops by itself; the next use plays back.
  for (Int i = 0; i < 200 && u.animating; i++) Tick(), u.update();
  // The loop's limit of 200 ticks is 4 s, far more than a one-second clip needs at double speed,
  // so an object still animating here never finished by itself.
  EXPECT_FALSE(u.animating);
  u.use(1);
  EXPECT_EQ(Playing(u), Anim(u, u"anim/off.anim"));
  EXPECT_FALSE(u.on);
  // Called with no tick after the use; it must leave nothing animating and the next play forward.
  u.playUsed();
  EXPECT_TRUE(u.nextForward && !u.animating);
}

TEST_F(UsableLights, SwitchTogglesItsLinkedLightsAndLamps) {
  UsableAnimated& lone = usable(Vec(20, 0, 20), u"lightswitch.mesh");
  lone.use(1);
  EXPECT_FALSE(lone.lightsLit) << "a switch without lights still toggles";
  lone.use(1);
  EXPECT_TRUE(lone.lightsLit);

  UsableAnimated& sw = usable(Vec(5, 0, 8), u"lightswitch.mesh");
  ObjLightCone&   a = light(Vec(6, 2, 9));   // box ±4: the switch inside
  ObjLightCone&   b = light(Vec(3, 2, 7));
  // Its box spans x 11 to 19 and the switch stands at x 5. Light b, at x 3, spans -1 to 7 and so
  // does reach it.
  ObjLightCone&   far = light(Vec(15, 2, 8)); // too far
  Game::ObjParams up = LightTemplate(Vec(6, 2, 8));
  // By position alone it would reach the switch, since its box spans x 2 to 10 and z 4 to 12; only
  // the floor keeps the two apart.
  IntParam(up, u"overrideFloor", 2); // on another floor
  ObjLightCone&   other = light(up);
  // Half a metre above light a, within half its scale (2), but 3 away from b along x, so only a of
  // these two links it.
  StaticObject&   glow = lamp(Vec(6, 2.5f, 9));
  // Lights link in their update. The player visits floor 2 for the light there, so that its
  // missing link comes from the switch's floor and not from the player being elsewhere.
  player->floor = 1;
  a.update(), b.update(), far.update();
  player->floor = 2;
  other.update();
  player->floor = 1;
  EXPECT_EQ(sw.lights.elms(), 2);
  EXPECT_EQ(a.statics.elms(), 1) << "the lamp static inside half its scale";
  EXPECT_EQ(b.statics.elms(), 0);
  b.setOn(false); // the lights keep their own states and each inverts
  sw.use(1);
  EXPECT_FALSE(sw.lightsLit);
  EXPECT_FALSE(a.switchedOn);
  EXPECT_TRUE(b.switchedOn);
  EXPECT_FALSE(glow.lightOn) << "the lamp's glow follows its light";
  EXPECT_TRUE(far.switchedOn && other.switchedOn);
  // Unlike use, lightsOn and lightsOff set a state instead of inverting it: a and b differ before
  // this call and agree after it.
  sw.lightsOn();
  EXPECT_TRUE(sw.lightsLit && a.switchedOn && b.switchedOn && glow.lightOn);
  sw.lightsOff();
  EXPECT_FALSE(sw.lightsLit || a.switchedOn || b.switchedOn || glow.lightOn);

  // A cutscene's start switches them on again, but not the waking-up one.
  for (Int n : {41, 3}) {
    // Both passes start dark, so a lit switch afterwards can only come from the cutscene's start.
    // Number 41 must leave it dark, 3 must light it.
    sw.lightsOff();
    GetCutsceneDirector().start(n, 7, 30, false);
    EXPECT_EQ(sw.lightsLit, n != 41) << n;
    EXPECT_EQ(a.switchedOn, n != 41) << n;
    // Cleared so that the second start does not begin with a cutscene number left from the first.
    GetCutsceneDirector().number = 0;
  }
}

// Harm needs the on state to differ from the reverse flag: an ordinary cross harms when on, a
// reversed one when off. It also needs the player near: 2 away harms, 6 does not.
TEST_F(UsableLights, CrossHarmsOnlyUprightAndNear) {
  const struct {
    Bool reverse, on;
    Flt  dist;
    Bool harms;
  } rows[] = {
      {false, true, 2, true}, {false, false, 2, false}, {true, false, 2, true},
      {true, true, 2, false}, {false, true, 6, false},
  };
  for (const auto& r : rows) {
    Game::ObjParams p = Prop(Vec(5, 0, 5 + r.dist), u"cross.mesh");
    MVTest::BoolParam(p, r.reverse ? u"reverseCross" : u"cross", true);
    UsableAnimated& c = usable(p);
    // Set directly instead of through use, so that no clip runs and the state alone decides.
    c.on = r.on;
    GameHud& hud = GetGameHud();
    // Energy and the notice flag are global, so each row starts them afresh; a value below 80 then
    // shows a drain by this row's cross.
    hud.energy = 80;
    GetDayProgress().useNotice = false;
    for (Int i = 0; i < 30; i++) Tick(), c.update(); // 0.6 s: one check
    EXPECT_EQ(hud.energy < 80, r.harms) << r.reverse << r.on << r.dist;
    EXPECT_EQ(c.crossEffect, r.harms);
    EXPECT_EQ(GetDayProgress().useNotice, r.harms) << "the hint asked for before day 3";
    if (r.harms) {
      EXPECT_GT(c.crossMaterial.glow, 1) << "glowing by the distance";
    }
    for (Int i = 0; i < 60; i++) Tick(), c.update();
    // The sound is stopped before the object that holds it is removed.
    c.heartbeat.stop();
    g.usableAnimated.objRemove(&c);
  }
}

// Brackets the two-second delay with ticks of 0.02 s: 95 updates reach 1.9 s, where no line may
// show yet, and 10 more reach 2.1 s, where it must have come.
TEST_F(UsableLights, SpiritBoardLineTwoSecondsAfterUse) {
  GetWorldTime().day = 4;
  UsableAnimated& b = usable(Vec(5, 0, 8), u"spiriboard.mesh");
  Tick(), b.update();
  EXPECT_TRUE(b.arrowShown && b.arrowDay == 4);
  // Part 1 is "arrow" in the order LoadPropMesh names the parts; the arrow is shown and hidden by
  // this flag on the mesh part.
  EXPECT_FALSE(b.mesh()->parts[1].flag & MSHP_HIDDEN);
  b.use(1);
  EXPECT_FALSE(b.arrowShown) << "the use hides the arrow";
  EXPECT_TRUE(b.mesh()->parts[1].flag & MSHP_HIDDEN);
  StoryScreen& story = GetStoryScreen();
  // The story screen is global, so its end time is zeroed first; a later value above 0 means a
  // line was put up.
  story.subtitleEnd = 0;
  for (Int i = 0; i < 95; i++) Tick(), b.update();
  EXPECT_EQ(story.subtitleEnd, 0) << "1.9 s after the use";
  for (Int i = 0; i < 10; i++) Tick(), b.update();
  EXPECT_GT(story.subtitleEnd, 0) << "the line of the day at 2 s";
  EXPECT_FALSE(b.boardUsed);
  GetWorldTime().day = 5;
  Tick(), b.update();
  EXPECT_TRUE(b.arrowShown && b.arrowDay == 5) << "shown again on a new day";
}

// The player's click uses the object under the cursor with the bare hand
// only; a TV counts when it goes on, a switch when its lights come on. A TV
// that is on adds its flickering light, and off it leaves its screen out.
TEST_F(UsableLights, ClickUsesCountsAndTheTvDraws) {
  CSteamAchievements stats;
  // Points at a local object, so it is set back to null before the first ASSERT below, which could
  // otherwise leave the test early with the pointer dangling.
  g.achievements = &stats;
  UsableAnimated& tv = usable(Vec(5, 0, 8), u"Tv.mesh");
  UsableAnimated& sw = usable(Vec(6, 0, 8), u"lightswitch.mesh");
  // One whole click: the object under the cursor, the power, the press, one update that sees it,
  // then the release. The mouse's own update at the end clears the press, so the next call counts
  // as a new click.
  const auto click = [&](UsableAnimated& u, Int power) {
    g.objUnderCursor.set(&u);
    player->power = power;
    Ms.push(0);
    u.update();
    Ms.release(0);
    Ms.update();
    g.objUnderCursor.clear();
  };
  Tick();
  click(tv, 1);
  EXPECT_FALSE(tv.on) << "not with a power selected";
  click(tv, 0);
  EXPECT_TRUE(tv.on);
  // The switch starts lit, so the first click darkens it and adds nothing; the second lights it
  // and makes the single count.
  click(sw, 0);
  EXPECT_FALSE(sw.lightsLit);
  click(sw, 0);
  EXPECT_TRUE(sw.lightsLit);
  EXPECT_EQ(stats.tvs, 1);
  EXPECT_EQ(stats.lights, 1) << "only the use that lit the lights";
  g.achievements = nullptr;

  for (Int i = 0; i < 30; i++) Tick(), tv.update(); // the range check
  ASSERT_TRUE(tv.near);
  FrameLights.clear();
  // The result is 64 with the TV on or off, so only the entry in FrameLights tells the two apart.
  EXPECT_EQ(tv.drawPrepare(), 64u);
  ASSERT_EQ(FrameLights.elms(), 1) << "on: its flickering light";
  EXPECT_EQ(FrameLights[0].kind, LIGHT_CONE);
  const Vec c = FrameLights[0].cone.color;
  // The brightness flickers, so a range is checked instead of a value; blue above red gives the
  // screen's tint.
  EXPECT_TRUE(c.x >= 0.2f && c.x <= 0.4f && c.z > c.x);
  tv.on = false;
  FrameLights.clear();
  EXPECT_EQ(tv.drawPrepare(), 64u);
  EXPECT_EQ(FrameLights.elms(), 0);
  tv.hidden = true;
  EXPECT_EQ(tv.drawPrepare(), 0u);
}

TEST_F(UsableLights, BlackoutSwitchesOffAllButCrosses) {
  UsableAnimated& tv = usable(Vec(5, 0, 8), u"Tv.mesh");
  Game::ObjParams p = Prop(Vec(7, 0, 8), u"cross.mesh");
  MVTest::BoolParam(p, u"cross", true);
  UsableAnimated& cross = usable(p);
  tv.on = cross.on = true;
  GetEffectsManager().blackout = true;
  Tick(), tv.update(), cross.update();
  EXPECT_FALSE(tv.on);
  EXPECT_TRUE(cross.on);
  // In the parallel world nothing updates.
  GetEffectsManager().blackout = false;
  GetEffectsManager().parallelWorld = true;
  // Starts a clip, so that a time standing still below is due to the parallel world and not to an
  // object at rest.
  tv.use(1);
  const Flt t = tv.motion.time;
  for (Int i = 0; i < 10; i++) Tick(), tv.update();
  EXPECT_EQ(tv.motion.time, t);
}

// Writes both objects one after the other into one memory file and reads them back in the same
// order. Only the template's parameters survive: the used switch comes back off with its lights
// lit, and the light that was switched off comes back on, waiting to link again.
TEST_F(UsableLights, SavedBlocksAndDamagedRecords) {
  UsableAnimated& u = usable(Vec(5, 0, 8), u"lightswitch.mesh");
  u.use(1);
  ObjLightCone& l = light(Vec(6, 2, 9));
  l.setOn(false);
  File f;
  f.writeMem();
  ASSERT_TRUE(u.save(f));
  const Long usableSize = f.size();
  ASSERT_TRUE(l.save(f));
  f.pos(0);
  UsableAnimated& back = g.usableAnimated.New();
  ASSERT_TRUE(back.load(f));
  EXPECT_TRUE(back.lightSwitch && !back.on && back.nextForward && back.lightsLit) << "starts off";
  ObjLightCone& lb = g.coneLights.New();
  ASSERT_TRUE(lb.load(f));
  EXPECT_TRUE(lb.switchedOn && lb.needsLinking) << "its switch state is not kept";
  EXPECT_EQ(lb.range(), 4);

  File one;
  one.writeMem();
  ASSERT_TRUE(u.save(one));
  ASSERT_EQ(one.size(), usableSize) << "the parameter block alone";
  // Cuts the block at nothing, within and just after its first four bytes, in the middle and one
  // byte short; only the whole block may load.
  for (Long keep : {Long(0), Long(3), Long(4), usableSize / 2, usableSize - 1, usableSize}) {
    File cut;
    cut.writeMem();
    one.pos(0);
    one.copy(cut, 0, null, keep);
    cut.pos(0);
    EXPECT_EQ(g.usableAnimated.New().load(cut), keep == usableSize) << keep;
    cut.pos(0);
    // The same bytes are offered to a light, which accepts the whole block too, since it also
    // reads a plain parameter block.
    EXPECT_EQ(g.coneLights.New().load(cut), keep == usableSize) << keep;
  }
}

// --- cone lights ---

TEST_F(UsableLights, LightParameters) {
  Game::ObjParams p = LightTemplate(Vec(5, 4, 8), 6);
  MVTest::TextParam(p, u"name", u"hall");
  MVTest::VecParam(p, u"color", Vec(1, 0.8f, 0.4f));
  IntParam(p, u"time", 1);
  IntParam(p, u"cutscene", 12);
  MVTest::FltParam(p, u"vol", 0.3f);
  MVTest::FltParam(p, u"distance", 9);
  MVTest::BoolParam(p, u"fire", false);
  MVTest::BoolParam(p, u"disableHide", true);
  MVTest::TextParam(p, u"switch", u"sw1");
  ObjLightCone& l = light(p);
  EXPECT_TRUE(l.name == "hall" && l.switchName == "sw1");
  // The colour is scaled by 0.75, so 1 becomes 0.75 and 0.4 becomes 0.3.
  EXPECT_FLOAT_EQ(l.color().x, 0.75f);
  EXPECT_FLOAT_EQ(l.color().z, 0.3f);
  EXPECT_EQ(l.timeMode, 1);
  EXPECT_TRUE(l.cutsceneLight && l.cutsceneNumber == 12);
  EXPECT_FLOAT_EQ(l.vol, 0.3f) << "\"vol\" is the volumetric value";
  EXPECT_EQ(l.distance, 9);
  EXPECT_TRUE(l.fire) << "by its presence";
  EXPECT_TRUE(l.disableHide && !l.fakeSun && !l.lightning && !l.pointMode);
  // Height 4 less half the scale of 6 gives 1, on floor 1; the plain light below, at height 7,
  // gives 4 and floor 2.
  EXPECT_EQ(l.floor, 1) << "of its height lowered by half its scale";
  ObjLightCone& plain = light(Vec(5, 7, 8), 6);
  EXPECT_EQ(plain.floor, 2);
  EXPECT_EQ(plain.vol, 0) << "no volumetric value without \"vol\"";
  EXPECT_EQ(plain.distance, 3) << "half the scale";
  EXPECT_EQ(plain.timeMode, 2);
  Game::ObjParams pt = LightTemplate(Vec(5, 2, 8));
  pt.type(true, "OBJ_LIGHT_POINT");
  EXPECT_TRUE(light(pt).pointMode);
}

// Time mode 0 shines by day, 1 by night and 2 at both. A blackout darkens a light unless it is on
// floor 0 or a fake sun, but being a fake sun does not override the time mode, as the last row
// shows.
TEST_F(UsableLights, ShineTable) {
  const struct {
    Int  time;
    Bool night, blackout, floor0, fakeSun, shines;
  } rows[] = {
      {2, false, false, false, false, true}, {2, true, false, false, false, true},
      {0, false, false, false, false, true}, {0, true, false, false, false, false},
      {1, false, false, false, false, false}, {1, true, false, false, false, true},
      {2, false, true, false, false, false}, {2, false, true, true, false, true},
      {2, false, true, false, true, true},  {1, false, true, false, true, false},
  };
  for (const auto& r : rows) {
    Game::ObjParams p = LightTemplate(Vec(5, 2, 8));
    IntParam(p, u"time", r.time);
    if (r.floor0) IntParam(p, u"overrideFloor", 0);
    if (r.fakeSun) MVTest::BoolParam(p, u"fakesun", true);
    ObjLightCone& l = light(p);
    // Puts the player on the light's own floor, so a dark result comes only from the row's
    // conditions.
    player->floor = l.floor;
    l.update(); // lit before the blackout
    GetWorldTime().dayNight = r.night ? WorldTime::NIGHT : WorldTime::DAY;
    GetEffectsManager().blackout = r.blackout;
    l.update();
    FrameLights.clear();
    EXPECT_EQ(l.drawPrepare(), r.shines ? 1u : 0u) << r.time << r.night << r.blackout << r.floor0 << r.fakeSun;
    EXPECT_EQ(FrameLights.elms(), r.shines ? 1 : 0);
    GetEffectsManager().blackout = false;
    GetWorldTime().dayNight = WorldTime::DAY;
    g.coneLights.objRemove(&l);
  }
  // Switched off, or off the player's floor: dark.
  ObjLightCone& l = light(Vec(5, 2, 8));
  l.update();
  l.setOn(false);
  EXPECT_EQ(l.drawPrepare(), 0u);
  // Switched on again first, so that the floor alone makes it dark in the last check.
  l.setOn(true);
  player->floor = 2;
  l.update();
  EXPECT_EQ(l.drawPrepare(), 0u);
}

TEST_F(UsableLights, ShadowLampsCutOffFakeSunFarther) {
  // With the player at z 0 and the lights at the same x, a row's z is nearly the distance. The
  // rows place the cutoff between 10 and 20 for an ordinary light and between 20 and 31 for a fake
  // sun.
  player->pos(Vec(5, 0, 0));
  const struct {
    Flt  z;
    Bool fakeSun, drawn;
  } rows[] = {{10, false, true}, {20, false, false}, {20, true, true}, {31, true, false}};
  for (const auto& r : rows) {
    Game::ObjParams p = LightTemplate(Vec(5, 2, r.z));
    if (r.fakeSun) MVTest::BoolParam(p, u"fakesun", true);
    ObjLightCone& l = light(p);
    l.update();
    FrameLights.clear();
    EXPECT_EQ(l.drawPrepare(), r.drawn ? 1u : 0u) << r.z << r.fakeSun;
    g.coneLights.objRemove(&l);
  }
}

TEST_F(UsableLights, LightningFlashThunderAndDarkGap) {
  EnvironmentPresets& env = GetEnvironmentPresets();
  env.weatherOn = true;
  env.weatherKind = 0;
  Game::ObjParams p = LightTemplate(Vec(5, 2, 8));
  MVTest::BoolParam(p, u"lightning", true);
  ObjLightCone& l = light(p);
  EXPECT_TRUE(l.lightningColor == Vec(1, 1, 1)) << "its colour before the scaling, for the flash";
  Tick(); // placing it made this frame's step 0
  // One tick of 0.02 s passes this moment, so the very next update starts the flash.
  l.nextEvent = Time.time() + 0.01f; // the next flash due now
  Tick(), l.update();
  EXPECT_TRUE(l.flashOn);
  EXPECT_TRUE(GetEffectsManager().elecOn) << "sparks at the flash's first frame";
  FrameLights.clear();
  EXPECT_EQ(l.drawPrepare(), 1u);
  ASSERT_EQ(FrameLights.elms(), 1);
  EXPECT_EQ(FrameLights[0].kind, LIGHT_DIR);
  EXPECT_GT(l.color().z, l.color().x) << "bluish";
  // Within a second the flash ends with its thunder and the next is 3 to 15 s away.
  const Flt flashStart = l.nextEvent;
  // Zero means that no end has been seen yet; the loop takes a changed nextEvent as the end,
  // because that is when the next flash is scheduled.
  Flt       flashEnd = 0;
  for (Int i = 0; i < 60 && !flashEnd; i++) {
    Tick();
    const Flt before = l.nextEvent;
    l.update();
    if (l.nextEvent != before) flashEnd = Time.time();
  }
  ASSERT_GT(flashEnd, 0);
  // One second plus a small allowance for the tick steps.
  EXPECT_LE(flashEnd - flashStart, 1.05f);
  EXPECT_GE(l.nextEvent - flashEnd, 3);
  EXPECT_LE(l.nextEvent - flashEnd, 15);
  Tick(), l.update();
  EXPECT_FALSE(l.flashOn);
  EXPECT_FALSE(l.color().any()) << "dark between flashes";
  EXPECT_EQ(l.drawPrepare(), 0u);
  // No rain, no flash.
  env.weatherKind = 1;
  while (Time.time() < l.nextEvent + 0.1f) Tick(200);
  // The flash is due again by the clock, so the dry weather alone holds it back.
  l.update();
  EXPECT_FALSE(l.flashOn);
}
} // namespace usable_lights_test
