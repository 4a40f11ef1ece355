// The camera controller on the input, display and physics stand-ins, on
// frames of exactly 1/64 s: the follow mode's wheel zoom, pitch clamps, aim
// zoom and collision ball; the peek and fixed views; the shots from markers
// (drift on real time, the end's cross-fade, the lookup rules, refusals
// while spotted); the bone view; the camera moves; the marker object's
// creation and saved record.
#include <gtest/gtest.h>

#include <cmath>

#include "application/input_devices.h"
#include "application/input_fixture.h"
#include "application/kb_codes.h"
#include "application/mouse.h"
#include "base/enum.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/param.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "math/shape.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"
#include "platform/physx/harness.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "testing/temp_dir.h"
#include "ui/inventory.h"

using namespace MV;

namespace camera_control_test {
namespace PW = ::Platform::Win32;
// The key behind the player's drop binding, which the camera code treats as cancel. The tests
// press KB_G to trigger it.
const InputButton CANCEL(INPUT_KEYBOARD, KB_G);
// The point that the follow camera orbits. The distances in the collision test are measured from
// here.
const Vec         FACE(0, 1.6f, 0);

// Puts the shared camera controller into a known state before each test, with one player standing
// at the origin. Tests feed input, run whole frames with Run(), and read the controller's fields,
// the view camera and the renderer's requested fades. The controller, the director, the inventory
// and the effects are global, so values that outlast a test are put back by hand.
class CameraTest : public MVTest::InputFixture {
 protected:
  Player*        player = nullptr;
  CameraControl& cc = GetCameraControl();
  // The reveal's parallel world raises the display's exposure for 0.5 s of
  // drawn frames, and these tests draw none: it goes back at the end.
  Flt savedExposure = 0;

