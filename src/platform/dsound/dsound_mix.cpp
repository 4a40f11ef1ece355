// The DirectSound slice's state, log and faults, its mixer and the harness.
//   state and log   W, Note, Faulted, CheckLock, text helpers
//   mixer           NowFrame, Advance, MixInto, CatchUp, Restart
//   harness         Reset, SetLockCheck, Harness::*
#include <cmath>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/clock.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/dsound/dsound_world.h"

namespace Platform::DSound {
namespace Detail {
World& W() {
  static World w;
  return w;
}

void Note(const char* function, const std::string& args, int64_t result) {
  W().log.add(function, args, result);
}

bool Faulted(const char* function, HRESULT* result) {
  int64_t r = 0;
  if (!W().faults.shouldFail(function, r)) return false;
  *result = r ? HRESULT(r) : DSERR_GENERIC;
  return true;
}

void CheckLock(const char* function, int buffer_id) {
  World& w = W();
  if (!w.lockHeld || w.lockHeld()) return;
  w.violations++;
  // Always kept, whatever the logging switch says: tests look for none.
  w.log.addAlways("LockViolation", std::string(function) + "|" + BufferName(buffer_id), 0);
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%g", v);
  return buf;
}

std::string Vec(const Vec3& v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }
std::string BufferName(int id) { return "b" + std::to_string(id); }

// ---------------------------------------------------------------------------
// Mixer. Output frame k lies at k / 48000 s of the platform clock. A buffer's
// position moves by frequency / 48000 sample frames per output frame, kept
// exactly as a frame and a fraction in 48000ths, and is sampled with linear
// interpolation.

static uint64_t NowFrame() {
  uint64_t ns = PerfCounter(); // PerfFrequency is 10^9: 48000 / 10^9 = 6 / 125000
  return ns / 125000 * 6 + ns % 125000 * 6 / 125000;
}

// Moves a playing buffer on by n output frames without mixing.
static void Advance(BufferState& b, uint64_t n) {
  if (!b.playing || !n) return;
  unsigned __int128 f = (unsigned __int128)b.fraction + (unsigned __int128)n * b.frequency;
  unsigned __int128 to = b.frame + f / Harness::SinkRate;
  b.fraction = uint32_t(f % Harness::SinkRate);
  if (to < b.frames) {
    b.frame = uint64_t(to);
  } else if (b.looping) {
    b.frame = uint64_t(to % b.frames);
  } else {
    b.playing = false;
    b.frame = 0;
    b.fraction = 0;
  }
}

// One sample of a frame as a float in [-1, 1), for each sample width.
template <int Bytes> static float Convert(const uint8_t* p) {
  if constexpr (Bytes == 1) return (float(p[0]) - 128.0f) / 128.0f;
  else if constexpr (Bytes == 2) return float(int16_t(uint16_t(p[0] | p[1] << 8))) / 32768.0f;
  else if constexpr (Bytes == 3) return float(int32_t(uint32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24)) >> 8) / 8388608.0f;
  else return float(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24)) /
              2147483648.0f;
}

