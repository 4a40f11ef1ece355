// Sound and music through their bindings, on the running sound layer over
// the DirectSound and mixer stand-ins: play with a file is create then play,
// the listener's mute moves it out of range through its position setter,
// the music player's reference forms reach the pointer forms, and the
// globals scripts name are the engine's objects.
#include <gtest/gtest.h>

#include "bind_machine.h"
#include "sound/listener.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "sound/sound_volume.h"
#include "sound/app_volume.h"
#include "sound/sound_fixture.h"

namespace bind_sound_test {
using namespace BindMachineTest;
using namespace SndTest;
namespace DS = Platform::DSound;

class BindSoundTest : public SoundLayerTest {
 protected:
  // Writes a wave file under the given name through the fixture and returns its path as the
  // engine's string, so the tests load sounds by file name as a script does.
  Str wave(const std::string& name) { return str(file(name, WaveFile(1, 48000, 16, Pcm16Constant(4800, 8192)))); }
};

// The sound stays created from the file whatever play reports; a file that
// does not load gives false and nothing else.
TEST_F(BindSoundTest, PlayWithAFileCreatesTheSoundEvenWhenPlayingFails) {
  ASSERT_TRUE(started);
  // The second path is only formed, with no file written there, so loading it must fail.
  Str name = wave("a.wav"), missing = str(dir.file("missing.wav"));
  // Played and created are separate columns because play with a file is two steps. The middle row
  // passes the first and fails the second: the result is false, yet the sound exists.
  const struct {
    const char* why;
    const Str*  file;
    Bool        failLock; // the first lock of the buffer fails: play cannot start
    Bool        played;
    Bool        created;
  } rows[] = {{"plays", &name, false, true, true},
              {"created, cannot start", &name, true, false, true},
              {"does not load", &missing, false, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    BindMachine m;
    Sound& s = m.make<Sound>(200);
    m.put<Ptr>(16, &s);
    m.put<const Str*>(24, r.file);
    m.put<Bool>(32, false);
    m.put<Flt>(36, 1);
    m.put<Int>(40, VOLUME_FX);
    // The failure is armed after the setup and right before the call, so it meets the lock made by
    // play. The row with the missing file does not arm it, since a load that fails may reach no
    // lock and would leave the failure waiting for a later sound.
    if (r.failLock) DS::FailNext("IDirectSoundBuffer_Lock");
    // A Bool takes one byte. With the pattern there, a wrapper that wrote no result would not read
    // as false.
    m.fill(64, 1, 0xEE);
    m.perform("Bool MV.Sound.play(const MV.Str&,Bool,Flt,MV.VOLUME_GROUP)",
              {BStack(64), BStackRef(16), BStackRef(24), BStack(32), BStack(36), BStack(40)});
    EXPECT_EQ(m.get<Bool>(64), r.played);
    // raws() above zero is the sign that the sound was created, whether or not it plays.
    EXPECT_EQ(s.raws() > 0, r.created);
    EXPECT_EQ(s.playing(), r.played);
    m.perform("void MV.Sound.~Sound()", {BStack(200)});
    EXPECT_EQ(s.raws(), 0);
  }
  // The positioned form the same way.
  BindMachine m;
  Sound& s = m.make<Sound>(200);
  Vec pos(3, 0, 0);
  m.put<Ptr>(16, &s);
  m.put<Ptr>(24, &name);
  m.put<Ptr>(32, &pos);
  m.put<Flt>(40, 2);
  m.put<Bool>(44, true);
  m.put<Flt>(48, 1);
  m.put<Int>(52, VOLUME_FX);
  // Playing is made to fail here as well, so the checks below see what creation alone left behind:
  // raw sounds, the loop flag from slot 44 and the position from slot 32.
  DS::FailNext("IDirectSoundBuffer_Lock");
  m.perform("Bool MV.Sound.play(const MV.Str&,const MV.Vec&,Flt,Bool,Flt,MV.VOLUME_GROUP)",
            {BStack(64), BStackRef(16), BStackRef(24), BStackRef(32), BStack(40), BStack(44), BStack(48), BStack(52)});
  EXPECT_FALSE(m.get<Bool>(64));
  EXPECT_GT(s.raws(), 0);
  EXPECT_TRUE(s.loop());
  EXPECT_EQ(s.pos(), pos);
  // The sound lives in the machine's frame, so it is ended by hand, while the fixture's sound
  // layer is still running.
  s.~Sound();
}

TEST_F(BindSoundTest, MuteMovesTheListenerOutOfRangeAndKeepsItsOrientation) {
  // Position and velocity start with nonzero values so that the changes made by mute can be seen:
  // (1, 2, 3) becomes 1e16 on each axis and (4, 5, 6) becomes zero. The direction and up vectors
  // must come back as set here.
  Listener.orn(Vec(0, 0, 1), Vec(0, 1, 0)).pos(Vec(1, 2, 3), Vec(4, 5, 6));
  BindMachine m;
  m.put<Ptr>(16, &Listener);
  m.perform("MV.ListenerControl& MV.ListenerControl.mute()", {BStackRef(64), BStackRef(16)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&Listener));
  EXPECT_EQ(Listener.pos(), Vec(1e16f, 1e16f, 1e16f));
  EXPECT_EQ(Listener.vel(), Vec(0, 0, 0));
  m.perform("const MV.Vec& MV.ListenerControl.dir()const", {BStackRef(64), BStackRef(16)});
  EXPECT_EQ(*m.get<Vec*>(64), Vec(0, 0, 1));
  m.perform("const MV.Vec& MV.ListenerControl.up()const", {BStackRef(64), BStackRef(16)});
  EXPECT_EQ(*m.get<Vec*>(64), Vec(0, 1, 0));
  // Listener is a global shared with other tests, so it is brought back from 1e16 before this one
  // ends.
  Listener.pos(Vec(0, 0, 0), Vec(0, 0, 0));
}

TEST_F(BindSoundTest, TheMusicPlayersReferenceFormsReachThePointerForms) {
  Str a = wave("m1.wav"), b = wave("m2.wav");
  MusicTheme theme;
  theme += a;
  theme += b;
  const struct {
    const char* text;
    Bool        byRef; // the reference form gets the theme's address, the pointer form the stored pointer
  } sets[] = {{"void MV.MusicManager.set(MV.MusicTheme&)", true}, {"void MV.MusicManager.set(MV.MusicTheme*)", false}};
  for (const auto& t : sets) {
    SCOPED_TRACE(t.text);
    // Clearing the theme before each row keeps the result of the row before from satisfying the
    // check.
    Music.set(null);
    BindMachine m;
    m.put<Ptr>(16, &Music);
    m.put<Ptr>(24, &theme);
    // Slot 24 holds the theme's address in both rows; only the way it is passed differs.
    // BStackRef(24) hands over the theme behind the address, BStack(24) the slot with the pointer
    // in it.
    m.perform(t.text, {BStackRef(16), t.byRef ? BStackRef(24) : BStack(24)});
    EXPECT_EQ(Music.theme(), &theme);
  }
  const struct {
    const char* text;
    Bool        byRef;
  } plays[] = {{"void MV.MusicManager.play(MV.MusicTheme&,Int)", true},
               {"void MV.MusicManager.play(MV.MusicTheme*,Int)", false}};
  for (const auto& p : plays) {
    SCOPED_TRACE(p.text);
    Music.set(null);
    BindMachine m;
    m.put<Ptr>(16, &Music);
    m.put<Ptr>(24, &theme);
    m.put<Int>(32, 1);
    m.perform(p.text, {BStackRef(16), p.byRef ? BStackRef(24) : BStack(24), BStack(32)});
    EXPECT_EQ(Music.theme(), &theme);
  }
  // The player holds the address of a local theme, so it has to let go of it, and the ticks have
  // to run, before the theme goes out of scope.
  Music.set(null);
  tick(2);
}

TEST_F(BindSoundTest, VolumeControlsAndTheGlobalsAreTheEnginesObjects) {
  const struct {
    const char* name;
    Ptr         object;
  } globals[] = {{"MV.AppVolume", &AppVolume}, {"MV.SoundVolume", &SoundVolume}, {"MV.Listener", &Listener},
                 {"MV.Music", &Music}};
  // Addresses are compared, so a copy with equal contents would not pass: a script that changes
  // one of these globals must change the object the engine uses.
  for (const auto& g : globals) EXPECT_EQ(FindScriptGlobal(MVTest::P(g.name)), g.object) << g.name;

  BindMachine m;
  m.put<Ptr>(16, &SoundVolume);
  // 0.25 and 0.5 are exact in binary floating point, so the values read back can be compared for
  // equality. They also differ from each other, so a getter that returned the other volume would
  // be noticed.
  m.put<Flt>(32, 0.25f);
  m.perform("void MV.SoundVolumeControl.ambient(Flt)", {BStackRef(16), BStack(32)});
  m.perform("Flt MV.SoundVolumeControl.ambient()const", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<Flt>(64), 0.25f);
  m.put<Flt>(32, 0.5f);
  m.perform("void MV.SoundVolumeControl.global(Flt)", {BStackRef(16), BStack(32)});
  m.perform("Flt MV.SoundVolumeControl.global()const", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<Flt>(64), 0.5f);
  // The volumes are global state as well; both go back to 1 so that later sounds are not quieter.
  SoundVolume.ambient(1).global(1);

  m.put<Ptr>(16, &AppVolume);
  m.put<Bool>(32, true);
  m.perform("void MV.AppVolumeClass.mute(Bool)", {BStackRef(16), BStack(32)});
  m.perform("Bool MV.AppVolumeClass.mute()const", {BStack(64), BStackRef(16)});
  EXPECT_TRUE(m.get<Bool>(64));
  // Switching off is checked as well as on, so a getter stuck at true would fail. It also leaves
  // the application unmuted for the tests that follow.
  m.put<Bool>(32, false);
  m.perform("void MV.AppVolumeClass.mute(Bool)", {BStackRef(16), BStack(32)});
  m.perform("Bool MV.AppVolumeClass.mute()const", {BStack(64), BStackRef(16)});
  EXPECT_FALSE(m.get<Bool>(64));
}
} // namespace bind_sound_test