  void SetUp() override {
    InputFixture::SetUp();
    savedExposure = D.hdrExposure();
    // Built before the display: their device data would outlive it.
    GetSkillManager();
    Start(APP_WORK_IN_BACKGROUND, true);
    Platform::PhysX::Harness::Reset();
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
    // Smoothing is switched off so that each frame's time is the exact clock step. The frame
    // counts in these tests allow no drift.
    Time.smooth(SV_NONE);
    Time.speed(1);
    player = &static_cast<Player&>(GetGameGlobals().players.objNew());
    // The capsule encloses FACE at 1.6, so the collision ball starts inside the player's own body.
    // The collision test needs exactly that case.
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->keyDrop = &CANCEL;
    // A shown cursor stops every camera mode, so it must be hidden for the tests to see any
    // movement.
    Ms.hide();
    cc.reset();
    cc.shake = CameraShake(); // the reset leaves a shake running (the level-up view's lasts seconds)
    cc.followCam = Camera();
    cc.followCam.yaw = PI;
    cc.viewCam = Camera();
    cc.facePoint.pos = FACE;
    cc.aimZoom = false;
    cc.invertMouse = 0; // the settings' "not inverted": the reset keeps settings as they are
    GetInventory().reset();
    // At 1 no cut is running. A smaller value, such as the 0.4 of the cut test, makes followBone()
    // hold the view.
    GetCutsceneDirector().cutTime = 1;
    GetCutsceneDirector().fadeCut = false;
    // One frame passes before the test begins, so that the clock already has a frame time when the
    // first update runs.
    Step();
  }
  void TearDown() override {
    GameGlobals& g = GetGameGlobals();
    g.objUnderCursor.clear();
    g.cutsceneCams.objClear();
    // The player's body lives in the physics world, so the players go before Physics is deleted.
    g.players.objClear();
    cc.reset();
    cc.shake = CameraShake();
    cc.aimZoom = false;
    GetEffectsManager().onsetTime = 0;
    D.hdrExposure(savedExposure);
    Time.speed(1);
    Physics.del();
    Platform::PhysX::Harness::Reset();
    InputFixture::TearDown();
  }
  // One frame of exactly 1/64 s of real time, the devices read.
  static void Step(int frames = 1) {
    // The order matters. The last frame's input is cleared first, then the clock moves, the
    // messages are pumped and time is updated, and the devices are read last. The 15625000 ns are
    // 1/64 s, which a binary float holds exactly, so sums such as 33/64 carry no rounding error.
    for (int i = 0; i < frames; i++) {
      InputDevices::clear();
      Platform::ClockAdvance(15625000);
      Pump();
      Time.update();
      InputDevices::update();
    }
  }
  // Frames of the camera's update.
  void Run(int frames) {
    // Each frame passes time before it updates the camera, so after Run(n) the controller has seen
    // n full frame times.
    for (int i = 0; i < frames; i++) {
      Step();
      cc.update();
    }
  }
  // Makes a marker directly in the game's container, without the parameters an authored one is
  // created from. TearDown empties the container. A later marker counts before an earlier one of
  // the same name.
  static CamCutscene& Marker(const char* name, const Vec& pos, Int moveDir = 0) {
    CamCutscene& m = static_cast<CamCutscene&>(GetGameGlobals().cutsceneCams.objNew());
    m.name = name;
    m.matrix(Matrix(pos));
    m.moveDir = moveDir;
    return m;
  }
  static void ClearFade() { Renderer.clearFade(); }
};

// --- follow mode ---

TEST_F(CameraTest, TheWheelScalesTheDistanceTwiceAFrameWithinHalfToFourAndAHalf) {
  struct Case {
    Flt dist;
    int wheel; // DirectInput's wheel axis: one step
    Flt expected;
  } cases[] = {
      {2, 120, 2 * 0.8f * 0.8f},    // a step forward: f = 1 / 1.25, applied twice
      {2, -120, 2 * 1.25f * 1.25f}, // a step back: f = 1.25
      {4, -120, 4.5f},              // 5 held at 4.5, then 5.625 held again
      {3.8f, -120, 4.5f},
      {0.6f, 120, 0.5f},            // 0.384 raised to the near limit
      {2, 0, 2},
      {0.2f, 0, 0.5f},              // a distance outside is brought back without a step
  };
  for (const Case& c : cases) {
    // The distance is written afresh for each case, so a case does not depend on the one before
    // it. A wheel of 0 sends no event at all, which tests the limits alone.
    cc.followCam.dist = c.dist;
    if (c.wheel) PW::Harness::DiMouseWheel(c.wheel);
    Step();
    cc.update();
    EXPECT_NEAR(cc.followCam.dist, c.expected, 1e-5f) << c.dist << " by " << c.wheel;
  }
}

TEST_F(CameraTest, PitchIsClampedInTheFollowAndPeekViewsAndYawInThePeekView) {
  // The moves are far larger than the whole range, so the result is the limit itself whatever the
  // mouse speed is.
  for (int dy : {-100000, 100000}) {
    PW::Harness::DiMouseMove(0, dy);
    Run(2);
    // The follow view's limits are not symmetric: 1 radian one way and a quarter turn, PI / 2, the
    // other.
    EXPECT_FLOAT_EQ(cc.followCam.pitch, dy < 0 ? 1.0f : -1.5707964f) << dy;
  }
  EXPECT_EQ(cc.invertMouse, -1) << "a stored 0 reads as -1";
  Marker("window", Vec(3, 2, 1));
  cc.setMarkerCamera(u"window", true);
  ASSERT_TRUE(cc.peekView);
  for (int d : {-100000, 100000}) {
    PW::Harness::DiMouseMove(d, d);
    Run(2);
    // The peek view has its own narrower limits: 0.4 PI for yaw and 0.3 PI for pitch, the same on
    // both sides. That is why the absolute value is compared.
    EXPECT_NEAR(std::abs(cc.followCam.yaw), 1.2566371f, 1e-6f) << d;
    EXPECT_NEAR(std::abs(cc.followCam.pitch), 0.9424778f, 1e-6f) << d;
    EXPECT_LT(Dist(cc.viewCam.matrix.pos, Vec(3, 2, 1)), 1e-5f) << "seen from the marker";
  }
  EXPECT_FLOAT_EQ(D.dofPower(), 1);
  EXPECT_FLOAT_EQ(D.dofRange(), 5.5f);
  EXPECT_FLOAT_EQ(D.dofZ(), 6);
}

TEST_F(CameraTest, TheAimZoomGoesInAtTenAndBackAtFivePerSecond) {
  cc.followCam.dist = 2;
  cc.aimZoom = true;
  Run(1);
  EXPECT_FLOAT_EQ(cc.savedZoom, 1.9f);
  // Ten units a second over 1/64 s is 0.15625 for each frame.
  EXPECT_FLOAT_EQ(cc.followCam.dist, 2 - 10.0f / 64);
  // After 12 frames 120/64 = 1.875 has been taken from 2, which leaves 0.125. The 13th frame would
  // go below zero and is held at 0, and that sets zoomedIn.
  Run(11);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 2 - 120.0f / 64);
  EXPECT_FALSE(cc.zoomedIn);
  Run(1);
  EXPECT_EQ(cc.followCam.dist, 0) << "not below the head";
  EXPECT_TRUE(cc.zoomedIn);
  EXPECT_FLOAT_EQ(cc.savedZoom, 1.9f) << "remembered once";
  cc.aimZoom = false;
  // The way back takes 5/64 a frame, so 12 frames reach 60/64, still short of 1. The 13th gives
  // 65/64, where zoomedIn and savedZoom are cleared and the normal zoom takes over.
  Run(12);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 60.0f / 64);
  EXPECT_TRUE(cc.zoomedIn);
  Run(1);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 65.0f / 64);
  EXPECT_FALSE(cc.zoomedIn);
  EXPECT_EQ(cc.savedZoom, 0);
  // The wheel has the distance again.
  PW::Harness::DiMouseWheel(-120);
  Run(1);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 65.0f / 64 * 1.25f * 1.25f);
}

TEST_F(CameraTest, WhileTelekinesisAimsTheMouseTurnsOnlyOnceZoomedIn) {
  // The items are local objects that the skill manager will point to, so the target is cleared
  // after the loop, before they go out of scope.
  ItemObject heavy, light;
  heavy.weight = 4;
  light.weight = 2;
  struct Case {
    const char* what;
    Bool        hold, zoomed, cancel;
    ItemObject* target;
    Bool        yaw, pitch; // follow the mouse
  } cases[] = {
      {"not yet zoomed in", false, false, false, &light, false, false},
      {"zoomed in", false, true, false, &light, true, true},
      {"holding the yaw", true, true, false, &light, false, true},
      {"straining at a heavy item", false, true, false, &heavy, false, true},
      {"the cancel binding held", false, true, true, &light, true, false},
  };
  SkillManager& sk = GetSkillManager();
  // Power 1 is telekinesis here. The last part of the test sets it to 0 to show that the
  // restrictions depend on it.
  player->power = 1;
  for (const Case& c : cases) {
    cc.followCam.yaw = 3;
    cc.followCam.pitch = 0;
    cc.aimZoom = true;
    cc.aimHold = c.hold;
    cc.zoomedIn = c.zoomed;
    // The distance is set to match the zoom flag, since the update derives that flag from the
    // distance and could otherwise change it within the frame.
    cc.followCam.dist = c.zoomed ? 0 : 2;
    sk.target.set(c.target);
    if (c.cancel) Key(KB_G, true);
    PW::Harness::DiMouseMove(-30, -30);
    Run(1);
    if (c.cancel) Key(KB_G, false);
    EXPECT_EQ(cc.followCam.yaw != 3, c.yaw) << c.what;
    EXPECT_EQ(cc.followCam.pitch != 0, c.pitch) << c.what;
    // One more frame lets the controller read the released key, so the cancel case does not carry
    // over into what follows.
    Run(1);
  }
  sk.target.clear();
  // Without the telekinesis power the mouse turns as ever.
  player->power = 0;
  cc.zoomedIn = false;
  cc.followCam.yaw = 3;
  PW::Harness::DiMouseMove(-30, 0);
  Run(1);
  EXPECT_NE(cc.followCam.yaw, 3);
}

