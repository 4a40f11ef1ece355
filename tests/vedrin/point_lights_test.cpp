// The game's point lights and light triggers on the physics stand-in and
// the manual clock: the table over day and night, the switch and the
// cutscene; the draw distance, the range factor and the shadow fade; the
// lightning strike with its thunder and gap; the fire's flicker; the light
// trigger keeping the lights inside it under the debug lighting option; the
// saved parameter block.
#include <gtest/gtest.h>

#include <string>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "game/chr_fixtures.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/light_trigger.h"
#include "objects/obj_light_point.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "ui/debug_menu.h"

using namespace MV;

namespace point_lights_test {
using MVTest::BoolParam;
using MVTest::FltParam;
using MVTest::IntParam;
using MVTest::TextParam;

// Fixture for the light tests. Lights, triggers, the player, weather, clock and cutscene number
// live in globals that the objects read for themselves, so a test sets those globals, calls run()
// and then asks Lit() what the light contributes to FrameLights.
class PointLights : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();
  Player*      player = nullptr;
  // The display's shadow mode before the test, kept so that TearDown can put it back.
  SHADOW_MODE  shadowMode = SHADOW_NONE;

  void SetUp() override {
    ChrTest::SetUp();
    shadowMode = D.shadowMode();
    // Shadows must be on before a light prepares its drawing: one drawPrepare with them off clears
    // the light's shadow flag for good, as the end of the draw distance test shows.
    D.shadowMode(SHADOW_MAP);
    Game::World.setObjType(g.pointLights, LightTrigger::POINT_LIGHT_TYPE);
    Game::World.setObjType(g.players, LightTrigger::PLAYER_TYPE);
    player = &static_cast<Player&>(g.players.objNew());
    // A known floor is a condition for lightning: with floor 0 no strike starts.
    player->floor = 1;
    player->_setType(LightTrigger::PLAYER_TYPE);
    movePlayer(Vec(5, 0, 5));
    GetCameraControl().reset();
    Cam.setPosDir(Vec(5, 1.6f, 0), Vec(0, 0, 1)).set();
  }
  // The singletons outlive the test, so each setting a test may change goes back to its neutral
  // value here. Sparks are switched on by a strike itself, not by the test code, and need the same
  // care.
  void TearDown() override {
    EffectsManager& fx = GetEffectsManager();
    fx.elecOn = false;
    EnvironmentPresets& env = GetEnvironmentPresets();
    env.weatherOn = false;
    env.weatherKind = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    GetCutsceneDirector().number = 0;
    GetCameraControl().reset();
    GetDebugMenu().volumetricLights = false;
    GetDebugMenu().lightsRange = 1;
    D.shadowMode(shadowMode);
    FrameLights.clear();
    g.lightTriggers.clear();
    g.pointLights.clear();
    g.usableAnimated.clear();
    g.players.objClear();
    ChrTest::TearDown();
  }
  // The area is refreshed after the position is set, so that it belongs to the new place.
  void movePlayer(const Vec& at) {
    player->pos(at);
    player->updateArea();
  }
  // The scale becomes the light's range, so the default gives a range of 4, the number the shadow
  // fade and range factor checks are worked out from.
  static Game::ObjParams LightTemplate(const Vec& at, Flt scale = 4) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.scale(true, Vec(scale));
    return p;
  }
  // Tests hold these references while placing further lights, so they rely on the container not
  // moving its elements.
  ObjLightPoint& light(Game::ObjParams p) { return MVTest::PlaceObj(g.pointLights, p, LightTrigger::POINT_LIGHT_TYPE); }
  ObjLightPoint& light(const Vec& at, Flt scale = 4) { return light(LightTemplate(at, scale)); }
  // Frames of the clock with the lights' and the triggers' updates, long
  // enough for a range check.
  void run(Int frames = 30) {
    for (Int i = 0; i < frames; i++) {
      Tick();
      // Triggers go before lights because a trigger's "kept" mark lasts one frame and is used up
      // by the light's own update. In the reverse order the marks would still be set when run()
      // returns.
      for (Int t = 0; t < g.lightTriggers.elms(); t++) EXPECT_TRUE(g.lightTriggers[t].update());
      for (Int l = 0; l < g.pointLights.elms(); l++) EXPECT_TRUE(g.pointLights[l].update());
    }
  }
  // Whether the light's draw preparation added a point light.
  static bool Lit(ObjLightPoint& l) {
    // The list is emptied before and after, so the count is this light's alone and nothing leaks
    // into the next check. A light in the middle of a strike can't be asked this way: its
    // drawPrepare returns 1 and adds a directional light, which fails the expectation of 0.
    FrameLights.clear();
    EXPECT_EQ(l.drawPrepare(), 0u);
    const bool lit = FrameLights.elms() == 1 && FrameLights[0].kind == LIGHT_SQR;
    EXPECT_LE(FrameLights.elms(), 1);
    FrameLights.clear();
    return lit;
  }
};

