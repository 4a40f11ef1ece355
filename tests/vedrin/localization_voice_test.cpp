// Voice lines of the localisation on a running sound layer: every listed
// file of the line plays, at half volume without a speaker, as the speaker's
// voice in 2D in a cutscene and in 3D at the speaker otherwise.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "frame/localization.h"
#include "ui/game_menu.h"
#include "sound/sound_fixture.h"
#include "vedrin_files.h"

using namespace MV;
using namespace SndTest;

namespace localization_voice_test {
class LocalizationVoiceTest : public SoundLayerTest {
 protected:
  VedrinTest::GameFolder folder;
  Localization           loc;

  void SetUp() override {
    SoundLayerTest::SetUp();
    ASSERT_TRUE(started);
    std::filesystem::create_directories(folder.path("data/Sound/VoiceOvers_en"));
    for (const char* n : {"mary1a.wav", "mary1b.wav", "gene2.wav"})
      ASSERT_TRUE(WriteSoundFile(folder.path(std::string("data/Sound/VoiceOvers_en/") + n),
                                 WaveFile(1, 22050, 16, Pcm16Constant(22050, 4000))));
    ASSERT_TRUE(VedrinTest::WriteText16(folder.path("data/localization/voices.txt"),
                                        {u"Mary_1 = \"mary1a.wav\"", u"mary_1 = \"mary1b.wav\"", u"Gene_2 = gene2.wav",
                                         u"GeneCut_2 = \"gene2.wav\"", u"Mary_2 = \"missing.wav\""}));
    ASSERT_TRUE(VedrinTest::WriteSubtitles(folder.path("data/localization/subtitles_en.xml"),
                                           {{u"Mary", u"1", {u"hello"}}, {u"MaryCut", u"1", {u"cut"}}}));
    ASSERT_TRUE(loc.load());
  }
  size_t buffers() { return DsCount("IDirectSound_CreateSoundBuffer"); }
  // Whether the last buffer made has 3D control (DSBCAPS_CTRL3D).
  bool last3D() {
    const std::string a = LastArgs("IDirectSound_CreateSoundBuffer");
    return (std::stoul(a.substr(0, a.find('|')), nullptr, 16) & 0x10) != 0;
  }
};

TEST_F(LocalizationVoiceTest, WithoutSpeakerEveryListedFilePlays) {
  const size_t before = buffers();
  loc.playVoice(1, 1, nullptr);
  EXPECT_EQ(buffers(), before + 2); // both entries of Mary_1, names compared without case
  loc.playVoice(3, 2, nullptr);     // its value is not a quoted name
  loc.playVoice(1, 3, nullptr);     // no entry
  EXPECT_EQ(buffers(), before + 2);
}

TEST_F(LocalizationVoiceTest, SpeakerInACutsceneSpeaksIn2DElseIn3DWithRangeTwo) {
  EnemyManager e;
  e.state = EnemyManager::STATE_CUTSCENE;
  loc.playVoice(4, 2, &e);
  EXPECT_TRUE(e.voice.playing());
  EXPECT_EQ(std::u16string(e.voice.name()()), u"Sound/VoiceOvers_en/gene2.wav");
  EXPECT_FLOAT_EQ(e.voice.volume(), 1);
  EXPECT_FALSE(last3D());
  e.voice.del();
  e.state = 0;
  loc.playVoice(4, 2, &e);
  EXPECT_TRUE(e.voice.playing());
  EXPECT_TRUE(last3D());
  EXPECT_FLOAT_EQ(e.voice.range(), 2);
  EXPECT_EQ(e.voice.pos(), e.pos());
  EXPECT_FLOAT_EQ(e.voice.volume(), 1);
  e.voice.del();
}

TEST_F(LocalizationVoiceTest, TextPlaysTheVoiceOfSpeakersOnly) {
  EnemyManager e;
  Str          out;
  loc.text(out, 1, 1, &e);
  EXPECT_EQ(std::u16string(out()), u"hello");
  EXPECT_TRUE(e.voice.playing());
  EXPECT_EQ(loc.history.elms(), 1);
  e.voice.del();
  const size_t before = buffers();
  loc.text(out, 40, 1, nullptr);
  EXPECT_EQ(buffers(), before);
}
} // namespace localization_voice_test

namespace localization_voice_test {
// The game menu pauses the line a character is speaking and lets it go on
// when it closes; a line that had ended does not start again.
TEST_F(LocalizationVoiceTest, TheMenuPausesASpokenLineAndResumesOnlyThatOne) {
  EnemyManager e;
  e.state = EnemyManager::STATE_CUTSCENE;
  loc.playVoice(4, 2, &e);
  ASSERT_TRUE(e.voice.playing());
  tick(3); // under way: its position is past 0
  GetGameMenu().open = true;
  e.pauseVoiceInMenu();
  EXPECT_FALSE(e.voice.playing());
  GetGameMenu().open = false;
  e.pauseVoiceInMenu();
  EXPECT_TRUE(e.voice.playing());
  e.voice.stop();
  GetGameMenu().open = true;
  e.pauseVoiceInMenu();
  GetGameMenu().open = false;
  e.pauseVoiceInMenu();
  EXPECT_FALSE(e.voice.playing());
}
} // namespace localization_voice_test

namespace localization_voice_test {
// A character's sound follows its distance to the player every 0.1 s:
// (range - distance) / range inside the range, kept beyond it; the
// position given does not count.
TEST_F(LocalizationVoiceTest, VolumeByTheCharactersDistance) {
  EnemyManager e;
  loc.playVoice(4, 2, &e);
  ASSERT_TRUE(e.voice.playing());
  e.voice.volume(1);
  e.distToPlayer = 4;
  e.volumeTimer = 0.05f - Time.d();
  e.fadeSoundByDistance(10, Vec(100, 0, 0), e.voice);
  EXPECT_FLOAT_EQ(e.voice.volume(), 1) << "not yet 0.1 s";
  e.volumeTimer = 0.11f;
  e.fadeSoundByDistance(10, Vec(100, 0, 0), e.voice);
  EXPECT_NEAR(e.voice.volume(), 0.6f, 1e-5f);
  EXPECT_EQ(e.volumeTimer, 0);
  e.distToPlayer = 12;
  e.volumeTimer = 0.11f;
  e.fadeSoundByDistance(10, Vec(0, 0, 0), e.voice);
  EXPECT_NEAR(e.voice.volume(), 0.6f, 1e-5f) << "beyond the range";
  EXPECT_EQ(e.volumeTimer, 0);
}
} // namespace localization_voice_test