TEST_F(CameraTest, TheOpenInventoryStopsTheFollowModeButTheCameraIsStillSet) {
  cc.followCam.dist = 2;
  Run(1);
  const Vec shown = cc.viewCam.matrix.pos;
  GetInventory().open = true;
  PW::Harness::DiMouseWheel(120);
  PW::Harness::DiMouseMove(200, 200);
  // The current camera is moved away on purpose. Finding it back at the old place proves that
  // update() sets it even though the follow mode was skipped.
  Cam.setPosDir(Vec(9, 9, 9)).set();
  Run(1);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 2);
  EXPECT_EQ(cc.viewCam.matrix.pos, shown);
  EXPECT_LT(Dist(Cam.matrix.pos, shown), 1e-5f) << "step 5 still makes the view camera current";
  // The inventory is shared, so it is closed again for the code that runs after this test.
  GetInventory().open = false;
}

TEST_F(CameraTest, TheCollisionBallStopsTheCameraAtAWallButNotAtThePlayersOwnBody) {
  cc.followCam.dist = 3;
  Run(1);
  const Vec free = cc.viewCam.matrix.pos;
  EXPECT_NEAR(Dist(free, FACE), 3, 1e-4f) << "the ball starts inside the player's capsule and passes it";
  const Vec dir = (free - FACE) / 3;
  // The view runs along the z axis, but its sign is taken from the result. The wall is then placed
  // on whichever side the camera is.
  ASSERT_NEAR(std::abs(dir.z), 1, 1e-5f);
  // A wall across the way at 1 to 1.2 from the face.
  const Flt s = dir.z > 0 ? 1.0f : -1.0f;
  Actor     wall;
  // Min and Max keep the box's corners in order for both signs. For s = -1 the wall runs from -1.2
  // to -1.
  wall.create(Box(Vec(-2, 0, Min(s * 1.0f, s * 1.2f)), Vec(2, 3, Max(s * 1.0f, s * 1.2f))), 0, null, false);
  Run(1);
  // The wall's near face is at 1 and the centre stops at 0.9, one ball radius of 0.1 before it.
  EXPECT_NEAR(Dist(cc.viewCam.matrix.pos, FACE), 0.9f, 0.01f) << "the ball's centre at its contact";
  EXPECT_LT(Dist(cc.viewCam.matrix.z, cc.followCam.matrix.z), 1e-5f) << "still looking along the orbit";
  wall.del();
  Run(1);
  EXPECT_LT(Dist(cc.viewCam.matrix.pos, free), 1e-4f);
}

TEST_F(CameraTest, TheFixedViewShowsTheMarkerUntilTheCancelBindingIsPushed) {
  Marker("hall", Vec(1, 2, 3));
  // This call loads the marker's matrix but also turns the peek view on. The next two lines swap
  // the flags by hand so that the fixed view uses the loaded matrix.
  cc.setMarkerCamera(u"hall");
  cc.peekView = false;
  cc.fixedView = true;
  Run(1);
  EXPECT_LT(Dist(cc.viewCam.matrix.pos, Vec(1, 2, 3)), 1e-5f);
  ItemObject it;
  // Something has to be under the cursor for the test to see that leaving the view clears it.
  GetGameGlobals().objUnderCursor.set(&it);
  Key(KB_G, true);
  Run(1);
  Key(KB_G, false);
  EXPECT_FALSE(cc.fixedView);
  EXPECT_EQ(GetGameGlobals().objUnderCursor.get(), nullptr);
}

TEST_F(CameraTest, ThePeekViewEndsOnTheBusyFlagOrTheCancelBindingUnlessItStays) {
  struct Case {
    const char* what;
    Bool        stay, busy, cancel, ends;
  } cases[] = {
      {"cancel", false, false, true, true},
      {"cancel, staying", true, false, true, false},
      {"busy, staying", true, true, false, true},
      {"nothing", false, false, false, false},
  };
  for (const Case& c : cases) {
    // No marker of this name exists, yet the view must come on, since its state does not depend on
    // the search.
    cc.setMarkerCamera(u"no such marker", c.stay);
    ASSERT_TRUE(cc.peekView) << "on without a marker";
    // The player is frozen by hand, because ending the view must release him and staying in it
    // must not.
    player->frozen = true;
    cc.cinematic = c.busy;
    if (c.cancel) Key(KB_G, true);
    Run(1);
    if (c.cancel) Key(KB_G, false);
    // The key is up in this frame, so the press of a later case counts as a new push.
    Step();
    EXPECT_EQ(cc.peekView, !c.ends) << c.what;
    EXPECT_EQ(player->frozen, !c.ends) << c.what;
    cc.peekView = cc.cinematic = false;
  }
}

// --- shots ---