TEST_F(PointLights, Parameters) {
  Game::ObjParams p = LightTemplate(Vec(5, 2, 8), 6);
  BoolParam(p, u"dayLight", true);
  MVTest::VecParam(p, u"color", Vec(0.5f, 0.25f, 1));
  // The value is false on purpose: the parameter's presence alone turns fire on, and "lightning"
  // further down works the same way.
  BoolParam(p, u"fire", false);
  IntParam(p, u"cutscene", 12);
  BoolParam(p, u"disableHide", true);
  BoolParam(p, u"cast_shadows", false);
  FltParam(p, u"drawDist", 40);
  TextParam(p, u"name", u"lamp01");
  TextParam(p, u"switch", u"sw01");
  ObjLightPoint& l = light(p);
  EXPECT_TRUE(l.dayLight && !l.nightLight);
  EXPECT_EQ(l.color(), Vec(0.5f, 0.25f, 1));
  EXPECT_TRUE(l.fire) << "by its presence";
  EXPECT_FALSE(l.lightning);
  EXPECT_TRUE(l.cutsceneLight && l.cutsceneNumber == 12);
  EXPECT_TRUE(l.noHiding && !l.castShadows());
  EXPECT_EQ(l.drawDist, 40);
  EXPECT_TRUE(l.name == "lamp01" && l.switchName == "sw01");
  EXPECT_FLOAT_EQ(l.range(), 6);
  EXPECT_FLOAT_EQ(l.baseRange, 6);
  EXPECT_EQ(l.basePos, Vec(5, 2, 8));
  // Creation only stores the switch's name; the search for the switch is left to a later update,
  // so a light may be made before its switch.
  EXPECT_TRUE(l.switchLookupPending);
  ObjLightPoint& plain = light(Vec(5, 2, 8));
  // Without a "drawDist" parameter the light falls back to 25.
  EXPECT_EQ(plain.drawDist, 25);
  EXPECT_TRUE(!plain.cutsceneLight && !plain.fire && !plain.noHiding && plain.castShadows());
  Game::ObjParams storm = LightTemplate(Vec(5, 2, 8));
  MVTest::VecParam(storm, u"color", Vec(0.2f, 0.2f, 0.3f));
  BoolParam(storm, u"lightning", false);
  ObjLightPoint& s = light(storm);
  EXPECT_TRUE(s.lightning && s.savedColor == Vec(0.2f, 0.2f, 0.3f)) << "the saved colour is the colour";
}

