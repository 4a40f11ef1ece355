// Section index: the intro; the main menu's init; its frame; the props; its draw.
#include "frame/menu_states.h"

#include <cmath>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/exit.h"
#include "base/time.h"
#include "file/file_find.h"
#include "frame/game_music.h"
#include "frame/game_settings.h"
#include "frame/game_states.h"
#include "frame/steam_achievements.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"
#include "sound/sound_volume.h"
#include "ui/debug_menu.h"
#include "ui/game_menu.h"

using namespace MV;

namespace {
constexpr Int INTRO_KEY_ESCAPE = 1, MENU_KEY_SPACE = 57;
} // namespace

// --- the intro ---
Bool IntroInit() {
  if (!IntroVideo.create(u"video/vedrin_introvideo.ogv")) Exit("Can't create video");
  IntroLogo.load(u"logo.gfx");
  return true;
}

Bool IntroUpdate() {
  SoundVolume.music(1).fx(1).global(2.0f);
  if (!IntroSoundStarted) {
    IntroSound.create(u"video/Vedrin_intro.wav", false, 2.0f, VOLUME_FX);
    IntroSound.play();
    IntroSoundStarted = true;
  }
  // The picture follows the sound, so the two never drift apart.
  if (IntroVideo.update(IntroSound.time()) && !Kb.bp(INTRO_KEY_ESCAPE) && IntroSound.playing()) return true;
  if (IntroSound.playing()) IntroSound.fadeOut(1);
  Ms.visible(true);
  IntroVideo.del();
  SoundVolume.fx(0.5f);
  SoundVolume.fx(0.5f);
  StateMainMenu.set(0, false);
  return true;
}

void IntroDraw() {
  D.clear(BLACK);
  const Flt t = StateIntro.time();
  if (t < 2) {
    const Byte a = Byte(Int(255 - t * 127.5f));
    IntroLogo.draw(Color(255, 255, 255, a), Color(0, 0, 0, a), Rect(-0.4f, -0.3f, 0.4f, 0.3f));
  } else {
    IntroVideo.draw();
  }
}

// --- the main menu's init ---
MainMenuFrame& GetMainMenuFrame() {
  static MainMenuFrame f;
  return f;
}

Bool MainMenuInit() {
  D.screenChangedFunc = null; // the engine's: nothing to lay out again
  GetDebugMenu().build();
  if (Font* f = Fonts.get(u"fonts/TrebuchetMS.font"))
    for (TextDS& ds : Gui.textStyles) ds.font = f;
  GetMainMenuFrame().wasInactive = false;
  // The menu world's bodies need the physics the gameplay also starts.
  if (!Physics.created()) Physics.create(CONTROLLER_SLOPE_SLIDING_MODE(3), true, "physx/");
  Game::World.init(Game::WORLD_FULL, D.viewRange());
  Game::World.setObjType(MenuStatics, 0)
      .setObjType(MenuStatics17, 17)
      .setObjType(MenuAnimatables, 3)
      .setObjType(MenuLights, 12)
      .setObjType(MenuParticles, 14)
      .setObjType(MenuProps, 5);
  Game::World.New(u"world/menu.world");
  Saves.mode = GameSaves::MENU;
  ApplySettingsFiles(); // a missing "config.txt" leaves what start-up made
  return GetGameMenu().load();
}

// --- its frame ---
namespace {
// The camera at the markers, the last first, so the first one decides the
// view; a gentle sway and roll keep the picture alive. Markers are places,
// never seen.
void MenuCamera(Flt t) {
  for (Int i = MenuStatics17.elms() - 1; i >= 0; i--) {
    Game::Static& marker = MenuStatics17[i];
    if (MenuAnimatables.elms()) {
      const Vec at = marker.pos();
      Cam.setFromAt(Vec(at.x + 0.5f * std::sin(0.1f * t), at.y, at.z), MenuAnimatables[0].pos(),
                    0.1f * std::sin(0.1f * t));
    }
    if (Mesh* mesh = marker.mesh()()) mesh->hideAll();
  }
  Cam.set();
}
} // namespace

Bool MainMenuUpdate() {
  MainMenuFrame& f = GetMainMenuFrame();
  GameGlobals&   g = GetGameGlobals();
  GameMenu&      m = GetGameMenu();
  Game::World.update(Vec2(Cam.at.x, Cam.at.z));
  const Flt t = Time.appTime();
  MenuCamera(t);
  if (m.mainWindow.profileSelected) {
    if (f.propsRefreshArmed) RefreshMenuProps();
  } else {
    f.propsRefreshArmed = true;
  }
  if (g.achievements) g.achievements->addTimePlayed();
  D.dofPower(1.0f).dofRange(2 * std::sin(0.2f * t) + 5.5f).dofZ(2 * std::sin(0.4f * t) + 6.0f);
  if (PausedWhileInactive(f.wasInactive)) return true;
  GetGameMusic().update();
  if (Kb.bp(MENU_KEY_SPACE) && g.achievements) g.achievements->SetAchievement("ACH_WIN_100_GAMES");
  return m.update();
}

// --- the props ---
Int MenuPropsCount(Int files) {
  if (files == 7) return 6;
  if (files > 7) return files - 2;
  return files;
}

void RefreshMenuProps() {
  Int files = 0;
  for (FileFind ff(GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName); ff();)
    if (ff.type == FSTD_FILE) files++;
  const Int count = MenuPropsCount(files);
  for (Int i = MenuProps.elms() - 1; i >= 0; i--) MenuProps[i].hidden = count < MenuProps[i].id;
  GetMainMenuFrame().propsRefreshArmed = false;
}

// --- its draw ---
namespace {
void MenuRender() { Game::World.draw(); }
} // namespace

void MainMenuDraw() {
  Renderer(&MenuRender);
  GameMenu& m = GetGameMenu();
  if (!m.inGame) {
    MainMenuFrame& f = GetMainMenuFrame();
    if (!m.mainWindow.profileSelected) f.fadeAlpha = 255;
    // Held at 0 from below: a long frame would otherwise wrap the byte to opaque.
    else if (f.fadeAlpha > 1) f.fadeAlpha = Max(0.0f, f.fadeAlpha - 150 * Time.d());
    else f.fadeAlpha = 0;
    DisplayDraw::rect(Color(0, 0, 0, Byte(Int(f.fadeAlpha))), Rect(-D.w(), -D.h(), D.w(), D.h()));
  }
  m.draw();
}