TEST_F(CameraTest, AShotDriftsAlongItsMarkersAxisOnRealTimeAlsoInSlowMotion) {
  const Vec at(5, 2, 5);
  struct Case {
    Int markerDir, moveDir;
    Vec drift; // of the identity matrix
  } cases[] = {
      {0, 0, Vec(0, 0, 1)}, {0, 1, Vec(-1, 0, 0)}, {0, 2, Vec(1, 0, 0)}, {0, 3, Vec(0, 0, -1)},
      {1, 4, Vec(-1, 0, 0)}, // 4 takes the marker's own
      {3, 4, Vec(0, 0, -1)},
  };
  CamCutscene& m = Marker("yard", at);
  // At a quarter of the speed the same 64 frames must give the same drift. On game time it would
  // be 0.0125 instead of 0.05.
  for (Flt speed : {1.0f, 0.25f}) {
    Time.speed(speed);
    for (const Case& c : cases) {
      m.moveDir = c.markerDir;
      // The duration is long enough that the shot cannot end inside the second measured. The name
      // differs in case from the marker's, which the search ignores.
      cc.cutToMarker(1000, u"YARD", false, c.moveDir);
      ASSERT_EQ(cc.mode, 7);
      Run(64); // one second of real time
      EXPECT_LT(Dist(cc.viewCam.matrix.pos, at + c.drift * 0.05f), 1e-4f) << speed << " " << c.moveDir;
    }
  }
  // 5 or more keeps the last drift.
  cc.cutToMarker(1000, u"yard", false, 5);
  // The last case drifted backward, and a direction out of range leaves that vector in place.
  EXPECT_LT(Dist(cc.drift, Vec(0, 0, -1)), 1e-6f);
}

TEST_F(CameraTest, AShotEndsAfterItsDurationWithAOneSecondCrossFade) {
  Marker("room", Vec(0, 2, 0));
  cc.cutToMarker(0.5f, u"room", true, 0);
  EXPECT_TRUE(cc.cinematic);
  EXPECT_TRUE(cc.fadeAtShotEnd);
  EXPECT_TRUE(Renderer.fadeRequested);
  EXPECT_FLOAT_EQ(Renderer.fadeDuration, 0.5f) << "the cut's own half-second fade";
  // The cut's own fade is cleared, so that a fade seen later can only be the one requested at the
  // shot's end.
  ClearFade();
  // The end test looks at the time elapsed before the current frame. After 33 frames 33/64 is past
  // the limit for the first time, and the 34th frame acts on it.
  Run(33); // elapsed reaches 33/64 > 0.5
  EXPECT_EQ(cc.mode, 7);
  EXPECT_FALSE(Renderer.fadeRequested);
  Run(1);
  EXPECT_EQ(cc.mode, 1);
  EXPECT_FALSE(cc.cinematic);
  EXPECT_FALSE(cc.fadeAtShotEnd);
  EXPECT_TRUE(Renderer.fadeRequested);
  EXPECT_FLOAT_EQ(Renderer.fadeDuration, 1);
  EXPECT_EQ(cc.elapsed, 0);
}

TEST_F(CameraTest, EveryShotEntryIsRefusedWhileThePlayerIsSpotted) {
  Marker("room", Vec(0, 2, 0));
  // Lambdas without captures convert to plain function pointers, so the four entries can share one
  // table in spite of their different arguments.
  const struct {
    const char* what;
    void (*enter)(CameraControl&);
  } entries[] = {
      {"setFixedView", [](CameraControl& c) { c.setFixedView(Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 1, 1), 2, Vec(0, 0, 0)); }},
      {"useCutsceneCamera", [](CameraControl& c) { c.useCutsceneCamera(2, u"room", nullptr, false); }},
      {"cutToMarker", [](CameraControl& c) { c.cutToMarker(2, u"room", true, 0); }},
      {"lookAtClose", [](CameraControl& c) { c.lookAtClose(Vec(0, 0, 1), Vec(1, 1, 1)); }},
  };
  // The same calls run with and without the flag. The second pass shows that the refusals come
  // from being spotted and not from bad arguments.
  for (Bool spotted : {true, false}) {
    for (const auto& e : entries) {
      cc.reset();
      ClearFade();
      player->powerInterrupted = spotted;
      const Vec before = cc.viewCam.matrix.pos;
      e.enter(cc);
      EXPECT_EQ(cc.cinematic, !spotted) << e.what;
      // The first letter picks the expected mode: the entry starting with 'l' leads to mode 12,
      // the other three to mode 7.
      EXPECT_EQ(cc.mode, spotted ? 1 : e.what[0] == 'l' ? 12 : 7) << e.what;
      if (spotted) {
        EXPECT_EQ(cc.viewCam.matrix.pos, before) << e.what;
        EXPECT_FALSE(Renderer.fadeRequested) << e.what;
        EXPECT_FALSE(cc.fadeAtShotEnd) << e.what;
      }
    }
  }
}

TEST_F(CameraTest, MarkersAreFoundLastFirstIgnoringCaseAndAnUnknownNameReusesTheLast) {
  // None ever found: nothing happens.
  cc.cutToMarker(2, u"roomCam", false, 0);
  EXPECT_EQ(cc.mode, 1);
  EXPECT_FALSE(cc.cinematic);
  EXPECT_FALSE(cc.markerFound);
  // The two names differ only in case and the positions tell them apart, so the checks show both
  // rules at once: case is ignored and the later marker wins.
  Marker("roomCam", Vec(1, 0, 0));
  Marker("ROOMCAM", Vec(2, 0, 0));
  Marker("other", Vec(3, 0, 0));
  EXPECT_EQ(CameraControl::FindMarker(u"roomcam")->pos(), Vec(2, 0, 0)) << "the later one";
  EXPECT_EQ(CameraControl::FindMarker(u"nothing"), nullptr);
  cc.cutToMarker(2, u"roomcam", false, 0);
  EXPECT_EQ(cc.viewCam.matrix.pos, Vec(2, 0, 0));
  // Back to mode 1 first, so that the mode 7 below must come from the new call.
  cc.setNormalMode();
  cc.cutToMarker(2, u"gone", false, 0);
  EXPECT_EQ(cc.mode, 7) << "the last marker again";
  EXPECT_EQ(cc.viewCam.matrix.pos, Vec(2, 0, 0));
  // The marker shot keeps the last matrix for an unknown name, drifting forward.
  cc.setNormalMode();
  // An unlikely value, so that the forward drift below is known to be written by the call and not
  // left over.
  cc.drift = Vec(1, 1, 1);
  cc.useCutsceneCamera(2, u"gone", nullptr, false);
  EXPECT_EQ(cc.mode, 7);
  EXPECT_EQ(cc.shotPos, Vec(2, 0, 0));
  EXPECT_EQ(cc.drift, Vec(0, 0, 1));
  EXPECT_TRUE(cc.lookAtBone);
  // The peek view takes the later one too.
  cc.setMarkerCamera(u"Roomcam");
  EXPECT_EQ(cc.markerMatrix.pos, Vec(2, 0, 0));
}