TEST_F(PointLights, DayNightSwitchAndCutsceneTable) {
  UsableAnimated& sw = g.usableAnimated.New();
  // One switch serves the whole table. The row that asks for it in capitals shows that names match
  // regardless of case.
  sw.name = "hallSwitch";
  const struct {
    const char* why;
    bool        dayLight, nightLight, night;
    const char16_t* switchName; // null: none
    bool        switchOn;
    Int         cutscene, running; // the light's (0 none) and the director's
    bool        lit;
  } rows[] = {
      {"plain by day", false, false, false, nullptr, true, 0, 0, true},
      {"plain at night", false, false, true, nullptr, true, 0, 0, true},
      {"day light by day", true, false, false, nullptr, true, 0, 0, true},
      {"day light at night", true, false, true, nullptr, true, 0, 0, false},
      {"night light by day", false, true, false, nullptr, true, 0, 0, false},
      {"night light at night", false, true, true, nullptr, true, 0, 0, true},
      {"switched on", false, false, false, u"HALLSWITCH", true, 0, 0, true},
      {"switched off", false, false, false, u"hallSwitch", false, 0, 0, false},
      {"a switch that is not there", false, false, false, u"other", false, 0, 0, true},
      {"its cutscene running", false, false, false, nullptr, true, 12, 12, true},
      {"no cutscene", false, false, false, nullptr, true, 12, 0, false},
      {"another cutscene", false, false, false, nullptr, true, 12, 3, false},
      {"a plain light in a cutscene", false, false, false, nullptr, true, 0, 3, true},
  };
  for (const auto& r : rows) {
    Game::ObjParams p = LightTemplate(Vec(5, 2, 8));
    if (r.dayLight) BoolParam(p, u"dayLight", true);
    if (r.nightLight) BoolParam(p, u"nightLight", true);
    if (r.switchName) TextParam(p, u"switch", r.switchName);
    if (r.cutscene) IntParam(p, u"cutscene", r.cutscene);
    BoolParam(p, u"cast_shadows", false);
    ObjLightPoint& l = light(p);
    // Set for every row, also those without a switch, so no row depends on what the previous one
    // left behind.
    sw.lightsLit = r.switchOn;
    GetWorldTime().dayNight = r.night ? WorldTime::NIGHT : WorldTime::DAY;
    GetCutsceneDirector().number = r.running;
    // Long enough for both the range check and the pending switch lookup; before them the light
    // would be dark whatever the row says.
    run();
    EXPECT_EQ(Lit(l), r.lit) << r.why;
    if (r.switchName) {
      // Only the name "other" starts with an o, so this expects the name kept when the switch was
      // found and cleared when it was not. With no name left the light counts as having no switch
      // and stays lit.
      EXPECT_EQ(l.switchName.is(), r.switchName[0] != u'o') << r.why << ": a missing switch's name is cleared";
    }
    // The light goes before the next row, so that later runs update just the light under test; the
    // reference is dead from here on.
    g.pointLights.objRemove(&l);
  }
}

TEST_F(PointLights, DrawDistanceRangeFactorAndShadowFade) {
  // Near only after a range check within the draw distance; "disableHide" at once.
  ObjLightPoint& far = light(Vec(5, 2, 35));
  Game::ObjParams p = LightTemplate(Vec(5, 2, 35));
  FltParam(p, u"drawDist", 40);
  // Casting shadows would put this light out beyond 17 whatever its draw distance. It stands 30
  // from the player and 35 from the camera, past the default 25 but within its own 40.
  BoolParam(p, u"cast_shadows", false);
  ObjLightPoint& reaching = light(p);
  Game::ObjParams q = LightTemplate(Vec(5, 2, 8));
  BoolParam(q, u"disableHide", true);
  ObjLightPoint& shown = light(q);
  ObjLightPoint& plain = light(Vec(5, 2, 8));
  EXPECT_TRUE(Lit(shown)) << "no hiding: lit before any check";
  EXPECT_FALSE(Lit(plain)) << "not near before the first check";
  run();
  EXPECT_TRUE(Lit(plain));
  EXPECT_FALSE(Lit(far)) << "beyond 25";
  EXPECT_TRUE(Lit(reaching)) << "within its 40";
  GetDebugMenu().lightsRange = 2;
  FrameLights.clear();
  // Called directly because Lit() empties the list before the range could be read. The light's
  // range of 4 times the factor 2 gives 8.
  plain.drawPrepare();
  ASSERT_EQ(FrameLights.elms(), 1);
  EXPECT_FLOAT_EQ(FrameLights[0].sqr.range, 8) << "the range times the debug menu's factor";
  FrameLights.clear();
  // The shadow fade by the distance from 2 below the light (half its range)
  // to the player: (1.1 × 4 − d) ÷ 4 within 0..1, nothing beyond 17.
  const struct {
    // The debug factor is still 2 here, yet the fade goes by the light's own range of 4. With the
    // player at z 5, d is 3 and (4.4 − 3) ÷ 4 = 0.35; at z 12, d is 4 and the result 0.1; at z 24
    // the result is negative and held at 0, with the light still lit. At z 25.5, d is 17.5: past
    // 17, though well inside the draw distance of 25.
    Vec  player;
    bool lit;
    Flt  fade;
  } rows[] = {{Vec(5, 0, 8), true, 1}, {Vec(5, 0, 5), true, 0.35f}, {Vec(5, 0, 12), true, 0.1f},
              {Vec(5, 0, 24), true, 0}, {Vec(5, 0, 25.5f), false, 0}};
  for (const auto& r : rows) {
    movePlayer(r.player);
    run();
    EXPECT_EQ(Lit(plain), r.lit) << r.player.z;
    if (r.lit) {
      EXPECT_NEAR(plain.shadowFade, r.fade, 1e-4f) << r.player.z;
    }
  }
  // With the camera detached, half the distance to the camera counts.
  movePlayer(Vec(5, 0, 8));
  // The player stands right below the light, which would give a fade of 1. The camera is 6 from
  // the same point, half of that is 3, and so 0.35 proves that the camera's distance was used.
  GetCameraControl().cinematic = true;
  GetCameraControl().viewCam.matrix.pos = Vec(5, 0, 14);
  run();
  EXPECT_TRUE(Lit(plain));
  EXPECT_NEAR(plain.shadowFade, 0.35f, 1e-4f);
  GetCameraControl().reset();
  // Shadows off in the settings: the light never casts them again.
  D.shadowMode(SHADOW_NONE);
  // This call does the work: preparing the light while shadows are off drops its shadow flag, and
  // turning them on again does not bring it back.
  EXPECT_TRUE(Lit(plain));
  D.shadowMode(SHADOW_MAP);
  EXPECT_FALSE(plain.castShadows());
}

