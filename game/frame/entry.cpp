#include "frame/entry.h"

#include "application/mouse.h"
#include "base/app.h"
#include "cutscenes/cutscene_director.h"
#include "file/data_path.h"
#include "file/pak_set.h"
#include "frame/device_data.h"
#include "frame/game_music.h"
#include "frame/game_settings.h"
#include "frame/game_states.h"
#include "frame/loading_screen.h"
#include "frame/localization.h"
#include "frame/statistics_startup.h"
#include "frame/steam_achievements.h"
#include "graphics/display.h"
#include "objects/game_globals.h"
#include "platform/physx/harness.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/api_log.h"
#include "platform/winmm/mixer.h"

using namespace MV;

void InitPre() {
  App.name("Vedrin");
  App.flag = APP_WORK_IN_BACKGROUND | APP_DISABLE_WIN_KEY | APP_FREE_IMAGE_DATA | APP_FREE_PHYS_DATA; // 0xC0240
  DataPath("data");
  Paks.add("engine.pak", nullptr, true);
  D.viewFov(1.1344640f, FOV_MODE(0)).viewFrom(0.01f);
  GetGameMusic().load();
  LoadSettingsFiles();
  Ms.visible(false);
  GetLocalization().load();
  InstallCutsceneScripts();
  StartStatistics();
  Saves.startLoading = [] { GetLoadingScreen().start(); };
}

Bool Init() {
  StateIntro.set();
  return true;
}

Bool Main() {
  if (CSteamAchievements* s = GetGameGlobals().achievements) s->addTimePlayed();
  return true;
}

void KeepNoCallLogs() {
  Platform::Win32::SetLogging(false);
  Platform::PhysX::Harness::SetLogging(false);
  Platform::WinMM::SetLogging(false);
  Platform::Steam::Harness::SetLogging(false);
}

void Shut() {
  GetLocalization().clearHistory();
  GameGlobals& g = GetGameGlobals();
  if (g.achievements) g.achievements->StoreStats();
  Platform::Steam::SteamAPI_Shutdown();
  // Cleared as well: a second shut-down or a late Main must not reach a
  // destroyed object.
  delete g.achievements;
  g.achievements = nullptr;
  // The device data of the game's globals and managers goes before the
  // display does: an image destroyed after it can no longer give its
  // texture back.
  GameplayNoise.del();
  IntroVideo.del();
  IntroLogo.del();
  GetLoadingScreen().background.del();
  ReleaseDeviceData();
}