TEST_F(CameraTest, AFixedShotFocusesOnItsPointAndDriftsAlongItsDirection) {
  // The inventory is opened so that the shot has something to close.
  GetInventory().open = true;
  cc.setFixedView(Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 1, 1), 2, Vec(1, 1, 4));
  EXPECT_FALSE(GetInventory().open);
  EXPECT_FLOAT_EQ(D.dofRange(), 4) << "3 to the focus point, plus 1";
  EXPECT_EQ(cc.drift, Vec(0, 0, 1));
  // A focus point at the origin counts as none given, and the range goes to 100 instead of
  // following a distance.
  cc.setFixedView(Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 1, 1), 2, Vec(0, 0, 0));
  EXPECT_FLOAT_EQ(D.dofRange(), 100);
  // One second at 0.05 a second takes z from 1 to 1.05.
  Run(64);
  EXPECT_LT(Dist(cc.viewCam.matrix.pos, Vec(1, 1, 1.05f)), 1e-4f);
}

// --- the bone view ---

class BoneTest : public CameraTest {
 protected:
  Skeleton  rig;
  CSkeleton skel;
  void SetUp() override {
    CameraTest::SetUp();
    // A single bone is enough, as the view needs just its centre and its speed.
    MVTest::MakeRig(rig, {{"Cam", Vec(0, 0, 0), Vec(0, 1, 0), -1, true}});
    skel.create(&rig, 1, Matrix(Vec(0, 0, 0)));
  }
  // The bone at pos this frame.
  const CSkelBone* Bone(const Vec& pos) {
    // Moves the whole skeleton and lets it work out the velocity from the last position and the
    // frame time. Call Step() before each use, or the speed will not match the distance moved. The
    // returned pointer goes into skel, which the fixture owns.
    skel.clear().updateMatrix(Matrix(pos)).updateVelocities(false);
    return skel.findBone("Cam");
  }
};

TEST_F(BoneTest, AJumpingBoneKeepsTheLastPictureUntilItSlowsBelowThree) {
  Vec pos(0, 1, 0);
  Step();
  cc.followBone(Bone(pos));
  Step();
  // The second call at the same place gives the bone a speed of zero, so the view starts out
  // settled before the jumps.
  cc.followBone(Bone(pos));
  EXPECT_EQ(cc.mode, 8);
  EXPECT_TRUE(cc.cinematic);
  const Vec shown = Cam.matrix.pos;
  EXPECT_LT(Dist(shown, skel.findBone("Cam")->center()), 1e-5f);
  // 1 a frame: 64 a second, a jump.
  for (int i = 0; i < 3; i++) {
    pos.x += 1;
    Step();
    cc.followBone(Bone(pos));
    EXPECT_TRUE(cc.boneJump);
    EXPECT_EQ(Cam.matrix.pos, shown) << "the picture holds";
  }
  // 0.1 a frame (6.4 a second): still between the two speeds.
  pos.x += 0.1f;
  Step();
  cc.followBone(Bone(pos));
  // At 6.4 a second the bone is slow for a jump but still above 3, so the hold goes on. The flag
  // ends at a lower speed than the one that sets it, which keeps the picture from flickering
  // between the two.
  EXPECT_TRUE(cc.boneJump);
  // 0.01 a frame (0.64 a second): it shows again.
  pos.x += 0.01f;
  Step();
  cc.followBone(Bone(pos));
  EXPECT_FALSE(cc.boneJump);
  EXPECT_LT(Dist(Cam.matrix.pos, skel.findBone("Cam")->center()), 1e-5f);
}

TEST_F(BoneTest, DuringACutTheViewHoldsAndAFadedCutPulsesTheCrossFade) {
  CutsceneDirector& cut = GetCutsceneDirector();
  // Set so that the test can see it survive the cut; a normal call to followBone() clears it.
  cc.peekView = true;
  for (Bool faded : {false, true}) {
    cut.cutTime = 0.4f;
    cut.fadeCut = faded;
    ClearFade();
    Step();
    // The bone is far from the camera, so a view that followed it during the cut would be easy to
    // notice.
    cc.followBone(Bone(Vec(9, 9, 9)));
    EXPECT_EQ(cc.mode, 1) << "the view is not touched";
    EXPECT_TRUE(cc.peekView);
    EXPECT_EQ(Renderer.fadeRequested, faded);
    if (faded) {
      EXPECT_FLOAT_EQ(Renderer.fadeDuration, 0.2f);
    }
  }
  cut.cutTime = 1;
  cut.fadeCut = false;
  Step();
  cc.followBone(Bone(Vec(9, 9, 9)));
  EXPECT_EQ(cc.mode, 8);
  EXPECT_FALSE(cc.peekView);
  // The update leaves mode 8's camera alone.
  const Vec shown = Cam.matrix.pos;
  // The view camera is moved elsewhere. If update() made it current in mode 8, the picture would
  // jump to the origin.
  cc.viewCam.matrix.pos = Vec(0, 0, 0);
  Step();
  cc.update();
  EXPECT_EQ(Cam.matrix.pos, shown);
}