TEST_F(PointLights, LightningStrikeThunderAndGapOnTheManualClock) {
  EnvironmentPresets& env = GetEnvironmentPresets();
  env.weatherOn = true;
  env.weatherKind = WEATHER_RAIN;
  Game::ObjParams p = LightTemplate(Vec(5, 2, 8));
  BoolParam(p, u"lightning", true);
  ObjLightPoint& l = light(p);
  Tick();
  // One tick has to be longer than 0.01 s for the single frame that follows to reach the strike.
  l.nextTime = Time.time() + 0.01f; // the next strike due now
  run(1);
  EXPECT_TRUE(l.strikeRunning);
  EXPECT_TRUE(GetEffectsManager().elecOn) << "sparks at the strike's first frame";
  FrameLights.clear();
  EXPECT_EQ(l.drawPrepare(), 1u);
  ASSERT_EQ(FrameLights.elms(), 1);
  EXPECT_EQ(FrameLights[0].kind, LIGHT_DIR) << "a flash, not a point light";
  EXPECT_GT(l.color().z, l.color().x) << "bluish";
  // Within a second the strike ends with its thunder; the next is 3 to 15 s away.
  const Flt start = l.nextTime;
  Flt       end = 0;
  for (Int i = 0; i < 60 && !end; i++) {
    // nextTime keeps the strike's own due time while it runs and is moved on only when it ends, so
    // a change in it marks the end.
    const Flt before = l.nextTime;
    run(1);
    if (l.nextTime != before) end = Time.time();
  }
  ASSERT_GT(end, 0);
  // One second for the strike, and a little more because the end is only noticed on a whole frame.
  EXPECT_LE(end - start, 1.05f);
  EXPECT_GE(l.nextTime - end, 3);
  EXPECT_LE(l.nextTime - end, 15);
  run(1);
  EXPECT_FALSE(l.strikeRunning);
  FrameLights.clear();
  EXPECT_EQ(l.drawPrepare(), 0u);
  EXPECT_EQ(FrameLights.elms(), 0) << "dark between strikes";
  // Snow, or the player's floor unknown: no strike when the time comes.
  const struct {
    Int  kind, floor;
  } rows[] = {{WEATHER_SNOW, 1}, {WEATHER_RAIN, 0}};
  // Each row breaks one condition and keeps the other: snow with a known floor, then rain with an
  // unknown one.
  for (const auto& r : rows) {
    env.weatherKind = r.kind;
    player->floor = r.floor;
    l.nextTime = Time.time() + 0.01f;
    run(5);
    EXPECT_FALSE(l.strikeRunning) << r.kind << " " << r.floor;
  }
}

