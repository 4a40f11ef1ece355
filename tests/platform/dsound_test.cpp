#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "testing/manual_clock.h"

namespace {
namespace DS = Platform::DSound;
namespace DSH = Platform::DSound::Harness;

// Only a non-null value matters here, because SetCooperativeLevel is expected to refuse a null
// window.
DS::HWND DsTestWindow() { return reinterpret_cast<DS::HWND>(uintptr_t(0x1234)); }

// Builds a PCM format whose derived fields agree: 2 channels of 16 bits give a block of 2 * 16 / 8
// = 4 bytes, and 44100 Hz gives 176400 bytes a second. The description test then spoils one field
// at a time.
DS::WAVEFORMATEX DsTestFormat(int channels, int rate, int bits) {
  DS::WAVEFORMATEX f{};
  f.wFormatTag = DS::WAVE_FORMAT_PCM;
  f.nChannels = DS::WORD(channels);
  f.nSamplesPerSec = DS::DWORD(rate);
  f.nBlockAlign = DS::WORD(channels * bits / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  f.wBitsPerSample = DS::WORD(bits);
  return f;
}

// A device at the priority level, on the manual clock.
class DirectSoundTest : public testing::Test {
 protected:
  MVTest::ManualClock clock;
  DS::IDirectSound*   ds = nullptr;

  void SetUp() override {
    // The reset comes before the device is created, so the test starts from fresh state. Logging
    // is on because several tests read their calls back as records.
    DS::Reset();
    DS::SetLogging(true);
    ASSERT_EQ(DS::DirectSoundCreate(nullptr, &ds, nullptr), DS::DS_OK);
    // Without a cooperative level CreateSoundBuffer answers DSERR_PRIOLEVELNEEDED, so this must
    // precede any use of make.
    ASSERT_EQ(ds->SetCooperativeLevel(DsTestWindow(), DS::DSSCL_PRIORITY), DS::DS_OK);
  }
  void TearDown() override {
    // The pointer is null when creation failed or when a test has released the device itself.
    if (ds) ds->Release();
    // Releasing the device also releases the buffers it still has, so this checks that cleanup,
    // not whether the test released each buffer.
    EXPECT_EQ(DSH::LiveBuffers(), 0);
    EXPECT_EQ(DSH::LiveDevices(), 0);
    // The check is a callback installed by a test; it is taken out so that it does not judge the
    // calls of the next one.
    DS::SetLockCheck(nullptr);
    DS::Reset();
  }

  // The caller owns the returned reference. The default flags suit a buffer without 3D; a 3D
  // buffer passes 0xB2 and an algorithm, as 0xE2 with an algorithm is refused. The format is taken
  // by value, so its address is valid during the creation call.
  DS::IDirectSoundBuffer* make(DS::WAVEFORMATEX f, DS::DWORD bytes, DS::DWORD flags = 0xE2,
                               DS::GUID algorithm = DS::GUID_NULL) {
    DS::DSBUFFERDESC d{sizeof(DS::DSBUFFERDESC), flags, bytes, 0, &f, algorithm};
    DS::IDirectSoundBuffer* b = nullptr;
    // ASSERT_EQ needs a function returning void, so a failure is recorded here and the test
    // carries on with the pointer as it is.
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS::DS_OK);
    return b;
  }
  // Writes bytes at offset.
  static void Write(DS::IDirectSoundBuffer* b, DS::DWORD offset, const std::vector<uint8_t>& bytes) {
    void*     p = nullptr;
    DS::DWORD n = 0;
    // No second pointer is given, so the range must fit before the end of the buffer; one that
    // wraps would fail here. An ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(b->Lock(offset, DS::DWORD(bytes.size()), &p, &n, nullptr, nullptr, 0), DS::DS_OK);
    std::memcpy(p, bytes.data(), bytes.size());
    ASSERT_EQ(b->Unlock(p, n, nullptr, 0), DS::DS_OK);
  }
  // Lays samples out low byte first, as PCM does: 8192 is 0x2000 and becomes 00 20. Going through
  // uint16_t keeps the shift of a negative sample well defined.
  static std::vector<uint8_t> Samples16(std::initializer_list<int16_t> s) {
    std::vector<uint8_t> b;
    for (int16_t v : s) {
      b.push_back(uint8_t(uint16_t(v)));
      b.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return b;
  }
};

// Each row creates one buffer and expects either a buffer or a given error with no buffer. Faults
// in the wave format answer DSERR_BADFORMAT, while a bad size, clashing flags and the mono rule
// answer DSERR_INVALIDPARAM.
TEST_F(DirectSoundTest, BufferDescriptionsAreCheckedAsTheSystemDoes) {
  struct Row {
    const char*      why;
    DS::WAVEFORMATEX format;
    DS::DWORD        bytes, flags;
    DS::GUID         algorithm;
    bool             monoRule;
    DS::HRESULT      result;
  };
  DS::WAVEFORMATEX good = DsTestFormat(2, 44100, 16), float_tag = good, three = DsTestFormat(3, 44100, 16),
                   bits12 = DsTestFormat(1, 44100, 12), slow = DsTestFormat(1, 99, 16), fast = DsTestFormat(1, 200001, 16),
                   bad_align = good, bad_rate = good;
  // Each spoiled copy differs from the good format in one field, so the refusal can have only that
  // cause.
  float_tag.wFormatTag = 3;
  bad_align.nBlockAlign = 3;
  bad_rate.nAvgBytesPerSec = 1;
  const Row rows[] = {
      {"16-bit stereo", good, 56448, 0xE2, DS::GUID_NULL, false, DS::DS_OK},
      {"8-bit mono 3D", DsTestFormat(1, 22050, 8), 7056, 0xB2, DS::DS3DALG_HRTF_FULL, true, DS::DS_OK},
      {"24 and 32 bits", DsTestFormat(2, 48000, 24), 600, 0xA2, DS::GUID_NULL, false, DS::DS_OK},
      {"stereo 3D without the mono rule", good, 56448, 0xB2, DS::DS3DALG_HRTF_LIGHT, false, DS::DS_OK},
      {"stereo 3D with the mono rule", good, 56448, 0xB2, DS::DS3DALG_HRTF_LIGHT, true, DS::DSERR_INVALIDPARAM},
      {"not PCM", float_tag, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"three channels", three, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"12 bits", bits12, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"99 Hz", slow, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"200001 Hz", fast, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"a wrong block", bad_align, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"a wrong byte rate", bad_rate, 56448, 0xE2, DS::GUID_NULL, false, DS::DSERR_BADFORMAT},
      {"3 bytes", good, 3, 0xE2, DS::GUID_NULL, false, DS::DSERR_INVALIDPARAM},
      {"3D and pan", good, 56448, 0xF2, DS::DS3DALG_HRTF_FULL, false, DS::DSERR_INVALIDPARAM},
      {"an algorithm without 3D", good, 56448, 0xE2, DS::DS3DALG_HRTF_FULL, false, DS::DSERR_INVALIDPARAM},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    DSH::Set3DMonoRule(r.monoRule);
    DS::WAVEFORMATEX        f = r.format;
    DS::DSBUFFERDESC        d{sizeof(DS::DSBUFFERDESC), r.flags, r.bytes, 0, &f, r.algorithm};
    DS::IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), r.result);
    // A refused creation must leave the out pointer null.
    EXPECT_EQ(b != nullptr, r.result == DS::DS_OK);
    if (b) {
      EXPECT_EQ(DSH::Buffer(DSH::LastBufferId()).algorithm == r.algorithm, true);
      b->Release();
    }
  }
  // The primary buffer is described with no size and no format. It hands out the listener
  // interface but not the 3D buffer interface.
  DS::DSBUFFERDESC primary{sizeof(DS::DSBUFFERDESC), DS::DSBCAPS_PRIMARYBUFFER | DS::DSBCAPS_CTRL3D, 0, 0, nullptr,
                           DS::GUID_NULL};
  DS::IDirectSoundBuffer* p = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&primary, &p, nullptr), DS::DS_OK);
  void* listener = nullptr;
  EXPECT_EQ(p->QueryInterface(DS::IID_IDirectSound3DBuffer, &listener), DS::E_NOINTERFACE);
  EXPECT_EQ(p->QueryInterface(DS::IID_IDirectSound3DListener, &listener), DS::DS_OK);
  // Release returns the references left. The listener keeps the primary buffer alive until its own
  // release, which brings the count to 0 and makes the listener disappear.
  EXPECT_EQ(p->Release(), 1u); // the listener holds it
  EXPECT_TRUE(DSH::Listener().exists);
  EXPECT_EQ(static_cast<DS::IDirectSound3DListener*>(listener)->Release(), 0u);
  EXPECT_FALSE(DSH::Listener().exists);

  DS::IDirectSound* other = nullptr;
  ASSERT_EQ(DS::DirectSoundCreate(nullptr, &other, nullptr), DS::DS_OK);
  DS::WAVEFORMATEX f = good;
  DS::DSBUFFERDESC d{sizeof(DS::DSBUFFERDESC), 0xE2, 56448, 0, &f, DS::GUID_NULL};
  DS::IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(other->CreateSoundBuffer(&d, &b, nullptr), DS::DSERR_PRIOLEVELNEEDED); // no cooperative level yet
  EXPECT_EQ(other->SetCooperativeLevel(nullptr, DS::DSSCL_PRIORITY), DS::DSERR_INVALIDPARAM);
  other->Release();
  // The fixture's device already exists, so only the new creation fails and teardown can still
  // release the first one.
  DSH::SetDevicePresent(false);
  EXPECT_EQ(DS::DirectSoundCreate(nullptr, &other, nullptr), DS::DSERR_NODRIVER);
}