TEST_F(BoneTest, AMarkerShotKeepsItsBoneInViewAndASmoothOneTurnsTowardIt) {
  Marker("porch", Vec(0, 2, -5));
  const CSkelBone* bone = Bone(Vec(3, 1, 0));
  cc.useCutsceneCamera(10, u"porch", bone, false);
  Run(1);
  // Dividing by the distance gives a unit vector, which can be compared directly with the camera's
  // forward axis.
  const Vec toBone = (bone->center() - cc.viewCam.matrix.pos) / Dist(bone->center(), cc.viewCam.matrix.pos);
  EXPECT_LT(Dist(cc.viewCam.matrix.z, toBone), 1e-5f);
  // Smooth: from where the camera is, the look point closing in on the bone.
  cc.setNormalMode();
  cc.viewCam.setPosDir(Vec(0, 2, 0), Vec(0, 0, 1));
  // In smooth mode the shot takes its position from the view camera, not from the marker, which
  // stands at z = -5.
  cc.useCutsceneCamera(10, u"porch", bone, true);
  EXPECT_EQ(cc.shotPos, Vec(0, 2, 0)) << "the shot stays put";
  Flt last = Dist(cc.lookPoint, bone->center());
  for (int i = 0; i < 3; i++) {
    Run(1);
    const Flt d = Dist(cc.lookPoint, bone->center());
    // Only the approach is checked, frame by frame, not its rate, so the turning speed can change
    // without breaking the test.
    EXPECT_LT(d, last) << i;
    last = d;
  }
  EXPECT_EQ(cc.drift, Vec(0, 0, 0));
}

// --- camera moves ---

TEST_F(CameraTest, TheTimedMovesEndByThemselvesAndTheCloseLookOnTheCancelBinding) {
  struct Case {
    const char* what;
    Int         mode;
    Flt         seconds;
  } cases[] = {{"spotted", 10, 3}, {"look at target", 11, 2}, {"level-up", 5, 1}, {"close look", 12, 3}};
  for (const Case& c : cases) {
    cc.reset();
    // The first case leaves the player spotted. With the flag still set, the later entry that
    // refuses spotted players would not start.
    player->powerInterrupted = false;
    cc.viewCam.setPosDir(Vec(0, 2, -4));
    const Vec target(0, 1, 5), offset(0, 0, -2);
    switch (c.mode) {
      case 10: cc.showSpotted(offset, target); break;
      case 11: cc.lookAtTarget(offset, target, c.seconds); break;
      case 5: cc.levelUpView(offset, target, c.seconds); break;
      default: cc.lookAtClose(Vec(0, 0, 1), target); break;
    }
    EXPECT_EQ(cc.mode, c.mode) << c.what;
    EXPECT_TRUE(cc.cinematic) << c.what;
    // Three of the moves end at the target plus the offset. The close look takes a direction
    // instead and stops 0.3 before the target along it.
    EXPECT_EQ(cc.moveDest, c.mode == 12 ? target - Vec(0, 0, 0.3f) : target + offset) << c.what;
    EXPECT_EQ(cc.movePos, Vec(0, 2, -4)) << c.what;
    // Ends once elapsed exceeds the duration: the frame after it reached it.
    const int frames = int(c.seconds * 64) + 1;
    Run(frames);
    EXPECT_EQ(cc.mode, c.mode) << c.what;
    Run(1);
    // The 3 seconds in this row are no limit of the move. They let enough time pass to show that
    // time does not end it.
    if (c.mode == 12) {
      EXPECT_EQ(cc.mode, 12) << "only the cancel binding ends the close look";
      EXPECT_LT(Dist(cc.viewCam.matrix.pos, target - Vec(0, 0, 0.3f)), 0.5f) << "near the point";
      Key(KB_G, true);
      Run(1);
      Key(KB_G, false);
    }
    EXPECT_EQ(cc.mode, 1) << c.what;
    EXPECT_FALSE(cc.cinematic) << c.what;
    EXPECT_EQ(cc.elapsed, 0) << c.what;
  }
}

TEST_F(CameraTest, BeingSpottedCountsShowsTheLineAndMarksThePlayer) {
  StoryScreen& story = GetStoryScreen();
  story.subtitleEnd = 0;
  cc.showSpotted(Vec(0, 0, 1), Vec(0, 1, 0));
  // The end time is in milliseconds. Comparing with 4999 instead of 5000 leaves one for rounding.
  EXPECT_GE(story.subtitleEnd, Flt(Time.curTime() * 1000 + 4999)) << "the line, shown at least 5 s";
  EXPECT_TRUE(player->powerInterrupted) << "interruptPower sets the spotted flag";
  EXPECT_TRUE(CameraPlayerSpotted());
  EXPECT_FLOAT_EQ(cc.duration, 3);
  EXPECT_TRUE(GetSkillManager().releaseRequest);
  // While spotted the shots are refused, the spotted move goes on.
  cc.cutToMarker(1, u"x", false, 0);
  // The call above names no known marker and the player is spotted, so the running move keeps both
  // its mode and the camera.
  EXPECT_EQ(cc.mode, 10);
}

