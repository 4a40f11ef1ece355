/*
 * Builds, steps, draws and takes down a session of play, with GameplayFrame carrying timers and
 * flags between the update and the draw. Init prepares the world and starts the loading thread
 * last. From then on the update stops at its loading step, while the draw shows the loading screen
 * and joins the thread once its pass has ended; only after that does the update step the world on
 * this thread again. Several updates happen in the draw, among them those of the inventory, the
 * map and the story screen, so a skipped draw holds them up too.
 */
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
#include "graphics/screen_effects.h"
#include "graphics/shader_param.h"
#include "gui/gui.h"
#include "math/random.h"
#include "mesh/clouds.h"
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
#include "ui/game_hud.h"
#include "ui/map_book.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
constexpr Int KEY_ESCAPE = 1, KEY_U = 22, KEY_F12 = 88;
}

// The record outlives a session: init sets again just the HUD switch and the music timing, so the
// screenshot number, for one, runs on from one game to the next.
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
  // A failed lock leaves the texels unfilled and takes no random numbers; a good one takes one per
  // texel, 128 * 128 = 16384 draws from the global Random. The blur waits until the image is
  // unlocked.
  if (image.lock(LOCK_READ_WRITE)) {
    for (Int x = image.x() - 1; x >= 0; x--)
      for (Int y = image.y() - 1; y >= 0; y--) image.color(x, y, ColorBrightness(RandomF()));
    image.unlock();
  }
  image.blur(5, false);
}

// Also called straight from GameplayUpdate when the menu asks for a re-initialisation, with no
// shut before it, so each step here has to bear being repeated.
Bool GameplayInit() {
  GameplayFrame& f = GetGameplayFrame();
  // Missing images are tolerated: the draws that use them are skipped.
  f.logo.get(u"hud/menu/vedrinlogoalpha.gfx");
  f.black.get(u"gfx/black.gfx");
  InstallRenderCallbacks();
  D.motionScale(0.04f);
  // Physics outlives a session, so a second init finds it created and only sets its precision and
  // timestep again.
  if (!Physics.created()) Physics.create(CONTROLLER_SLOPE_SLIDING_MODE(3), true, "physx/");
  Physics.precision(50).timestep(PHYS_TIMESTEP_MODE(0));
  GameplayDisplaySettings();
  RegisterGameplayObjTypes(Game::World, D.viewRange());

  GameMenu& m = GetGameMenu();
  // A starter that is already installed is kept; the loading screen's is only the default.
  if (!Saves.startLoading) Saves.startLoading = [] { GetLoadingScreen().start(); };
  // The loading thread updates the world (its items pocket themselves, its
  // objects draw from the global Random) while this thread goes on: it
  // starts once, after everything below. A load's own start is held back,
  // else its thread would run a pass, or not, at the scheduler's whim, and
  // the inventory's reset or the noise's draws would land amid the pass.
  void (*start_loading)() = Saves.startLoading;
  // The load takes its file from the chosen profile and loadName. The starter is taken out for the
  // length of the load and put back afterwards, so that later loads from GameplayUpdate start the
  // thread themselves.
  if (m.loadRequested) {
    Saves.startLoading = nullptr;
    Saves.worldName = "World/World.world";
    Saves.load(GetGameGlobals().saveFolder + m.mainWindow.profileName + "/" + m.loadName);
    Saves.startLoading = start_loading;
    m.loadName = "0";
    m.loadRequested = false;
  } else {
    Saves.newWorld(S + "World/" + m.worldName + ".world");
  }
  GetInventory().reset();
  D.grassMirror(false).grassShadow(false);
  Water.draw_ocean = false;
  f.hudVisible = true;
  f.musicTimer = 0;
  f.musicDue = true;
  GetEffectsManager().fade(0, 5, 1);
  GameplayMakeNoise(GameplayNoise);
  // Calls the saved copy, so the thread starts here for a new world and a loaded one alike.
  // Anything added to init that touches the world or draws from Random belongs above this line.
  start_loading();
  return true;
}