TEST_F(PointLights, FireFlickersAroundItsPlace) {
  Game::ObjParams p = LightTemplate(Vec(5, 2, 8));
  BoolParam(p, u"fire", true);
  BoolParam(p, u"disableHide", true);
  ObjLightPoint& l = light(p);
  bool moved = false;
  for (Int i = 0; i < 200; i++) {
    run(1);
    const Vec at = l.pos();
    // The limits are around the original place. Offsets added to the current position instead of
    // the base would drift out of them over 200 frames.
    EXPECT_LE(Abs(at.x - 5), 0.3f + 1e-4f);
    EXPECT_LE(Abs(at.y - 2), 0.2f + 1e-4f);
    EXPECT_EQ(at.z, 8);
    EXPECT_GE(l.range(), 1 - 1e-4f);
    EXPECT_LE(l.range(), 6 + 1e-4f);
    moved = moved || at != Vec(5, 2, 8);
  }
  // The limits above would also hold for a light that never moves, so movement is checked
  // separately.
  EXPECT_TRUE(moved);
  EXPECT_TRUE(Lit(l));
}

TEST_F(PointLights, TriggerKeepsTheLightsInsideItUnderTheDebugOption) {
  Game::ObjParams tp = MVTest::ObjTemplate(Vec(5, 0, 5));
  tp.scale(true, Vec(6, 6, 6));
  LightTrigger& trigger = MVTest::PlaceObj(g.lightTriggers, tp, 0);
  // The scale is the full size of a box centred on the trigger: 6 gives 3 each way, so x runs from
  // 5 − 3 = 2 to 5 + 3 = 8. The light at z 7 is inside, the one at z 10 is not.
  EXPECT_EQ(trigger.box.min, Vec(2, -3, 2));
  EXPECT_EQ(trigger.box.max, Vec(8, 3, 8));
  ObjLightPoint& inside = light(Vec(5, 2, 7));
  ObjLightPoint& outside = light(Vec(5, 2, 10));
  Game::ObjParams sp = LightTemplate(Vec(5, 2, 12));
  BoolParam(sp, u"lightning", true);
  ObjLightPoint& storm = light(sp);
  const struct {
    const char* why;
    bool        option;
    Vec         player;
    bool        insideLit, outsideLit;
  } rows[] = {
      {"option off", false, Vec(5, 0, 5), true, true},
      {"option on, the player in the box", true, Vec(5, 0, 5), true, false},
      {"option on, the player out of it", true, Vec(5, 0, 9), false, false},
      {"option off again", false, Vec(5, 0, 9), true, true},
  };
  // The same lights go through the rows in order, so the last row also shows that lights put out
  // by the option come back.
  for (const auto& r : rows) {
    GetDebugMenu().volumetricLights = r.option;
    movePlayer(r.player);
    run();
    EXPECT_EQ(Lit(inside), r.insideLit) << r.why;
    EXPECT_EQ(Lit(outside), r.outsideLit) << r.why;
    EXPECT_FALSE(inside.kept || outside.kept) << "kept lasts one frame";
  }
  GetDebugMenu().volumetricLights = true;
  movePlayer(Vec(5, 0, 9));
  run();
  // Checks near and not Lit(), because a lightning light adds nothing to the frame between
  // strikes.
  EXPECT_TRUE(storm.near) << "a lightning light is not put out";
}

TEST_F(PointLights, TheParameterBlockIsSavedAndReplayedCutShortItFails) {
  Game::ObjParams p = LightTemplate(Vec(5, 2, 8), 3);
  BoolParam(p, u"nightLight", true);
  TextParam(p, u"name", u"porch");
  ObjLightPoint& l = light(p);
  run();
  const std::string saved = MVTest::SavedState(l);
  // Made without a template, so whatever it holds after loading came from the saved bytes.
  ObjLightPoint&    back = g.pointLights.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_TRUE(back.nightLight && back.name == "porch");
  EXPECT_FLOAT_EQ(back.range(), 3);
  EXPECT_EQ(back.pos(), Vec(5, 2, 8));
  EXPECT_TRUE(back.switchLookupPending && !back.near) << "replayed: the states start afresh";
  // Nothing at all, a cut within the first few bytes, half, and one byte short. Each try loads
  // into a new light, so a partial load can't affect the next.
  for (const size_t keep : {size_t(0), size_t(3), saved.size() / 2, saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.pointLights.New(), saved.substr(0, keep))) << keep;
}
} // namespace point_lights_test
