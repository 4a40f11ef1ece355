// The narration video: it plays to its last frame, holding Escape for more
// than 2 s skips it, a release restarts the count, and stopVideo ends it.
// Clips come from libtheoraenc; Escape from the DirectInput stand-in.
#include <gtest/gtest.h>

#include "application/input_fixture.h"
#include "application/kb_codes.h"
#include "frame/story_screen.h"
#include "sound/sound_files.h"
#include "sound/theora_clips.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace story_video_test {
class StoryVideoTest : public MVTest::InputFixture {
 protected:
  MVTest::TempDir dir;
  StoryScreen     s;

  void SetUp() override {
    InputFixture::SetUp();
    Start(0, true);
  }
  void TearDown() override {
    s.stopVideo();
    InputFixture::TearDown();
  }
  // A clip of `frames` frames at 10 per second.
  Str clip(Int frames) {
    std::string path = dir.file("narration.ogv");
    EXPECT_TRUE(SndTest::WriteSoundFile(path, SndTest::FlatTheoraClip(frames).bytes));
    return Str(path.c_str());
  }
  // Frames of 100 ms until the video stops; the seconds it ran.
  Flt runVideo(Flt limit = 20) {
    Flt t = 0;
    while (s.videoPlaying && t < limit) {
      Frame(100);
      t += 0.1f;
      s.updateVideo();
    }
    return t;
  }
};

TEST_F(StoryVideoTest, TheVideoPlaysToItsLastFrame) {
  s.createVideo(clip(15));
  EXPECT_TRUE(s.videoPlaying);
  EXPECT_EQ(s.videoTime, 0);
  Flt ran = runVideo();
  EXPECT_NEAR(ran, 1.5f, 0.25f);
  EXPECT_FALSE(s.videoPlaying);
  EXPECT_EQ(s.videoTime, 0);
}

TEST_F(StoryVideoTest, HoldingEscapeForMoreThanTwoSecondsSkipsIt) {
  s.createVideo(clip(200)); // 20 s
  Key(KB_ESC, true);
  Flt ran = runVideo();
  EXPECT_NEAR(ran, 2.1f, 0.15f);
  EXPECT_FALSE(s.videoPlaying);
  Key(KB_ESC, false);
}

TEST_F(StoryVideoTest, ReleasingEscapeStartsTheHoldAgain) {
  s.createVideo(clip(200));
  Key(KB_ESC, true);
  for (Int i = 0; i < 15; i++) Frame(100), s.updateVideo();
  Key(KB_ESC, false);
  Frame(100), s.updateVideo();
  EXPECT_EQ(s.skipHold, 0);
  Key(KB_ESC, true);
  for (Int i = 0; i < 15; i++) Frame(100), s.updateVideo();
  EXPECT_TRUE(s.videoPlaying) << "1.5 s twice is not a 2 s hold";
  s.stopVideo();
  EXPECT_FALSE(s.videoPlaying);
  EXPECT_EQ(s.videoTime, 0);
  Key(KB_ESC, false);
}
} // namespace story_video_test