TEST_F(DirectSoundTest, TheCursorFollowsTheClockWrapsWhenLoopingAndStopsAtTheEndOtherwise) {
  DS::IDirectSoundBuffer* b = make(DsTestFormat(2, 24000, 16), 24000 * 4); // 1 s
  // Neither start value is an expected result, which shows that the calls really write their
  // answers.
  DS::DWORD               play = 1, status = 9;
  ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS::DS_OK);
  EXPECT_EQ(play, 0u);
  b->Play(0, 0, DS::DSBPLAY_LOOPING);
  // 250 ms at 24000 Hz is 6000 frames, and at 4 bytes each that is byte 24000.
  clock.advanceMs(250);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 24000u); // a quarter: frequency x block bytes a second
  b->GetStatus(&status);
  EXPECT_EQ(status, DS::DSBSTATUS_PLAYING | DS::DSBSTATUS_LOOPING);
  b->SetFrequency(36000);
  // 36000 more frames from frame 6000 give 42000; less one round of 24000 that is frame 18000,
  // byte 72000. The new frequency counts only from the moment it was set.
  clock.advanceMs(1000); // 1.5 times as fast: from a quarter round to three quarters
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 72000u);
  b->Stop();
  clock.advanceMs(100);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 72000u); // stopped where it was
  b->SetCurrentPosition(4 * 1000 + 3); // inside frame 1000
  // Played without looping, the buffer runs out at frame 24000 and stops by itself: the status
  // drops to 0 and the cursor goes back to the start.
  b->Play(0, 0, 0);
  clock.advanceMs(1000); // 36000 frames from 1000: past the 24000 of the buffer
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(b->SetFrequency(99), DS::DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(0), DS::DS_OK); // the format's own
  DS::DWORD hz = 0;
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 24000u);
  // Volume runs from -10000 to 0, and these two values lie just outside either end.
  EXPECT_EQ(b->SetVolume(1), DS::DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DS::DSERR_INVALIDPARAM);
  b->Release();
}