TEST_F(CameraTest, TheRevealTurnsTheParallelWorldOnForItsTime) {
  EffectsManager& fx = GetEffectsManager();
  // Switched off first, so that the check after the call shows the reveal turning it on.
  fx.setParallelWorld(false);
  cc.lookAtTarget(Vec(0, 0, 1), Vec(0, 1, 0), 0.5f);
  EXPECT_TRUE(fx.parallelWorld);
  Run(33); // elapsed 33/64, past 0.5 only now
  EXPECT_EQ(cc.mode, 11);
  Run(1);
  EXPECT_EQ(cc.mode, 1);
  EXPECT_FALSE(fx.parallelWorld);
}

TEST_F(CameraTest, TheLevelUpViewShakesPlaysItsMusicAndOrbitsAtOne) {
  const Flt slow = cc.shake.slow;
  cc.levelUpView(Vec(0, 0, 1), Vec(0, 1, 0), 1);
  EXPECT_EQ(GetGameMusic().situation, 7);
  // The call adds 0.5 to whatever shake there already is and holds the sum at 1, so the
  // expectation starts from the value read before.
  EXPECT_FLOAT_EQ(cc.shake.slow, Min(slow + 0.5f, 1.0f));
  EXPECT_FLOAT_EQ(cc.followCam.dist, 2);
  const Flt yaw = cc.followCam.yaw;
  // After a single frame the distance and pitch are already at their fixed values, while the yaw
  // turns by half a radian a second.
  Run(1);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 1);
  EXPECT_FLOAT_EQ(cc.followCam.pitch, -0.6f);
  EXPECT_FLOAT_EQ(cc.followCam.yaw, yaw + 0.5f / 64);
}

// --- update, inspect, reset ---

TEST_F(CameraTest, WithoutAPlayerTheEngineHandlerMovesTheCameraAndAShownCursorStopsAll) {
  cc.followCam.dist = 2;
  Ms.show();
  PW::Harness::DiMouseWheel(120);
  Run(1);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 2) << "the cursor is shown: no mode runs";
  Ms.hide();
  GetGameGlobals().players.objClear();
  // The player was just destroyed, so the fixture's pointer is cleared with him.
  player = nullptr;
  Cam.setSpherical(Vec(0, 0, 0), 0, 0, 0, 5).set();
  PW::Harness::DiMouseWheel(120);
  Run(1);
  // One wheel step divides the engine camera's distance by 1.3, to about 3.85. The follow camera
  // is left alone because no player means no camera mode.
  EXPECT_FLOAT_EQ(Cam.dist, 5 / 1.3f) << "CamHandle zooms";
  EXPECT_FLOAT_EQ(cc.followCam.dist, 2);
}

TEST_F(CameraTest, InspectEndsOnTheCancelBindingOrAnItemInHandUnlessBusy) {
  cc.setInspectMode(true);
  EXPECT_EQ(cc.mode, 3);
  EXPECT_FLOAT_EQ(D.dofRange(), 1);
  EXPECT_FLOAT_EQ(D.dofZ(), 0);
  // The busy flag must win over a held cancel key, so it is set before the key goes down.
  cc.cinematic = true;
  Key(KB_G, true);
  Run(1);
  EXPECT_EQ(cc.mode, 3) << "busy";
  cc.cinematic = false;
  // The key is still down from before and is not pressed again. The mode ends all the same, so
  // holding the binding is enough here.
  Run(1);
  Key(KB_G, false);
  EXPECT_EQ(cc.mode, 1);
}

TEST_F(CameraTest, ResetClearsTheStateButKeepsTheCamerasAndSpeeds) {
  // Each field is given a value that differs from its reset value, as one left at its default
  // would pass without being touched.
  cc.mode = 7;
  cc.cinematic = cc.fixedView = cc.peekView = cc.zoomedIn = cc.markerFound = cc.boneJump = true;
  cc.fadeAtShotEnd = cc.lookAtBone = cc.smoothLook = cc.aimHold = cc.markerStay = true;
  cc.sensitivity = 3;
  cc.skipTime = cc.elapsed = cc.savedZoom = 1;
  cc.drift = cc.lookPoint = cc.shotPos = cc.shotDir = cc.shotUp = Vec(1, 2, 3);
  cc.target = cc.movePos = cc.moveAt = cc.moveDest = Vec(1, 2, 3);
  cc.markerMatrix = Matrix(Vec(1, 2, 3));
  cc.yawSpeed = 7;
  cc.followCam.dist = 3;
  cc.viewCam.setPosDir(Vec(4, 5, 6));
  cc.reset();
  EXPECT_EQ(cc.mode, 1);
  EXPECT_FALSE(cc.cinematic || cc.fixedView || cc.peekView || cc.zoomedIn || cc.markerFound || cc.boneJump);
  EXPECT_FALSE(cc.fadeAtShotEnd || cc.lookAtBone || cc.smoothLook || cc.aimHold || cc.markerStay);
  EXPECT_FLOAT_EQ(cc.sensitivity, 0.5f);
  EXPECT_EQ(cc.skipTime + cc.elapsed + cc.savedZoom, 0);
  for (const Vec* v : {&cc.drift, &cc.lookPoint, &cc.shotPos, &cc.shotDir, &cc.shotUp, &cc.target, &cc.movePos,
                       &cc.moveAt, &cc.moveDest})
    EXPECT_EQ(*v, Vec(0, 0, 0));
  EXPECT_EQ(cc.markerMatrix.pos, Vec(0, 0, 0));
  // The matrix is cleared to zeros and not to the identity, so it cannot be used as an orientation
  // until a marker has been loaded.
  EXPECT_EQ(cc.markerMatrix.x, Vec(0, 0, 0));
  // From here on the checks cover what must survive: the turning speed and the two cameras.
  EXPECT_FLOAT_EQ(cc.yawSpeed, 7);
  EXPECT_FLOAT_EQ(cc.followCam.dist, 3);
  EXPECT_EQ(cc.viewCam.matrix.pos, Vec(4, 5, 6));
}

