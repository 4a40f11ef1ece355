#include "frame/gameplay_state.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/loading_screen.h"
#include "frame/localization.h"
#include "frame/object_types.h"
#include "frame/render_game.h"
#include "frame/render_settings.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/color_matrix.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "gui/gui.h"
#include "math/random.h"
#include "mesh/water.h"
#include "objects/chores.h"
#include "objects/environment_presets.h"
#include "objects/extra_levels.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "platform/steam/steam_api.h"
#include "sound/sound.h"
#include "sound/sound_volume.h"
#include "ui/debug_menu.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
constexpr Int KEY_ESCAPE = 1, KEY_U = 22, KEY_F12 = 88;
}

GameplayFrame& GetGameplayFrame() {
  static GameplayFrame f;
  return f;
}

// --- init ---
void GameplayDisplaySettings() {
  D.hdr(true).hdrWeighted(true).dofBlurs(2).dofHalf(true).dofZ(1.5f);
  GetEnvironmentPresets().applyForDay();
}

void GameplayMakeNoise(Image& image) {
  image.create2D(128, 128, IMAGE_B8G8R8A8, 1);
  if (image.lock(LOCK_READ_WRITE)) {
    for (Int x = image.x() - 1; x >= 0; x--)
      for (Int y = image.y() - 1; y >= 0; y--) image.color(x, y, ColorBrightness(RandomF()));
    image.unlock();
  }
  image.blur(5, false);
}

Bool GameplayInit() {
  GameplayFrame& f = GetGameplayFrame();
  // Missing images are tolerated: the draws that use them are skipped.
  f.logo.get(u"hud/menu/vedrinlogoalpha.gfx");
  f.black.get(u"gfx/black.gfx");
  InstallRenderCallbacks();
  D.motionScale(0.04f);
  if (!Physics.created()) Physics.create(CONTROLLER_SLOPE_SLIDING_MODE(3), true, "physx/");
  Physics.precision(50).timestep(PHYS_TIMESTEP_MODE(0));
  GameplayDisplaySettings();
  RegisterGameplayObjTypes(Game::World, D.viewRange());

  GameMenu& m = GetGameMenu();
  if (!Saves.startLoading) Saves.startLoading = [] { GetLoadingScreen().start(); };
  if (m.loadRequested) {
    Saves.worldName = "World/World.world";
    Saves.load(GetGameGlobals().saveFolder + m.profile + "/" + m.loadName);
    m.loadName = "0";
    m.loadRequested = false;
  } else {
    Saves.newWorld(S + "World/" + m.worldName + ".world");
  }
  GetLoadingScreen().start();
  GetInventory().reset();
  D.grassMirror(false).grassShadow(false);
  Water.draw_ocean = false;
  f.hudVisible = true;
  f.musicTimer = 0;
  f.musicDue = true;
  GetEffectsManager().fade(0, 5, 1);
  GameplayMakeNoise(GameplayNoise);
  return true;
}

// --- update ---
void GameplayTvFrames(GameplayFrame& f, Flt now) {
  if (now > f.tvNext) {
    f.tvStep++;
    f.tvOffset.x += 0.25f;
    f.tvNext = now + 0.15f;
    if (f.tvStep == 4 || f.tvStep == 8 || f.tvStep == 12) f.tvOffset.y += 0.25f;
    if (f.tvStep == 16) {
      f.tvOffset.set(0, 0);
      f.tvStep = 0;
    }
  }
  if (ShaderParam* p = FindShaderParam("tvframes")) p->set(f.tvOffset);
}

Str GameplayScreenshotName(Int number) { return S + GetGameGlobals().saveFolder + "/Screenshot00" + number + ".bmp"; }

