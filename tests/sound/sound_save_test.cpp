/*
 * Checks that a sound's state survives a trip through an in-memory file, and that damaged states
 * are refused or brought within bounds. A state is either one false byte, for a handle without a
 * sound, or a true byte, a version, 41 bytes of fixed fields and the name of the sound file. The
 * round trip uses save and then load; the corrupt cases write the same layout by hand with a field
 * changed. Loading opens the named file again, so a test that expects success writes it to disk
 * first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "file/file.h"
#include "sound/playing_sound.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "testing/file_bytes.h"

using namespace MV;
using namespace SndTest;

namespace {
class SaveTest : public SoundLayerTest {
 protected:
  // A 1 s, 22.05 kHz 16-bit mono sound: 44100 bytes.
  Str song() { return str(file("saved.wav", WaveFile(1, 22050, 16, Pcm16Ramp(22050)))); }
};

// A saved state written field by field, as a hostile file may hold it.
struct SavedFields {
  UInt version = 0;
  // With playing 0 a loaded sound is stopped, so its position can be compared just as the load
  // left it.
  Byte is3D = 1, loop = 1, playing = 0, group = 2, fadeMode = 1;
  // 1001 lies inside a 2-byte sample frame; a load is expected to round it down to 1000.
  Int  position = 1001;
  Flt  volume = 0.5f, speed = 1.5f, range = 3, fadeLevel = 0.25f, fadeStep = 0.1f;
  Flt  pos[3] = {1, 2, 3};
};
// The order and widths of these puts are the format itself: nothing in the bytes names a field, so
// a call moved or left out shifts the meaning of all that follows. The leading true says that a
// sound follows. Ahead of the name stand 2 + 5 + 4 + 32 = 43 bytes.
std::vector<Byte> SaveTestBytes(const SavedFields& s, const Str& name) {
  File f;
  f.writeMem();
  f.putBool(true).cmpUIntV(s.version);
  f.putByte(s.is3D).putByte(s.loop).putByte(s.playing).putByte(s.group).putByte(s.fadeMode).putInt(s.position);
  f.putFlt(s.volume).putFlt(s.speed).putFlt(s.range).putFlt(s.fadeLevel).putFlt(s.fadeStep);
  f.putFlt(s.pos[0]).putFlt(s.pos[1]).putFlt(s.pos[2]).putStr(name);
  return MVTest::Written(f);
}

TEST_F(SaveTest, APlaying3DSoundComesBackAsItWas) {
  Sound s;
  Str   name = song();
  ASSERT_TRUE(s.play(name, Vec(1, 2, 3), 4, true, 0.5f, VOLUME_VOICE));
  s.speed(1.5f);
  // 1.06 s is 20 ticks of 53 ms, so the four ticks below bring the level to 0.2 and the save
  // happens in mid-fade.
  s.fadeInFromSilence(1.06f); // 0.05 a tick
  tick(4);
  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  // The clock has not moved since the save, so this is the position the state holds.
  Int heard = s.raw();
  std::vector<Byte> b = MVTest::Written(f);
  // The 41 is five single bytes, a 4-byte position and eight 4-byte floats; the name takes 4 bytes
  // besides its characters.
  ASSERT_EQ(b.size(), size_t(1 + 1 + 41 + 4 + name.length()));
  EXPECT_EQ((std::vector<Byte>(b.begin(), b.begin() + 7)), (std::vector<Byte>{1, 0, 1, 1, 1, VOLUME_VOICE, 1}));
  Int   raw;
  Flt   fields[8];
  // Flag, version and five single bytes put the position at offset 7 and the floats at 11. Neither
  // offset is a multiple of 4, hence memcpy instead of a cast pointer.
  std::memcpy(&raw, &b[7], 4);
  std::memcpy(fields, &b[11], 32);
  EXPECT_EQ(raw, heard);
  EXPECT_EQ(fields[0], 0.5f);  // volume
  EXPECT_EQ(fields[1], 1.5f);  // speed
  EXPECT_EQ(fields[2], 4.0f);  // range
  EXPECT_NEAR(fields[3], 0.2f, 1e-6f); // fade level
  EXPECT_NEAR(fields[4], 0.05f, 1e-6f); // fade step
  EXPECT_EQ(fields[5], 1.0f);
  EXPECT_EQ(fields[6], 2.0f);
  EXPECT_EQ(fields[7], 3.0f);

  Sound t;
  f.pos(0);
  ASSERT_TRUE(t.load(f));
  EXPECT_TRUE(f.end());
  PlayingSound& r = *t.record();
  EXPECT_TRUE(r.buffer.has3D());
  EXPECT_TRUE(t.loop());
  EXPECT_TRUE(t.playing());
  EXPECT_EQ(r.group, VOLUME_VOICE);
  EXPECT_EQ(r.fadeMode, 1);
  // Compared with the saved bits, not with 0.2 and 0.05: the steps gather rounding errors, but a
  // load has to keep the values exactly.
  EXPECT_EQ(r.fadeLevel, fields[3]);
  EXPECT_EQ(r.fadeStep, fields[4]);
  EXPECT_EQ(t.volume(), 0.5f);
  EXPECT_EQ(t.speed(), 1.5f);
  EXPECT_EQ(t.range(), 4);
  EXPECT_TRUE(Equal(t.pos(), Vec(1, 2, 3)));
  EXPECT_EQ(t.raw(), heard / 2 * 2); // it plays on from there
  EXPECT_EQ(t.name(), name);
}

TEST_F(SaveTest, AnEndedSoundSavesOneFalseAndLoadsAsAnEmptyHandle) {
  Sound s;
  ASSERT_TRUE(s.play(str(file("short.wav", WaveFile(1, 22050, 16, Pcm16Ramp(100))))));
  // Four ticks are 212 ms, past the 160 ms buffer half that holds the 200 bytes of data, so the
  // sound has ended before it is saved.
  tick(4);
  ASSERT_FALSE(s.playing());
  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  EXPECT_EQ(MVTest::Written(f), std::vector<Byte>{0});
  Sound t;
  // The handle holds a loaded sound first, so the null record below shows that loading a false
  // flag drops it.
  t.create(song());
  f.pos(0);
  EXPECT_TRUE(t.load(f));
  EXPECT_EQ(t.record(), nullptr);
  Sound never;
  f.reset();
  ASSERT_TRUE(never.save(f)); // never made
  EXPECT_EQ(MVTest::Written(f), std::vector<Byte>{0});
}

TEST_F(SaveTest, CorruptStatesAreRefusedOrKeptWithinBounds) {
  Str  name = song();
  // Takes a plain function pointer, so the lambdas cannot capture. Each row starts from fresh
  // defaults and differs only in what its lambda sets.
  auto with = [](void (*change)(SavedFields&)) {
    SavedFields s;
    change(s);
    return s;
  };
  struct Row {
    const char* why;
    SavedFields fields;
    bool        loads;
    Flt         volume, speed, fadeLevel, fadeStep, range;
    Byte        fadeMode, group;
    Int         rawPos;
  };
  // After the fields come the expected results. NaN becomes 1 for volume, speed and fade level,
  // but 0 for fade step and range. The sign of the step follows the fade mode: mode 1 turns -0.1
  // into 0.1, mode 2 turns 0.1 into -0.1, and mode 0 leaves it. A position of 1 << 30 is cut to
  // the sound's 44100 bytes.
  const Row rows[] = {
      {"as saved", SavedFields(), true, 0.5f, 1.5f, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"version 1", with([](SavedFields& s) { s.version = 1; }), false, 0, 0, 0, 0, 0, 0, 0, 0},
      {"NaN volume", with([](SavedFields& s) { s.volume = NAN; }), true, 1, 1.5f, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"infinite volume", with([](SavedFields& s) { s.volume = INFINITY; }), true, 1, 1.5f, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"volume below 0", with([](SavedFields& s) { s.volume = -INFINITY; }), true, 0, 1.5f, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"NaN speed", with([](SavedFields& s) { s.speed = NAN; }), true, 0.5f, 1, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"infinite speed", with([](SavedFields& s) { s.speed = INFINITY; }), true, 0.5f, FLT_MAX, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"negative speed", with([](SavedFields& s) { s.speed = -3; }), true, 0.5f, 0, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"fade level 5", with([](SavedFields& s) { s.fadeLevel = 5; }), true, 0.5f, 1.5f, 1, 0.1f, 3, 1, 2, 1000},
      {"NaN fade level", with([](SavedFields& s) { s.fadeLevel = NAN; }), true, 0.5f, 1.5f, 1, 0.1f, 3, 1, 2, 1000},
      {"NaN fade step", with([](SavedFields& s) { s.fadeStep = NAN; }), true, 0.5f, 1.5f, 0.25f, 0, 3, 1, 2, 1000},
      {"infinite fade step", with([](SavedFields& s) { s.fadeStep = INFINITY; }), true, 0.5f, 1.5f, 0.25f, FLT_MAX, 3, 1, 2, 1000},
      {"fade in stepping down", with([](SavedFields& s) { s.fadeStep = -0.1f; }), true, 0.5f, 1.5f, 0.25f, 0.1f, 3, 1, 2, 1000},
      {"fade out stepping up", with([](SavedFields& s) { s.fadeMode = 2; }), true, 0.5f, 1.5f, 0.25f, -0.1f, 3, 2, 2, 1000},
      {"no fade keeps its step", with([](SavedFields& s) { s.fadeMode = 0; s.fadeStep = -0.1f; }), true, 0.5f, 1.5f, 0.25f, -0.1f, 3, 0, 2, 1000},
      {"fade mode 7", with([](SavedFields& s) { s.fadeMode = 7; }), true, 0.5f, 1.5f, 0.25f, 0.1f, 3, 0, 2, 1000},
      {"group 9", with([](SavedFields& s) { s.group = 9; }), true, 0.5f, 1.5f, 0.25f, 0.1f, 3, 1, VOLUME_FX, 1000},
      {"NaN range", with([](SavedFields& s) { s.range = NAN; }), true, 0.5f, 1.5f, 0.25f, 0.1f, 0, 1, 2, 1000},
      {"position before the start", with([](SavedFields& s) { s.position = -5; }), true, 0.5f, 1.5f, 0.25f, 0.1f, 3, 1, 2, 0},
      {"position past the end", with([](SavedFields& s) { s.position = 1 << 30; }), true, 0.5f, 1.5f, 0.25f, 0.1f, 3, 1, 2, 44100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<Byte> bytes = SaveTestBytes(r.fields, name);
    File              f(bytes.data(), UInt(bytes.size()));
    Sound             s;
    // Loading over a sound already made shows that a refused state also releases the old one.
    s.create(name);
    ASSERT_EQ(s.load(f), r.loads);
    EXPECT_TRUE(f.end()); // the whole record is read either way
    PlayingSound& p = *s.record();
    if (!r.loads) {
      EXPECT_EQ(s.raws(), 0); // released
      continue;
    }
    EXPECT_EQ(s.volume(), r.volume);
    EXPECT_EQ(s.speed(), r.speed);
    EXPECT_EQ(p.fadeLevel, r.fadeLevel);
    EXPECT_EQ(p.fadeStep, r.fadeStep);
    EXPECT_EQ(s.range(), r.range);
    EXPECT_EQ(p.fadeMode, r.fadeMode);
    EXPECT_EQ(p.group, r.group);
    EXPECT_EQ(p.rawPos, r.rawPos);
  }
  // Cut anywhere, a state is refused and nothing is read past the file.
  std::vector<Byte> whole = SaveTestBytes(SavedFields(), name);
  // The fixed part is 43 bytes, so the cuts run from the flag alone to everything but the name.
  for (size_t n = 1; n < 44; n++) {
    File  f(whole.data(), UInt(n));
    Sound s;
    EXPECT_FALSE(s.load(f)) << n;
  }
  // A complete state whose sound file does not exist: the load fails and the handle stays empty.
  std::vector<Byte> missing = SaveTestBytes(SavedFields(), str(dir.file("missing.wav")));
  File              f(missing.data(), UInt(missing.size()));
  Sound             s;
  EXPECT_FALSE(s.load(f));
  EXPECT_EQ(s.raws(), 0);
}

// The device is taken away between the fixture's Reset and InitSound. Were InitSound to return
// false, SetUp would not wait for a sound thread.
class SaveWithoutDeviceTest : public SaveTest {
  bool startLayer() override {
    DSH::SetDevicePresent(false);
    return InitSound();
  }
};

TEST_F(SaveWithoutDeviceTest, ASilentProgramStillReadsPastASavedState) {
  std::vector<Byte> bytes = SaveTestBytes(SavedFields(), Str("x.wav"));
  // The extra byte marks the exact end of the record. It is read back below only if the failed
  // load consumed everything up to the name's last character and no more.
  bytes.push_back(0x5A); // what follows in the file
  File  f(bytes.data(), UInt(bytes.size()));
  Sound s;
  EXPECT_FALSE(s.load(f));
  EXPECT_EQ(f.getByte(), 0x5A);
}
} // namespace
