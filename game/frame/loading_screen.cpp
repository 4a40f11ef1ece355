#include "frame/loading_screen.h"

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/color_matrix.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "math/random.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "platform/clock.h"
#include "sound/sound_volume.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
// Everything a world update can reach through the objects is built here, on
// the main thread, before the loading thread starts: the accessors are not
// guarded against a first use from two threads.
void BuildSingletons() {
  GetGameGlobals();
  GetWorldTime();
  GetCameraControl();
  GetCutsceneDirector();
  GetSkillManager();
  GetEffectsManager();
  GetGameHud();
  GetDayProgress();
  GetInventory();
  GetChores();
  GetGameMusic();
  GetLocalization();
  GetStoryScreen();
  GetTextStyles();
}
} // namespace

void LoadingScreen::start() {
  BuildSingletons();
  endThread(); // a thread still there ends before the flags are set again
  pictureNumber = Random(1, 10);
  background.load(S + "../data/hud/LoadingScreens/loadingscreen" + pictureNumber + ".gfx");
  load("gui/progress/progressbar.gobj");
  window.create(Rect(-D.w(), -D.h() - 0.15f, D.w(), D.h() - 0.15f), Str()).barVisible(false);
  if (Gui.desktop()) Gui += window;
  // The bar is a copy of the design's; a design without it leaves the bar plain.
  if (Progress* design = findProgress("LoadingBar"))
    bar.create(*design);
  else
    bar.create();
  bar.pos(Vec2(0.4f * D.w(), -1.7f));
  window += bar;
  SoundVolume.fx(0).voice(0).ambient(0);
  GetStoryScreen().load();
  tipNumber = Random(0, 10);
  GetLocalization().text(tip, Localization::TIP, tipNumber);
  // The thread starts last: the screen's set-up above draws from the global
  // Random, which the world update's new objects draw from on that thread.
  streamer = std::thread::id();
  streaming = true;
  if (!thread.create(&LoadingScreen::streamOnce, 0, 0, 0, nullptr, false)) streaming = false;
}

Bool LoadingScreen::streamOnce(Thread&) {
  LoadingScreen& ls = GetLoadingScreen();
  ls.streamer = std::this_thread::get_id();
  Game::World.update(Vec2(Cam.at.x, Cam.at.z));
  {
    std::unique_lock<std::mutex> lock(ls.restMutex);
    Platform::ClockWaitFor(lock, ls.restCv, 200, [&ls] { return ls.restBroken; });
  }
  ls.streaming = false;
  return false;
}

Bool LoadingScreen::waitFrame() {
  if (!thread.created()) return false;
  Time.wait(16);
  return true;
}

void LoadingScreen::draw() {
  D.clear(TRANSPARENT);
  background.drawFs(WHITE, TRANSPARENT, 2, 0, 1, Vec2(0, 0), true);
  ColorMatrix().setMono().draw(0.4f);
  bar.set(Game::World.updateProgress());
  DisplayDraw::text(GetTextStyle(1), Rect(-0.25f, -0.625f, 0.25f, -0.575f), tip(), AUTO_LINE_MODE(0));
}

Bool LoadingScreen::finish() {
  if (!thread.created()) return false;
  // Running until its pass has ended; the join below waits for the rest.
  if (streaming) {
    draw();
    Gui.draw();
    return true;
  }
  thread.del(-1);
  bar.del();
  window.del();
  Renderer.setFade(0.5f, false);
  SoundVolume.fx(1).voice(1).ambient(1);
  DayProgress& dp = GetDayProgress();
  if (dp.chapterReturned) {
    dp.chapterReturned = false;
    dp.inTutorial = false;
    if (GetWorldTime().day > 0)
      if (Player* p = GetPlayer()) p->nextDay(true);
  }
  return true;
}

void LoadingScreen::endThread() {
  {
    std::lock_guard<std::mutex> lock(restMutex);
    restBroken = true;
  }
  restCv.notify_all();
  thread.del(-1);
  std::lock_guard<std::mutex> lock(restMutex);
  restBroken = false;
}

void LoadingScreen::stopThread() {
  Game::World.updateBreak();
  endThread();
}