namespace {
Bool JournalFrame() {
  Inventory& inv = GetInventory();
  if (inv.hand) inv.hand->update();
  inv.updateHand();
  if (Player* p = GetPlayer()) p->update();
  GetDayProgress().updateTutorial();
  if (Saves.mode == GameSaves::TUTORIAL) {
    GameGlobals& g = GetGameGlobals();
    for (Int i = g.characters.elms() - 1; i >= 0; i--) g.characters[i].update();
  }
  GetGameMenu().update();
  if (Kb.bp(KEY_ESCAPE)) {
    // The held item is put away by the inventory's work; the hand empties.
    inv.emptyHand();
    GetJournal().visible = false;
  }
  return true;
}

void CutsceneSounds() {
  StoryScreen&      story = GetStoryScreen();
  CutsceneDirector& cut = GetCutsceneDirector();
  const Bool        menuOpen = GetGameMenu().open;
  if (!App.active() || menuOpen) {
    if (story.narration.playing()) story.narration.pause();
    if (cut.running() && !story.titleShown && !cut.soundsPaused) {
      cut.music.pause();
      cut.effects.pause();
      cut.soundsPaused = true;
    }
  } else if (cut.soundsPaused && !story.titleShown) {
    cut.soundsPaused = false;
    if (!cut.music.playing()) cut.music.pause();
    if (!cut.effects.playing()) cut.effects.pause();
  } else if (story.narrationRunning && !story.narration.playing()) {
    story.narration.pause();
  }
}

void EscapeDuringPlay() {
  Player* p = GetPlayer();
  if (!p || !Kb.bp(KEY_ESCAPE) || p->gameOver || GetStoryScreen().videoPlaying || GetGameMenu().creditsRunning) return;
  Inventory& inv = GetInventory();
  if (inv.windowOpen) {
    SoundPlay("Sound/sfx/ui_inv_open.wav", 0.5f, VOLUME_FX);
    inv.windowOpen = false;
    if (GetSkillManager().power == 2) GetSkillManager().setPowerActive(false);
  } else if (GetJournal().visible) {
    GetJournal().visible = false;
  } else {
    GetGameMenu().toggle();
  }
}

void SlowMotion() {
  Player*      p = GetPlayer();
  StoryScreen& story = GetStoryScreen();
  if (!p || p->gameOver || Flt(Time.curTimeMs()) <= story.slowEnd || story.titleShown) return;
  if (story.slowSpeed < 1) {
    story.slowSpeed += story.slowRate * Time.d();
  } else {
    story.slowSpeed = 1;
    Physics.timestep(PHYS_TIMESTEP_MODE(0));
  }
  Time.speed(story.slowSpeed);
}
} // namespace

Bool GameplayUpdate() {
  GameplayFrame& f = GetGameplayFrame();
  GameGlobals&   g = GetGameGlobals();
  GameMenu&      m = GetGameMenu();
  // 1. Steam.
  Platform::Steam::SteamAPI_RunCallbacks();
  if (g.stats) g.stats->addTimePlayed();
  // 2. The journal.
  if (GetJournal().visible) return JournalFrame();
  // 3. Background pause while loading.
  if (g.loading && !App.active() && Game::World.updateProgress() > 0.9f) return true;
  // 4. Cutscene sounds.
  CutsceneSounds();
  // 5. Menus and cursor.
  if (GetDebugMenu().visible) {
    Gui.update();
  } else if (m.open) {
    if (Kb.bp(KEY_ESCAPE)) m.toggle();
    m.update();
    return true;
  } else if (!GetCameraControl().freeCursor && !GetJournal().visible && !m.mapVisible && !g.loading) {
    Ms.pos(Vec2(0, 0)).freeze().visible(false);
  }
  // 6. The narration screen.
  if (GetStoryScreen().videoPlaying) {
    Cam.matrix.pos.set(0, 100, 300);
    Game::World.update(Vec2(Cam.at.x, Cam.at.z));
    return true;
  }
  // 7. Focus.
  if (!App.active()) {
    if (!m.open && !g.loading) m.show(true);
    f.wasInactive = true;
    Time.speed(0);
    SoundVolume.global(0);
    return true;
  }
  if (f.wasInactive) {
    Time.speed(1);
    SoundVolume.global(GetGameMusic().soundVolume);
    f.wasInactive = false;
  }
  // 8. TV frames; 9. screenshots.
  GameplayTvFrames(f, Time.appTime());
  if (Kb.bp(KEY_F12)) Renderer.screenShot(GameplayScreenshotName(++f.screenshots), false);
  // 10. Re-initialisation; 11. a change of world; 12. a load.
  if (m.reinitRequested) {
    m.reinitRequested = m.loadRequested = false;
    GameplayInit();
  }
  Saves.changePendingWorld();
  if (m.loadRequested) {
    m.loadRequested = m.reinitRequested = false;
    Saves.load(g.saveFolder + m.profile + "/autosave.sav");
  }
  // 13. Loading.
  if (GetLoadingScreen().waitFrame()) {
    g.loading = true;
    return true;
  }
  // 14. Chores.
  Chores& chores = GetChores();
  if (!chores.refreshed)
    chores.refresh();
  else
    g.loading = false;
  // 15. Only while active from here on (the inactive path returned above).
  GetDayProgress().updateTutorial();
  GetDebugMenu().update();
  // 16.
  if (!m.open) {
    if (Saves.mode == GameSaves::OTHER) GetExtraLevels().update();
    GetCutsceneDirector().update();
  }
  // 17. Music.
  f.musicTimer += Time.d();
  if (f.musicTimer > 0.1f) {
    f.musicDue = true;
    f.musicTimer = 0;
  }
  if (f.musicDue) GetGameMusic().update();
  // 18. The click.
  if (Ms.bp(0)) SoundPlay("sound/mouseClick.wav", 0.2f, VOLUME_FX);
  // 19. Credits music.
  if (m.creditsRunning && GetGameMusic().situation != 9) GetGameMusic().play(9);
  // 20. The clock.
  if (!m.open) GetWorldTime().update();
  // 21. Escape.
  EscapeDuringPlay();
  // 22. Weather; 23. slow motion.
  TheWeather.update();
  SlowMotion();
  // 24. Actors and world.
  if (Player* p = GetPlayer()) {
    GetSkillManager().update();
    GetEffectsManager().update();
    Game::World.update(p->pos());
    GetCameraControl().update();
    GetInventory().updateHand();
  } else {
    Game::World.update(Vec2(Cam.at.x, Cam.at.z));
    GetCameraControl().update();
  }
  // 25.
  f.musicDue = false;
  return true;
}