static double Distance(const Vec3& a, const Vec3& b) {
  double x = double(a.x) - b.x, y = double(a.y) - b.y, z = double(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

// The position moved on by one output frame: whole sample frames and part
// 48000ths, the fraction's carry taken into the frame.
static void StepPosition(uint64_t& frame, uint32_t& fraction, uint32_t whole, uint32_t part) {
  frame += whole;
  fraction += part;
  uint32_t carry = fraction >= uint32_t(Harness::SinkRate);
  fraction -= carry * uint32_t(Harness::SinkRate);
  frame += carry;
}

// A position at or past the end wraps (looping) or stops the buffer.
static void WrapOrStop(BufferState& b) {
  if (b.frame < b.frames) return;
  if (b.looping) {
    b.frame %= b.frames;
  } else {
    b.playing = false;
    b.frame = 0;
    b.fraction = 0;
  }
}

// One output frame added at out: each channel interpolated by f from the
// sample frame at p towards the one at q, scaled by g.
template <int Bytes, bool Stereo>
static void MixFrame(float* out, const uint8_t* p, const uint8_t* q, float f, float g) {
  float l0 = Convert<Bytes>(p), l = l0 + (Convert<Bytes>(q) - l0) * f, r = l;
  if constexpr (Stereo) {
    float r0 = Convert<Bytes>(p + Bytes);
    r = r0 + (Convert<Bytes>(q + Bytes) - r0) * f;
  }
  out[0] += g * l;
  out[1] += g * r;
}

// One output frame of the buffer, then the position moved on, wrapping or
// stopping at the end: the general step, for the frames where the next
// sample frame is the buffer's first one or the end is reached.
template <int Bytes, bool Stereo>
static void MixStep(float* out, BufferState& b, float g, uint32_t whole, uint32_t part) {
  uint64_t i = b.frame, j = i + 1;
  if (j >= b.frames) j = b.looping ? 0 : i;
  const uint8_t* data = b.data.data();
  MixFrame<Bytes, Stereo>(out, data + size_t(i) * b.block, data + size_t(j) * b.block,
                          float(b.fraction) * (1.0f / float(Harness::SinkRate)), g);
  StepPosition(b.frame, b.fraction, whole, part);
  WrapOrStop(b);
}

// n output frames of the buffer's inside: every frame read lies at most at
// frames - 2, so the next sample frame is always the following one and no
// end is reached before the last step. The same arithmetic as MixStep, so
// the sums are bit for bit the same, in a loop without calls or branches but
// the fraction's carry.
template <int Bytes, bool Stereo>
static void MixInside(float* out, uint64_t n, BufferState& b, float g, uint32_t whole, uint32_t part) {
  const uint8_t* data = b.data.data();
  const size_t   block = b.block;
  uint64_t       frame = b.frame;
  uint32_t       fraction = b.fraction;
  const float    scale = 1.0f / float(Harness::SinkRate);
  for (uint64_t k = 0; k < n; k++) {
    const uint8_t* p = data + size_t(frame) * block;
    MixFrame<Bytes, Stereo>(out + 2 * k, p, p + block, float(fraction) * scale, g);
    StepPosition(frame, fraction, whole, part);
  }
  b.frame = frame;
  b.fraction = fraction;
}

#if defined(__SSE2__)
// 16-bit samples, the usual case, with both channels (or both sample frames
// of a mono buffer) in one vector: the same operations per lane as MixFrame.
template <bool Stereo>
static void MixInside16(float* out, uint64_t n, BufferState& b, float g, uint32_t whole, uint32_t part) {
  const uint8_t* data = b.data.data();
  const size_t   block = b.block;
  uint64_t       frame = b.frame;
  uint32_t       fraction = b.fraction;
  const float    scale = 1.0f / float(Harness::SinkRate);
  const __m128   unit = _mm_set1_ps(1.0f / 32768.0f), gain = _mm_set1_ps(g);
  for (uint64_t k = 0; k < n; k++) {
    const uint8_t* p = data + size_t(frame) * block;
    __m128         f = _mm_set1_ps(float(fraction) * scale);
    __m128i        words;
    if constexpr (Stereo) {
      words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); // left, right of this frame and the next
    } else {
      int32_t two;
      std::memcpy(&two, p, 4); // this frame and the next
      words = _mm_cvtsi32_si128(two);
    }
    __m128 s = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16)), unit);
    __m128 s0, s1;
    if constexpr (Stereo) {
      s0 = s;                    // l0 r0 .. ..
      s1 = _mm_movehl_ps(s, s);  // l1 r1 .. ..
    } else {
      s0 = _mm_shuffle_ps(s, s, _MM_SHUFFLE(0, 0, 0, 0)); // l0 l0
      s1 = _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1)); // l1 l1
    }
    __m128 v = _mm_add_ps(s0, _mm_mul_ps(_mm_sub_ps(s1, s0), f));
    __m128 o = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + 2 * k)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * k), _mm_castps_si128(_mm_add_ps(o, _mm_mul_ps(gain, v))));
    StepPosition(frame, fraction, whole, part);
  }
  b.frame = frame;
  b.fraction = fraction;
}
#endif