// A lock of 200 bytes at 900 in a 1000-byte buffer splits into 100 bytes up to the end and 100
// from the start. Without room to return the second part the call is refused.
TEST_F(DirectSoundTest, ALockThatWouldWrapNeedsTheSecondPointer) {
  DS::IDirectSoundBuffer* b = make(DsTestFormat(1, 22050, 16), 1000);
  void *    p1 = nullptr, *p2 = nullptr;
  DS::DWORD n1 = 0, n2 = 0;
  EXPECT_EQ(b->Lock(900, 200, &p1, &n1, nullptr, nullptr, 0), DS::DSERR_INVALIDPARAM);
  ASSERT_EQ(b->Lock(900, 200, &p1, &n1, &p2, &n2, 0), DS::DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(n2, 100u);
  // The second part begins at byte 0, so the first lies 900 bytes after it.
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 900);
  EXPECT_EQ(DSH::Buffer(DSH::LastBufferId()).openLocks, 1);
  // Unlock must name both parts. The refused call leaves the lock open, which is why the full one
  // after it succeeds.
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS::DSERR_INVALIDPARAM); // not that lock
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS::DS_OK);
  // Refused in turn are an offset at the very end, an empty range and a range longer than the
  // buffer.
  EXPECT_EQ(b->Lock(1000, 10, &p1, &n1, nullptr, nullptr, 0), DS::DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, 0), DS::DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DS::DSERR_INVALIDPARAM);
  std::string b_name = "b" + std::to_string(DSH::LastBufferId());
  std::vector<Platform::CallRecord> locks = DS::Log().records("IDirectSoundBuffer_Lock");
  // Refused calls are logged too: two locks at offset 900 and the three bad ranges make five.
  // Record 1 is the one that succeeded.
  ASSERT_EQ(locks.size(), 5u);
  EXPECT_EQ(locks[1].args, b_name + "|900|200|0x0");
  EXPECT_EQ(locks[1].result, 0);
  // The log gives the parts as offset and sizes instead of pointers, so the text can be compared
  // between runs.
  EXPECT_EQ(DS::Log().records("IDirectSoundBuffer_Unlock").back().args, b_name + "|900|100|100");
  b->Release();
}

