// The game's start and end on its generated data set: InitPre's steps as
// start-up runs them (before the window, the sound and the display exist),
// from the folder that holds "data", with the save folder in a temporary
// folder; then Shut.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/mouse.h"
#include "base/app.h"
#include "data_set.h"
#include "file/data_path.h"
#include "file/pak_set.h"
#include "frame/entry.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "graphics/display.h"
#include "objects/game_globals.h"
#include "platform/steam/steam_api.h"
#include "sound/vorbis_callbacks.h"
#include "testing/engine_text.h"
#include "testing/stand_in_display.h"

using namespace MV;
namespace ST = Platform::Steam;

namespace {
TEST(GameStart, InitPreReadiesTheGameThenShutEndsIt) {
  DataSet* data;
  {
    MVTest::StandInDisplay display; // for the generator's fonts only
    FillSoundVorbisCallbacks();
    data = new DataSet("data");
  }
  ASSERT_TRUE(data->ok) << data->error;
  MVTest::TempDir home;
  GameGlobals&    g = GetGameGlobals();
  g.saveFolder = Str((home.path() + "/saves/").c_str());
  std::filesystem::create_directories(home.path() + "/saves");
  ST::Harness::Reset();
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(data->dir.path());
  App.appName.del();
  Ms.visible(true);

  ::InitPre();
  EXPECT_EQ(MVTest::Utf16(App.name()), u"Vedrin");
  EXPECT_EQ(App.flag, 0xC0240u);
  EXPECT_EQ(MVTest::Utf16(Str(DataPath())), u"data\\");
  EXPECT_NE(Paks.find(u"Shader/3/Main"), nullptr) << "engine.pak is mounted";
  EXPECT_FLOAT_EQ(D.viewFov(), 1.1344640f);
  EXPECT_FLOAT_EQ(D.viewFrom(), 0.01f);
  Int songs = 0;
  for (const MusicTheme& t : GetGameMusic().themes) songs += t.songs();
  EXPECT_GT(songs, 0) << "the music themes are built";
  EXPECT_NE(MVTest::ReadFile(home.path() + "/saves/config.txt"), "") << "the default settings are written";
  EXPECT_FALSE(Ms.visible());
  EXPECT_EQ(MVTest::Utf16(GetLocalization().language), u"en");
  Str tip;
  EXPECT_TRUE(GetLocalization().find(tip, Localization::TIP, 3, false).is());
  ASSERT_NE(g.achievements, nullptr) << "the statistics start with the Steam client";
  EXPECT_TRUE(ST::Harness::Running());

  std::filesystem::current_path(cwd);
  ::Shut();
  EXPECT_EQ(ST::Harness::ShutdownCount(), 1);
  EXPECT_EQ(g.achievements, nullptr);
  Paks.del();
  delete data;
}
} // namespace