// Output frames from the present position that read no sample frame past
// frames - 2, at most n.
static uint64_t InsideFrames(const BufferState& b, uint64_t n) {
  if (b.frames < 2 || b.frame > b.frames - 2) return 0;
  if (!b.frequency) return n;
  // Step t reads frame + (fraction + t * frequency) / 48000 (rounded down),
  // at most frames - 2 while fraction + t * frequency < (rest + 1) * 48000.
  unsigned __int128 limit = (unsigned __int128)(b.frames - 1 - b.frame) * Harness::SinkRate - b.fraction;
  unsigned __int128 steps = (limit + b.frequency - 1) / b.frequency;
  return steps < n ? uint64_t(steps) : n;
}

// n output frames of a buffer of one sample format: the inside in runs, the
// frames at the end one by one.
template <int Bytes, bool Stereo>
static void MixFormat(float* out, uint64_t n, BufferState& b, float g, uint32_t whole, uint32_t part) {
  for (uint64_t k = 0; k < n && b.playing;) {
    uint64_t m = InsideFrames(b, n - k);
    if (!m) {
      MixStep<Bytes, Stereo>(out + 2 * k, b, g, whole, part);
      k++;
      continue;
    }
#if defined(__SSE2__)
    if constexpr (Bytes == 2) MixInside16<Stereo>(out + 2 * k, m, b, g, whole, part);
    else
#endif
      MixInside<Bytes, Stereo>(out + 2 * k, m, b, g, whole, part);
    k += m;
    WrapOrStop(b); // only the last step can have reached the end
  }
}

// Adds n frames of a playing buffer to out (interleaved stereo).
static void MixInto(float* out, uint64_t n, BufferState& b) {
  double gain = std::pow(10.0, double(b.volume) / 2000.0);
  if (b.is3D()) {
    // Inverse distance beyond the minimum distance, held at the maximum
    // distance; no head-related filtering.
    double d = Distance(b.committed.position, b.device->committed.position);
    if (d > b.committed.maxDistance) d = b.committed.maxDistance;
    if (d > b.committed.minDistance) gain *= b.committed.minDistance / d;
  }
  float    g = float(gain);
  uint32_t whole = b.frequency / Harness::SinkRate, part = b.frequency % Harness::SinkRate;
  // Sample widths of 1 to 4 bytes and one or two channels: the formats a
  // buffer can be made with.
  using Mix = void (*)(float*, uint64_t, BufferState&, float, uint32_t, uint32_t);
  static constexpr Mix by_format[4][2] = {{MixFormat<1, false>, MixFormat<1, true>},
                                          {MixFormat<2, false>, MixFormat<2, true>},
                                          {MixFormat<3, false>, MixFormat<3, true>},
                                          {MixFormat<4, false>, MixFormat<4, true>}};
  by_format[b.format.wBitsPerSample / 8 - 1][b.format.nChannels == 2](out, n, b, g, whole, part);
}

void CatchUp() {
  World&   w = W();
  uint64_t now = NowFrame();
  if (!w.started || now < w.mixedFrame) { // first look, or the clock changed mode and went back
    w.started = true;
    w.mixedFrame = now;
    return;
  }
  uint64_t n = now - w.mixedFrame;
  if (!n) return;
  w.mixedFrame = now;
  // A long silence of the callers is not mixed beyond what the sink keeps.
  uint64_t skip = !w.mixing ? n : n > w.sinkCapacity ? n - w.sinkCapacity : 0;
  for (BufferState* b : w.buffers)
    if (!b->primary) Advance(*b, skip);
  n -= skip;
  if (!n) return;
  size_t base = w.sink.size();
  w.sink.resize(base + size_t(n) * 2, 0.0f);
  for (BufferState* b : w.buffers)
    if (!b->primary && b->playing) MixInto(w.sink.data() + base, n, *b);
  size_t keep = size_t(w.sinkCapacity) * 2;
  if (w.sink.size() > 2 * keep) w.sink.erase(w.sink.begin(), w.sink.end() - std::ptrdiff_t(keep));
}