TEST_F(DirectSoundTest, LocksWithoutTheNamedLockAreViolations) {
  // Being static, the flag can be read by a lambda without captures. It is initialized once per
  // process, so the test sets it back to true before it ends.
  static bool held = true;
  DS::SetLockCheck([] { return held; });
  DS::IDirectSoundBuffer* b = make(DsTestFormat(1, 22050, 16), 1000);
  Write(b, 0, Samples16({1, 2}));
  EXPECT_EQ(DSH::LockViolations(), 0);
  held = false;
  // The calls still succeed, as Write asserts; a missing lock is counted and logged, not refused.
  Write(b, 0, Samples16({1, 2}));
  EXPECT_EQ(DSH::LockViolations(), 2); // the lock and the unlock
  EXPECT_EQ(DS::Log().count("LockViolation"), 2u);
  held = true;
  b->Release();
}

TEST_F(DirectSoundTest, PlayingBuffersAreMixedIntoTheSinkWithGainAndResampling) {
  // At 24 kHz a buffer gives one of its samples every other sink frame and
  // the midpoint between them.
  DS::IDirectSoundBuffer* half_rate = make(DsTestFormat(1, 24000, 16), 8);
  Write(half_rate, 0, Samples16({0, 8192, 16384, 8192}));
  DS::IDirectSoundBuffer* stereo = make(DsTestFormat(2, 48000, 8), 4);
  // 8-bit samples are unsigned around 0x80: 0xC0 is (192 - 128) / 128 = 0.5 and 0x40 is -0.5. At a
  // gain of 10^(-2000 / 2000) = 0.1 they add 0.05 left and take 0.05 away right.
  Write(stereo, 0, {0xC0, 0x40, 0xC0, 0x40}); // +0.5 left, -0.5 right
  stereo->SetVolume(-2000);       // a tenth
  // Empties the sink, so that the next take holds just the sound of the millisecond that follows.
  DSH::TakeSink();
  half_rate->Play(0, 0, DS::DSBPLAY_LOOPING);
  stereo->Play(0, 0, DS::DSBPLAY_LOOPING);
  clock.advanceMs(1);
  std::vector<float> sink = DSH::TakeSink();
  // 1 ms at 48 kHz is 48 frames of two channels.
  ASSERT_EQ(sink.size(), 96u);
  // 8192 / 32768 is 0.25, so the four samples and their midpoints make a ramp of 8 sink frames,
  // the last leading back to the first sample. The mono buffer sounds in both channels.
  const float ramp[8] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.375f, 0.25f, 0.125f};
  for (size_t k = 0; k < 48; k++) {
    EXPECT_NEAR(sink[2 * k], ramp[k % 8] + 0.05f, 1e-6f) << k;
    EXPECT_NEAR(sink[2 * k + 1], ramp[k % 8] - 0.05f, 1e-6f) << k;
  }
  // Both are released while still playing; the next millisecond must be silent.
  stereo->Release();
  half_rate->Release();
  clock.advanceMs(1);
  for (float v : DSH::TakeSink()) EXPECT_EQ(v, 0.0f);
}