// --- update ---
void GameplayTvFrames(GameplayFrame& f, Flt now) {
  // At most one step a call, however late the frame, and the next is timed from now. The x offset
  // is not wrapped at the end of a row: step 3 gives (0.75, 0), step 4 (1, 0.25), step 5 (1.25,
  // 0.25). Step 16 returns both offset and count to zero.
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

// The two zeros are fixed text, not padding: 1 gives "Screenshot001.bmp" and 12 gives
// "Screenshot0012.bmp".
Str GameplayScreenshotName(Int number) { return S + GetGameGlobals().saveFolder + "/Screenshot00" + number + ".bmp"; }

namespace {
// Stands in for the whole rest of GameplayUpdate while the journal is open. The world is not
// updated on such a frame, so the held item, the hand, the player and, in the tutorial, the
// enemies are stepped here by hand.
Bool JournalFrame() {
  Inventory& inv = GetInventory();
  if (ItemObject* held = inv.heldItem()) held->update();
  inv.updateHand();
  if (Player* p = GetPlayer()) p->update();
  GetDayProgress().updateTutorial();
  if (Saves.mode == GameSaves::TUTORIAL) {
    GameGlobals& g = GetGameGlobals();
    for (Int i = g.enemies.elms() - 1; i >= 0; i--) g.enemies[i].update();
  }
  GetGameMenu().update();
  if (Kb.bp(KEY_ESCAPE)) {
    // The held item is asked for again, since the updates above may have changed it. It is put
    // away before the reference to it is cleared.
    if (ItemObject* held = inv.heldItem()) held->putAway();
    inv.held.clear();
    GetJournal().hide();
  }
  return true;
}

// One press closes one thing, the first that applies: the inventory, a held notebook, the journal;
// with none of them open it toggles the menu.
void EscapeDuringPlay() {
  Player* p = GetPlayer();
  if (!p || !Kb.bp(KEY_ESCAPE) || p->gameOver || GetStoryScreen().videoPlaying ||
      GetGameMenu().creditsWindow.visible())
    return;
  Inventory& inv = GetInventory();
  ItemObject* held = inv.heldItem();
  if (inv.open) {
    SoundPlay("Sound/sfx/ui_inv_open.wav", 0.5f, VOLUME_FX);
    inv.open = false;
    p->ctrl.actor.kinematic(false);
    if (p->power == 2) GetSkillManager().setPowerActive(false);
    // Marks left from combining must not survive the closing of the inventory; empty slots are
    // skipped.
    for (Int i = 0; i < inv.items.elms(); i++)
      if (ItemObject* item = inv.items[i].get()) item->combineMark = false;
  } else if (held && held->notebook) {
    inv.putAwayHeldItem(); // the notebook closes the journal as it goes
  } else if (GetJournal().visible()) {
    GetJournal().hide();
  } else {
    GetGameMenu().toggle();
  }
}

// Once slowEnd has passed, raises the game speed frame by frame from slowSpeed back to 1. The
// normal physics timestep returns on the first frame that finds the speed already at 1 or more,
// not on the one that gets it there.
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

// Runs before the menu, narration and focus returns of GameplayUpdate, since those are the very
// frames on which sounds have to be paused. Calling pause on a sound that is not playing resumes
// it, hence the playing() tests around the calls.
void GameplayCutsceneSounds() {
  StoryScreen&      story = GetStoryScreen();
  CutsceneDirector& cut = GetCutsceneDirector();
  const Bool        menuOpen = GetGameMenu().open;
  if (!App.active() || menuOpen) {
    if (story.narration.playing()) story.narration.pause();
    // soundsPaused lets the two tracks be paused once and not on every frame of the menu; it also
    // records that they are owed a resume.
    if (cut.running() && !story.titleShown && !cut.soundsPaused) {
      cut.music.pause();
      cut.sfx.pause();
      cut.soundsPaused = true;
    }
  } else if (cut.soundsPaused && !story.titleShown) {
    // The narration has its own branch below, so when both were paused the tracks resume on this
    // frame and the narration on the next.
    cut.soundsPaused = false;
    if (!cut.music.playing()) cut.music.pause();
    if (!cut.sfx.playing()) cut.sfx.pause();
  } else if (story.narrationRunning && !story.narration.playing()) {
    story.narration.pause();
  }
}

// The numbered steps run in order, and an early return skips all that follow it. A new step
// therefore goes after the returns that should hold it back and before those that should not.
Bool GameplayUpdate() {
  GameplayFrame& f = GetGameplayFrame();
  GameGlobals&   g = GetGameGlobals();
  GameMenu&      m = GetGameMenu();
  // 1. Steam.
  Platform::Steam::SteamAPI_RunCallbacks();
  if (g.achievements) g.achievements->addTimePlayed();
  // 2. The journal.
  if (GetJournal().visible()) return JournalFrame();
  // 3. Background pause while loading.
  if (g.loading && !App.active() && Game::World.updateProgress() > 0.9f) return true;
  // 4. Cutscene sounds.
  GameplayCutsceneSounds();
  // 5. Menus and cursor.
  if (GetDebugMenu().visible()) {
    Gui.update();
  } else if (m.open) {
    // Closing the menu with Escape still ends the frame here, so the same key press cannot reach
    // EscapeDuringPlay and open it again.
    if (Kb.bp(KEY_ESCAPE)) m.toggle();
    m.update();
    return true;
  } else if (!GetCameraControl().freeCursor && !GetJournal().visible() && !GetMapBook().shown() && !g.loading) {
    Ms.pos(Vec2(0, 0)).freeze().visible(false);
  }
  // 6. The narration screen.
  if (GetStoryScreen().videoPlaying) {
    Cam.matrix.pos.set(0, 100, 300);
    Game::World.update(Vec2(Cam.at.x, Cam.at.z));
    return true;
  }
  // 7. Focus.
  if (!App.active() && !m.open && !g.loading) m.show(true);
  if (PausedWhileInactive(f.wasInactive)) return true;
  // 8. TV frames; 9. screenshots.
  GameplayTvFrames(f, Time.appTime());
  // The number is raised before use, so the first screenshot is number 1.
  if (Kb.bp(KEY_F12)) Renderer.screenShot(GameplayScreenshotName(++f.screenshots), false);
  // 10. Re-initialisation; 11. a change of world; 12. a load.
  if (m.reinitRequested) {
    // loadRequested is cleared before the call, so GameplayInit takes its new-world branch and
    // step 12 finds no load to do.
    m.reinitRequested = m.loadRequested = false;
    GameplayInit();
  }
  Saves.changePendingWorld();
  // A request met during play loads the profile's autosave, whereas GameplayInit loads the file
  // named by loadName.
  if (m.loadRequested) {
    m.loadRequested = m.reinitRequested = false;
    Saves.load(g.saveFolder + m.mainWindow.profileName + "/autosave.sav");
  }
  // 13. Loading.
  if (GetLoadingScreen().waitFrame()) {
    g.loading = true;
    return true;
  }
  // 14. Chores.
  Chores& chores = GetChores();
  // The loading flag falls only on a frame that finds the chores already refreshed, so at least
  // one frame after the loading wait ends still counts as loading.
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
  // Makes the music update about ten times a second. Init sets musicDue, so the first frame does
  // not wait; the flag stays up until the end of the frame.
  if (f.musicTimer > 0.1f) {
    f.musicDue = true;
    f.musicTimer = 0;
  }
  if (f.musicDue) GetGameMusic().update();
  // 18. The click.
  if (Ms.bp(0)) SoundPlay("sound/mouseClick.wav", 0.2f, VOLUME_FX);
  // 19. Credits music.
  if (m.creditsWindow.running && GetGameMusic().situation != 9) GetGameMusic().play(9);
  // 20. The clock.
  if (!m.open) GetWorldTime().update();
  // 21. Escape.
  EscapeDuringPlay();
  // 22. Weather; 23. slow motion.
  TheWeather.update();
  SlowMotion();
  // 24. Actors and world.
  if (Player* p = GetPlayer()) {
    // The world is updated around the player's position, and the camera and the hand follow it so
    // that they work from this frame's world.
    GetSkillManager().update();
    p->updateInteraction();
    Clouds.layered.update();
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
ColorMatrix GameplayColumnsMatrix(const Vec& red, const Vec& green, const Vec& blue, const Vec& offset) {
  ColorMatrix m;
  m.x.set(red.x, green.x, blue.x);
  m.y.set(red.y, green.y, blue.y);
  m.z.set(red.z, green.z, blue.z);
  m.pos = offset;
  return m;
}

ColorMatrix GameplayCutsceneTint() {
  // Pure blue (0, 0, 1) becomes (0.3, 0.3, 1), and a grey of 0.5 becomes (0.65, 0.65, 1). The
  // caller draws it at 0.15.
  return GameplayColumnsMatrix(Vec(0.5f, 0.5f, 0.5f), Vec(0.5f, 0.5f, 0.5f), Vec(0.3f, 0.3f, 1), Vec(0, 0, 0));
}

namespace {
// The end titles: the story's closing texts rolling up through the titles
// effect, then the logo fading in through the noise image.
void DrawEndTitles(GameplayFrame& f) {
  f.endTitlesTimer += Time.d();
  D.viewFov(1.6580628f, FOV_MODE(0));
  ColorMatrix().setMono().draw(1);
  DisplayDraw::fxBegin(true);
  Localization& loc = GetLocalization();
  Str           line;
  for (Int n = 15; n >= 0; n--) {
    loc.text(line, Localization::STORY, n);
    DisplayDraw::text(GetTextStyle(2), 0, (f.endTitlesTimer - Flt(n)) * 0.08f - 1.5f * D.h(), line());
  }
  TitlesFx().draw(DisplayDraw::fxEnd());
  // The logo begins at 40 s, after the texts, and its fade value reaches 1 five seconds later;
  // without the image it is left out.
  if (f.endTitlesTimer > 40 && f.logo()) {
    DisplayDraw::fxBegin(true);
    const Vec2 size = D.pixelToScreenSize(VecI2(f.logo()->x(), f.logo()->y())) / 2;
    f.logo()->drawCenter(0, 0, size.x, size.y);
    FadeFx(DisplayDraw::fxEnd(), (f.endTitlesTimer - 40) * 0.2f, &GameplayNoise);
  }
}

// Step 6: the screen effects before the HUD, the menu or the end titles.
void DrawBeforeHud(Player& p, GameplayFrame& f, GameMenu& m) {
  const Int day = GetWorldTime().day;
  if (day < 5) p.drawGuideArrow(day);
  const SkillManager& sk = GetSkillManager();
  const Bool          cinematic = GetCameraControl().cinematic;
  // Both blurs share one timer, which returns to zero on a frame with neither, so each new use of
  // the power starts its blur from the beginning.
  if (p.power == 1 && sk.phase == 1 && !cinematic) {
    f.powerBlurTimer += Time.d();
    RadialBlurFx(f.powerBlurTimer + 0.01f, 0.5f, Vec2(0.2f, 0));
  } else if (sk.phase == 4 && !cinematic) {
    f.powerBlurTimer += Time.d();
    RadialBlurFx(0.1f, f.powerBlurTimer * 0.1f, Vec2(0.2f, 0));
  } else {
    f.powerBlurTimer = 0;
  }
  if (p.gameOverPending) {
    f.redScreenTimer += Time.d();
    // Keeps only red and adds 0.4 to it: a grey of 0.5 becomes (0.9, 0, 0). The strength passed is
    // below zero for the first half second and reaches 1 at 1.5 s.
    GameplayColumnsMatrix(Vec(1, 0, 0), Vec(0, 0, 0), Vec(0, 0, 0), Vec(0.4f, 0, 0)).draw(f.redScreenTimer - 0.5f);
  } else {
    f.redScreenTimer = 0;
  }
  ColorMatrix().setMono().draw(GetCutsceneDirector().skipLocked ? 0.75f : 0.6f);
  if (!m.open) {
    GameGlobals& g = GetGameGlobals();
    for (Int i = g.enemies.elms() - 1; i >= 0; i--) g.enemies[i].drawMarker();
    GetEffectsManager().drawScreenEffects();
    TheWeather.drawRain();
  }
  if (m.open) {
    GetStoryScreen().draw();
    m.draw();
  } else {
    if (p.endTitles) DrawEndTitles(f);
    GetInventory().update();
  }
}

// Steps 10 to 15: the HUD, the subtitles, the skip hint, the map, the door
// icons, the cutscene tint and the story screen.
void DrawHud(GameplayFrame& f, GameMenu& m, StoryScreen& story, CameraControl& cc) {
  const Bool journal = GetJournal().visible();
  if (f.hudVisible && !m.open) {
    GameHud& hud = GetGameHud();
    if (!GetInventory().open && !journal) hud.drawCursor();
    hud.draw();
  }
  // Expiry goes by the end time; the text itself is not cleared here. subtitleShown means that a
  // subtitle is current, even when a hidden HUD or the open menu keeps it from being drawn.
  if (story.subtitleText().is() && story.subtitleEnd > Flt(Time.curTimeMs())) {
    if (f.hudVisible && !m.open) story.drawTexts();
    story.subtitleShown = true;
  } else {
    story.subtitleShown = false;
  }
  const CutsceneDirector& cut = GetCutsceneDirector();
  if (!m.open) {
    if (Saves.mode == GameSaves::OTHER) GetExtraLevels().draw();
    if (cc.skipHint || (cut.running() && !cut.skipLocked)) {
      Str hint;
      GetLocalization().text(hint, Localization::GAMETEXT, 56);
      DisplayDraw::text(GetTextStyle(3), 0, 0.95f, hint());
    }
  }
  // Opening the menu closes the map and leaves inspect mode; hiding the HUD alone just stops the
  // map's update.
  if (f.hudVisible && !m.open) {
    GetMapBook().update();
  } else if (m.open && GetMapBook().shown()) {
    GetMapBook().hideWindow();
    cc.setInspectMode(false);
  }
  GameGlobals& g = GetGameGlobals();
  for (Int i = g.doors.elms() - 1; i >= 0; i--) g.doors[i].drawTeleballIcon();
  // Left out while the effects manager has a tint of its own on, so the two do not add up.
  if (cut.running() && !m.open && !story.videoPlaying && !GetEffectsManager().tintOn) GameplayCutsceneTint().draw(0.15f);
  if (!m.open) {
    if (!journal) GetDayProgress().updateHints();
    story.update();
    story.drawFade();
    story.draw();
  }
}
} // namespace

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
  if (GetDebugMenu().renderMirrors && cc.cubeRequest && GetGameMenu().optionsWindow.detailLevel > 0 && !m.open &&
      f.mirrorTimer > 0) {
    f.mirrorTimer = 0;
    RenderMirrorView();
  }
  // Cleared on every draw that gets this far, whether or not the mirror was rendered, so whoever
  // wants the view has to ask again for each frame.
  cc.cubeRequest = false;
  // 5. The world.
  Renderer(&RenderGame);
  // 6 to 15 only with a player.
  if (Player* p = GetPlayer()) {
    DrawBeforeHud(*p, f, m);
    // 7. The credits; 8. the HUD toggle; 9. cinematic bars.
    if (m.creditsWindow.running) m.creditsWindow.draw();
    // Read before DrawHud, so the toggle shows on the same frame; during the loading and narration
    // screens the draw returns earlier and the key does nothing.
    if (Kb.bp(KEY_U)) f.hudVisible = !f.hudVisible;
    if (cc.cinematic && !m.open) {
      // The upper bar covers 0.3 of D.h() and the lower one 0.2. They are drawn before the HUD, so
      // subtitles and hints lie over them.
      DisplayDraw::rect(BLACK, Rect(-D.w(), 0.7f * D.h(), D.w(), D.h()));
      DisplayDraw::rect(BLACK, Rect(-D.w(), -D.h(), D.w(), -0.8f * D.h()));
    }
    DrawHud(f, m, story, cc);
  }
  // 16. The caught window; 17. hints over the journal.
  if (m.caughtWindow.visible()) {
    // GameplayUpdate runs the menu's update only for an open menu or journal, so the caught window
    // needs this call to work during play.
    m.update();
    m.caughtWindow.update();
  }
  // DrawHud updates the hints only when the journal is hidden, so the two calls do not meet on one
  // frame.
  if (!m.open && GetJournal().visible()) GetDayProgress().updateHints();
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
  // The loading thread updates the world, so it has to be stopped and joined before closeWorld.
  GetLoadingScreen().stopThread();
  Saves.closeWorld();
  TheWeather.reset();
}