void Restart() {
  World& w = W();
  w.started = true;
  w.mixedFrame = NowFrame();
  w.sink.clear();
}
} // namespace Detail

using namespace Detail;

// ---------------------------------------------------------------------------
// Log, faults and the harness.

CallLog& Log() { return W().log; }

void SetLogging(bool on) { W().log.setOn(on); }

void FailNext(const std::string& function, int count, int64_t result) { W().faults.failNext(function, count, result); }

void SetLockCheck(bool (*held)()) {
  std::lock_guard<std::mutex> g(W().mutex);
  W().lockHeld = held;
}

void Reset() {
  World&                      w = W();
  std::lock_guard<std::mutex> g(w.mutex);
  w.log.reset(false);
  w.faults.clear();
  w.devicePresent = true;
  w.monoRule = false;
  w.mixing = true;
  w.violations = 0;
  w.sinkCapacity = 10 * Harness::SinkRate;
  if (w.buffers.empty()) w.nextBuffer = 1; // names start again at "b1"
  if (w.devices.empty()) w.nextDevice = 1;
  Restart();
}

namespace Harness {
void SetDevicePresent(bool present) {
  std::lock_guard<std::mutex> g(W().mutex);
  W().devicePresent = present;
}

void Set3DMonoRule(bool on) {
  std::lock_guard<std::mutex> g(W().mutex);
  W().monoRule = on;
}

void SetMixing(bool on) {
  std::lock_guard<std::mutex> g(W().mutex);
  CatchUp();
  W().mixing = on;
}

void SetSinkCapacity(uint64_t frames) {
  std::lock_guard<std::mutex> g(W().mutex);
  CatchUp();
  W().sinkCapacity = frames ? frames : 1;
}

std::vector<float> TakeSink() {
  std::lock_guard<std::mutex> g(W().mutex);
  CatchUp();
  std::vector<float> out;
  out.swap(W().sink);
  return out;
}

int LockViolations() {
  std::lock_guard<std::mutex> g(W().mutex);
  return W().violations;
}

int LiveDevices() {
  std::lock_guard<std::mutex> g(W().mutex);
  return int(W().devices.size());
}

int LiveBuffers() {
  std::lock_guard<std::mutex> g(W().mutex);
  int n = 0;
  for (BufferState* b : W().buffers) n += !b->primary;
  return n;
}

static D3DVECTOR D3(const Vec3& v) { return {v.x, v.y, v.z}; }

BufferView Buffer(int id) {
  std::lock_guard<std::mutex> g(W().mutex);
  CatchUp();
  BufferView v;
  for (BufferState* b : W().buffers) {
    if (b->id != id) continue;
    v.exists = true;
    v.flags = b->flags;
    v.format = b->format;
    v.size = b->size;
    v.playing = b->playing;
    v.looping = b->looping;
    v.playCursor = b->cursor();
    v.frequency = b->frequency;
    v.volume = b->volume;
    v.openLocks = int(b->locks.size());
    v.algorithm = b->algorithm;
    v.position = D3(b->committed.position);
    v.velocity = D3(b->committed.velocity);
    v.minDistance = b->committed.minDistance;
    v.maxDistance = b->committed.maxDistance;
  }
  return v;
}

int LastBufferId() {
  std::lock_guard<std::mutex> g(W().mutex);
  int id = 0;
  for (BufferState* b : W().buffers)
    if (!b->primary && b->id > id) id = b->id;
  return id;
}

ListenerView Listener() {
  std::lock_guard<std::mutex> g(W().mutex);
  ListenerView v;
  for (DeviceState* d : W().devices) {
    if (!d->hasListener) continue;
    v.exists = true;
    v.position = D3(d->committed.position);
    v.velocity = D3(d->committed.velocity);
    v.front = D3(d->committed.front);
    v.top = D3(d->committed.top);
  }
  return v;
}
} // namespace Harness
} // namespace Platform::DSound