TEST_F(DirectSoundTest, SampleWidthsConvertToTheSameLevel) {
  struct Row { int bits; std::vector<uint8_t> bytes; };
  // Every width spells a quarter of full scale: 0xA0 is 32 above the 8-bit centre of 128, and the
  // wider ones have 0x20 as their top byte, as in 0x2000 / 32768.
  const Row rows[] = {{8, {0xA0}}, {16, {0x00, 0x20}}, {24, {0x00, 0x00, 0x20}}, {32, {0x00, 0x00, 0x00, 0x20}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bits);
    std::vector<uint8_t>    whole;
    for (int i = 0; i < 8; i++) whole.insert(whole.end(), r.bytes.begin(), r.bytes.end());
    DS::IDirectSoundBuffer* b = make(DsTestFormat(1, 48000, r.bits), DS::DWORD(whole.size()));
    Write(b, 0, whole);
    DSH::TakeSink();
    b->Play(0, 0, DS::DSBPLAY_LOOPING);
    clock.advanceMs(1);
    // Exact comparison works because 0.25 has an exact float form and equal neighbours leave
    // interpolation nothing to change.
    for (float v : DSH::TakeSink()) EXPECT_EQ(v, 0.25f);
    b->Release();
  }
}

// The mixing rule of the stand-in, one output frame at a time: the play
// position moves frequency / 48000 sample frames per output frame, kept as a
// frame and a fraction in 48000ths, each channel interpolated linearly
// towards the next sample frame (the first one when looping at the end, the
// same one at the end otherwise), scaled by the volume's gain and added.
std::vector<float> ReferenceMix(const std::vector<uint8_t>& data, int channels, int bits, uint32_t frequency,
                                bool looping, long volume, size_t out_frames) {
  const int      bytes = bits / 8, block = channels * bytes;
  const uint64_t frames = data.size() / size_t(block);
  auto sample = [&](uint64_t frame, int channel) {
    const uint8_t* p = data.data() + frame * size_t(block) + size_t(channel * bytes);
    switch (bytes) {
      case 1: return (float(p[0]) - 128.0f) / 128.0f;
      case 2: return float(int16_t(uint16_t(p[0] | p[1] << 8))) / 32768.0f;
      // The three bytes go into the top of a 32-bit word, and shifting down by 8 brings the sign
      // along: 00 00 20 becomes 0x200000, which over 8388608 is 0.25.
      case 3: return float(int32_t(uint32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24)) >> 8) / 8388608.0f;
      default: return float(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24)) /
                      2147483648.0f;
    }
  };
  // Volume is in hundredths of a decibel: 0 gives 1 and -2000 gives 0.1.
  const float        g = float(std::pow(10.0, double(volume) / 2000.0));
  std::vector<float> out(out_frames * 2, 0.0f);
  uint64_t           frame = 0;
  uint32_t           fraction = 0;
  for (size_t k = 0; k < out_frames; k++) {
    uint64_t next = frame + 1 < frames ? frame + 1 : looping ? 0 : frame;
    // The results are compared for equality, so the form and order of these float operations
    // matter; dividing by 48000 instead could change the last bit.
    float    f = float(fraction) * (1.0f / 48000.0f);
    float    l0 = sample(frame, 0), l = l0 + (sample(next, 0) - l0) * f, r = l;
    if (channels == 2) {
      float r0 = sample(frame, 1);
      r = r0 + (sample(next, 1) - r0) * f;
    }
    out[2 * k] += g * l;
    out[2 * k + 1] += g * r;
    // At 44100 Hz the first step gives frame 0 and fraction 44100, the second 88200, which is
    // frame 1 and fraction 40200. Carrying the remainder as an integer keeps rounding errors from
    // building up.
    uint64_t to = frame * 48000 + fraction + frequency;
    frame = to / 48000;
    fraction = uint32_t(to % 48000);
    if (frame >= frames) {
      // The rest of the output keeps the zeros it was created with.
      if (!looping) break;
      // The remainder, not a single subtraction, lands inside the buffer even when one step is
      // longer than the whole buffer.
      frame %= frames;
    }
  }
  return out;
}