TEST(CameraControlFields, InitialValues) {
  // A fresh object is used here, not the shared one, so these are the constructor's values and do
  // not depend on reset() or on earlier tests.
  CameraControl c;
  EXPECT_EQ(c.mode, 1);
  EXPECT_FLOAT_EQ(c.followCam.yaw, PI);
  EXPECT_FALSE(c.cinematic || c.fixedView || c.peekView || c.zoomedIn || c.cubeRequest || c.markerFound);
  EXPECT_EQ(c.invertMouse, 0);
  EXPECT_FLOAT_EQ(c.yawSpeed, 1.7f);
  EXPECT_FLOAT_EQ(c.pitchSpeed, 1.5f);
  EXPECT_FLOAT_EQ(c.sensitivity, 0.5f);
  EXPECT_FLOAT_EQ(c.cubeFovX, 1.1344640f);
  EXPECT_FLOAT_EQ(c.cubeFovY, 1.1344640f);
  EXPECT_EQ(c.cubeNear, 0);
  EXPECT_EQ(c.lookBone, nullptr);
  EXPECT_EQ(c.markerMatrix.z, Vec(0, 0, 0));
}

// --- the marker object ---

class MarkerRecord : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Str             enumFile;

  // The drift directions as the editor's enumeration of the parameter.
  void SetUp() override {
    const std::string h = dir.file("move_dir.h");
    // The order of the names gives the values 0 to 3, the same order as the drift directions in
    // the shot test: forward, left, right, back.
    ASSERT_TRUE(MVTest::WriteFile(h, "enum MoveDir\n{\n   forward,\n   left,\n   right,\n   back,\n};\n"));
    Enum e;
    ASSERT_TRUE(e.loadH(Str(h.c_str())));
    enumFile = Str(dir.file("move_dir.enum").c_str());
    ASSERT_TRUE(e.save(enumFile));
  }
  // The enumeration came from this test's temporary folder, so its cached copy must go with it.
  void TearDown() override { DelEnumCache(); }
  // Builds the parameters of a marker at (1, 2, 3). A null argument leaves that parameter out
  // altogether, which is not the same as an empty text.
  Game::ObjParams Params(const char* name, const char* moveDir) {
    Game::ObjParams p;
    p.matrix = Matrix(Vec(1, 2, 3));
    if (name) {
      Param& n = p.params.New();
      n.type = PARAM_STR;
      n.name = "name";
      n.text = name;
    }
    if (moveDir) {
      Param& d = p.params.New();
      d.type = PARAM_ENUM;
      d.name = "MoveDir";
      // The parameter refers to the saved enumeration and carries the value's name as text.
      // Creation turns that name into the number kept in moveDir.
      d.enumType = Enums.get(enumFile);
      d.text = moveDir;
    }
    p.sortParams();
    return p;
  }
};

TEST_F(MarkerRecord, CreationReadsItsParametersAndKeepsFieldsOfMissingOnes) {
  Game::ObjMemx<CamCutscene> cams;
  CamCutscene&               m = cams.New();
  Game::ObjParams            p = Params("peepcam", "left");
  m.create(p);
  EXPECT_EQ(m.name, Str("peepcam"));
  EXPECT_EQ(m.moveDir, CamCutscene::LEFT);
  EXPECT_FALSE(m.mesh()) << "never drawn";
  EXPECT_EQ(m.pos(), p.matrixFinal().pos);
  Game::ObjParams bare = Params(nullptr, nullptr);
  // Creating the same object again shows the difference between keeping and defaulting: the old
  // name and direction stay. The new object below gets forward instead.
  m.create(bare);
  EXPECT_EQ(m.name, Str("peepcam")) << "a missing parameter keeps the field";
  EXPECT_EQ(m.moveDir, CamCutscene::LEFT);
  CamCutscene& fresh = cams.New();
  fresh.create(bare);
  EXPECT_EQ(fresh.moveDir, CamCutscene::FORWARD) << "no MoveDir: forward";
}

TEST_F(MarkerRecord, SaveAndLoadGoThroughTheParametersAndRefuseABadRecord) {
  Game::ObjMemx<CamCutscene> cams;
  CamCutscene&               m = cams.New();
  Game::ObjParams            p = Params("yardCam", "back");
  m.create(p);
  File f;
  f.writeMem();
  ASSERT_TRUE(m.save(f));
  const Long size = f.size();
  // The writing left the position at the end, so it goes back to the start before loading.
  f.pos(0);
  CamCutscene& back = cams.New();
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.name, Str("yardCam"));
  EXPECT_EQ(back.moveDir, CamCutscene::BACK);
  EXPECT_EQ(back.pos(), m.pos());
  EXPECT_TRUE(back.params == m.params);
  // Cut short: false.
  for (Long cut : {Long(0), size / 2, size - 1}) {
    File c;
    c.writeMem();
    // Each copy moves the source's position, so it is rewound every time.
    f.pos(0);
    f.copy(c, 0, null, cut);
    c.pos(0);
    // A new object is loaded each time, so a half-read one does not influence the next case.
    CamCutscene& bad = cams.New();
    EXPECT_FALSE(bad.load(c)) << cut;
  }
  // A scale the engine cannot place a body at: false (not the end of the program).
  for (Flt scale : {0.0f, std::nanf(""), INFINITY}) {
    Game::ObjParams odd = Params("yardCam", "back");
    odd.scale(true, Vec(scale));
    File o;
    o.writeMem();
    // Saving such a scale succeeds; it is the loading side that has to reject zero, not-a-number
    // and infinity.
    ASSERT_TRUE(odd.save(o));
    o.pos(0);
    CamCutscene& bad = cams.New();
    EXPECT_FALSE(bad.load(o)) << scale;
  }
}
} // namespace camera_control_test