// --- draw ---
void GameplayDraw() {
  if (!App.active()) return;
  StoryScreen&   story = GetStoryScreen();
  GameMenu&      m = GetGameMenu();
  GameplayFrame& f = GetGameplayFrame();
  CameraControl& cc = GetCameraControl();
  // 2. The narration screen.
  if (story.videoPlaying && !m.open) {
    story.updateVideo();
    story.update();
    story.drawFade();
    return;
  }
  // 3. The loading screen.
  if (GetLoadingScreen().finish()) return;
  // 4. The mirror view.
  f.mirrorTimer += Time.d();
  if (GetDebugMenu().renderMirrors && cc.mirrorRequested && GetGameMenu().optionsWindow.detailLevel > 0 && !m.open &&
      f.mirrorTimer > 0) {
    f.mirrorTimer = 0;
    RenderMirrorView();
  }
  cc.mirrorRequested = false;
  // 5. The world.
  Renderer(&RenderGame);
  // 6. Screen effects before the HUD, with a player.
  if (GetPlayer()) {
    ColorMatrix().setMono().draw(GetCutsceneDirector().desaturate ? 0.75f : 0.6f);
    if (!m.open) TheWeather.drawRain();
  }
  // 8. The HUD toggle; 9. cinematic bars.
  if (Kb.bp(KEY_U)) f.hudVisible = !f.hudVisible;
  if (cc.cinematic && !m.open) {
    DisplayDraw::rect(BLACK, Rect(-D.w(), 0.7f * D.h(), D.w(), D.h()));
    DisplayDraw::rect(BLACK, Rect(-D.w(), -D.h(), D.w(), -0.8f * D.h()));
  }
  // 11. Subtitles.
  if (story.subtitleText().is() && story.subtitleEnd > Flt(Time.curTimeMs())) {
    if (f.hudVisible && !m.open) story.drawTexts();
    story.subtitleShown = true;
  } else {
    story.subtitleShown = false;
  }
  // 12. The skip hint.
  if (!m.open) {
    if (Saves.mode == GameSaves::OTHER) GetExtraLevels().draw();
    const CutsceneDirector& cut = GetCutsceneDirector();
    if (cc.skipHint || (cut.running() && !cut.desaturate)) {
      Str hint;
      GetLocalization().text(hint, Localization::GAMETEXT, 56);
      DisplayDraw::text(GetTextStyle(3), 0, 0.95f, hint());
    }
  }
  // 13. The map book closes with the menu.
  if (m.open && m.mapVisible) {
    m.mapVisible = false;
    cc.setInspectMode(false);
  }
  // 15. Cutscene tint; the story screen.
  if (GetCutsceneDirector().running() && !m.open && !story.videoPlaying) {
    ColorMatrix cm;
    cm.x.set(0.5f, 0.5f, 0.5f);
    cm.y.set(0.5f, 0.5f, 0.5f);
    cm.z.set(0.3f, 0.3f, 1);
    cm.pos.set(0, 0, 0);
    cm.draw(0.15f);
  }
  if (!m.open && GetPlayer()) {
    story.update();
    story.drawFade();
    story.draw();
  }
  // 18. The notice, whatever the HUD; 19. the timed message.
  if (story.noticeText().is() && story.noticeEnd > Flt(Time.curTimeMs()) && !m.open)
    DisplayDraw::text(GetTextStyle(0), 0, 0.8f, story.noticeText()());
  story.drawTimerText();
}

// --- shut ---
void GameplayShut() {
  GetCutsceneDirector().reset();
  GetCameraControl().reset();
  GetInventory().reset();
  GetDayProgress().showHint(0);
  GetDayProgress().reset();
  GetJournal().reset();
  GetLoadingScreen().stopThread();
  Saves.closeWorld();
  TheWeather.reset();
}