TEST_F(DirectSoundTest, MixingFollowsTheRuleToTheBitForEveryFormatRateAndEnd) {
  struct Row {
    int      channels, bits;
    uint32_t frequency;
    bool     looping;
    long     volume;
    uint32_t frames; // of the buffer
  };
  const Row rows[] = {
      {2, 16, 44100, true, -600, 997},   // the usual case, wrapping many times
      {1, 16, 22050, true, 0, 101},      // mono, slower than the output
      {2, 16, 96000, true, -100, 313},   // two frames and more per output frame
      {1, 16, 44100, false, -300, 1500}, // plays once and stops within the time
      {2, 8, 11025, true, -50, 64},
      {1, 24, 48000, true, 0, 77},       // the output rate: no fraction
      {2, 32, 100, true, -1000, 2},      // the smallest rate, two frames
      {2, 16, 48001, false, 0, 1},       // a single frame
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.channels) + "ch " + std::to_string(r.bits) + "bit " + std::to_string(r.frequency));
    const int            block = r.channels * r.bits / 8;
    std::vector<uint8_t> data(size_t(r.frames) * size_t(block));
    uint32_t             seed = r.frequency ^ uint32_t(r.frames);
    // Repeatable noise: the 32-bit state wraps around by definition, and its top byte is used.
    for (uint8_t& byte : data) byte = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    // The format always says 44100 Hz, so the speed of each row comes from SetFrequency.
    DS::IDirectSoundBuffer* b = make(DsTestFormat(r.channels, 44100, r.bits), DS::DWORD(data.size()));
    Write(b, 0, data);
    ASSERT_EQ(b->SetFrequency(r.frequency), DS::DS_OK);
    ASSERT_EQ(b->SetVolume(r.volume), DS::DS_OK);
    DSH::TakeSink();
    b->Play(0, 0, r.looping ? DS::DSBPLAY_LOOPING : 0);
    std::vector<float> sink;
    for (int step = 0; step < 7; step++) { // mixed in pieces, as calls come
      // The pieces last 1, 4, 7 up to 19 ms, 70 ms or 3360 frames in all. The reference is mixed
      // in one go, so a position or fraction lost between pieces would show.
      clock.advanceMs(step * 3 + 1);
      std::vector<float> piece = DSH::TakeSink();
      sink.insert(sink.end(), piece.begin(), piece.end());
    }
    std::vector<float> expected =
        ReferenceMix(data, r.channels, r.bits, r.frequency, r.looping, r.volume, sink.size() / 2);
    ASSERT_EQ(sink.size(), expected.size());
    // Stops at the first differing sample, since one slip in position would otherwise report
    // thousands.
    for (size_t i = 0; i < sink.size(); i++) ASSERT_EQ(sink[i], expected[i]) << "sample " << i;
    b->Release();
  }
}

TEST_F(DirectSoundTest, ThreeDSettingsAreHeardFromTheCommitOn) {
  DS::DSBUFFERDESC primary{sizeof(DS::DSBUFFERDESC), DS::DSBCAPS_PRIMARYBUFFER | DS::DSBCAPS_CTRL3D, 0, 0, nullptr,
                           DS::GUID_NULL};
  DS::IDirectSoundBuffer* p = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&primary, &p, nullptr), DS::DS_OK);
  void* l = nullptr;
  ASSERT_EQ(p->QueryInterface(DS::IID_IDirectSound3DListener, &l), DS::DS_OK);
  p->Release();
  auto* listener = static_cast<DS::IDirectSound3DListener*>(l);
  DS::IDirectSoundBuffer* b = make(DsTestFormat(1, 48000, 16), 4, 0xB2, DS::DS3DALG_NO_VIRTUALIZATION);
  Write(b, 0, Samples16({16384, 16384}));
  void* q = nullptr;
  ASSERT_EQ(b->QueryInterface(DS::IID_IDirectSound3DBuffer, &q), DS::DS_OK);
  auto* b3 = static_cast<DS::IDirectSound3DBuffer*>(q);
  // Deferred settings are readable at once but change the sound only when the listener commits
  // them.
  b3->SetPosition(0, 0, 10, DS::DS3D_DEFERRED);
  b3->SetMinDistance(2, DS::DS3D_DEFERRED);
  {
    DS::D3DVECTOR v{};
    b3->GetPosition(&v);
    EXPECT_EQ(v.z, 10); // the latest setting
  }
  DSH::TakeSink();
  b->Play(0, 0, DS::DSBPLAY_LOOPING);
  clock.advanceMs(1);
  for (float v : DSH::TakeSink()) EXPECT_EQ(v, 0.5f); // not committed: at the listener, full volume
  listener->CommitDeferredSettings();
  clock.advanceMs(1);
  // The source is 10 away with a minimum distance of 2, so 0.5 is scaled by 2 / 10 to 0.1.
  for (float v : DSH::TakeSink()) EXPECT_NEAR(v, 0.5f * 2 / 10, 1e-6f);
  // An immediate setting needs no commit: the listener at 6 and the source at 10 give 2 / 4, so
  // 0.25 is heard.
  listener->SetPosition(0, 0, 6, DS::DS3D_IMMEDIATE); // 4 away: half the minimum distance ratio
  clock.advanceMs(1);
  for (float v : DSH::TakeSink()) EXPECT_NEAR(v, 0.5f * 2 / 4, 1e-6f);
  EXPECT_EQ(DS::Log().records("IDirectSound3DListener_SetPosition").back().args, "0,0,6|0");
  EXPECT_EQ(listener->SetPosition(NAN, 0, 0, DS::DS3D_IMMEDIATE), DS::DSERR_INVALIDPARAM);
  b3->Release();
  b->Release();
  listener->Release();
}

TEST_F(DirectSoundTest, ReleasingTheDeviceReleasesItsBuffers) {
  // The returned references are dropped on purpose, leaving both buffers to the device.
  make(DsTestFormat(1, 22050, 16), 1000);
  make(DsTestFormat(1, 22050, 16), 1000);
  EXPECT_EQ(DSH::LiveBuffers(), 2);
  EXPECT_EQ(ds->Release(), 0u);
  // Keeps teardown from releasing the device a second time.
  ds = nullptr;
  EXPECT_EQ(DSH::LiveBuffers(), 0);
}

TEST_F(DirectSoundTest, AnyCallCanBeMadeToFail) {
  DS::IDirectSoundBuffer* b = make(DsTestFormat(1, 22050, 16), 1000);
  // One failure with a chosen code is armed, so the first Play fails and the second goes through.
  // Without a code the call answers DSERR_GENERIC.
  DS::FailNext("IDirectSoundBuffer_Play", 1, DS::DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DS::DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DS::DS_OK);
  DS::FailNext("IDirectSoundBuffer_GetCurrentPosition");
  // A failed call must leave the out value alone, so the 7 has to survive.
  DS::DWORD play = 7;
  EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS::DSERR_GENERIC);
  EXPECT_EQ(play, 7u);
  b->Release();
}
} // namespace
