// Keyframed animation sets and the controller of the D3DX stand-in.
// Section index: rotations; sets; the controller; making one.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3dx_animation_internal.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
// Turns the animation data of a loaded file into keyframed sets and a controller that poses a
// frame hierarchy with them. The builder at the end sorts each animation's keys into a track,
// splits matrix keys into scale, rotation and translation, and pairs the track with the frame
// matrix it drives. Advancing time then maps the controller's position to ticks of the current
// set, samples the keyed channels of each matched track and writes the composed matrix straight
// into the frame. Sets hold the keys, while the controller holds the position and the sampling
// hints. Sets and controller are reference counted and delete themselves at zero.
const IID IID_ID3DXAnimationSet{0x4d4c3b6e, 0x0f2a, 0x4e8e, {0x9b, 0x61, 0x2a, 0x7c, 0x51, 0x30, 0x11, 0x01}};
const IID IID_ID3DXKeyframedAnimationSet{0x4d4c3b6e, 0x0f2a, 0x4e8e, {0x9b, 0x61, 0x2a, 0x7c, 0x51, 0x30, 0x11, 0x02}};

namespace Internal {
// --- rotations --------------------------------------------------------------------------------------------
namespace {
// S × R × T written row by row into `m` (16 floats).
void ComposeInto(float* m, const D3DXVECTOR3& s, const D3DXQUATERNION& q, const D3DXVECTOR3& t) {
  // The terms assume a unit quaternion. Each row of the rotation is multiplied by its own scale,
  // so scale acts before rotation. A quarter turn about z, with z = w = 0.7071, gives m[0] = 1 - 2
  // * 0.5 = 0 and m[1] = 2 * 0.5 = 1, which sends x to y.
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  m[0] = s.x * (1 - 2 * (y * y + z * z)), m[1] = s.x * 2 * (x * y + w * z), m[2] = s.x * 2 * (x * z - w * y), m[3] = 0;
  m[4] = s.y * 2 * (x * y - w * z), m[5] = s.y * (1 - 2 * (x * x + z * z)), m[6] = s.y * 2 * (y * z + w * x), m[7] = 0;
  m[8] = s.z * 2 * (x * z + w * y), m[9] = s.z * 2 * (y * z - w * x), m[10] = s.z * (1 - 2 * (x * x + y * y)), m[11] = 0;
  m[12] = t.x, m[13] = t.y, m[14] = t.z, m[15] = 1;
}
} // namespace

XMatrix Compose(const D3DXVECTOR3& s, const D3DXQUATERNION& q, const D3DXVECTOR3& t) {
  XMatrix m;
  ComposeInto(m.data(), s, q, t);
  return m;
}

void Decompose(const XMatrix& m, D3DXVECTOR3& s, D3DXQUATERNION& q, D3DXVECTOR3& t) {
  float r[3][3], len[3];
  for (int i = 0; i < 3; i++) {
    len[i] = std::sqrt(m[i * 4] * m[i * 4] + m[i * 4 + 1] * m[i * 4 + 1] + m[i * 4 + 2] * m[i * 4 + 2]);
    // A row of zero length can't be normalised, so the identity's row stands in for it. The scale
    // stays 0 and the rotation stays free of a division by zero.
    for (int j = 0; j < 3; j++) r[i][j] = len[i] > 0 ? m[size_t(i) * 4 + j] / len[i] : (i == j ? 1.0f : 0.0f);
  }
  s = {len[0], len[1], len[2]};
  t = {m[12], m[13], m[14]};
  // The inverse of Compose's rotation, from its largest diagonal term.
  const float trace = r[0][0] + r[1][1] + r[2][2];
  // For a rotation the trace is 4w² - 1, so a positive one means w is above one half and can be
  // divided by. k is then 1 / (4w): the identity has trace 3, k = 0.25 and w = 0.25 / 0.25 = 1.
  if (trace > 0) {
    const float k = 0.5f / std::sqrt(trace + 1);
    q = {(r[1][2] - r[2][1]) * k, (r[2][0] - r[0][2]) * k, (r[0][1] - r[1][0]) * k, 0.25f / k};
  } else if (r[0][0] >= r[1][1] && r[0][0] >= r[2][2]) {
    // With w small, the largest of x, y and z is found first and the others are divided by it.
    // Here k is 4x: a half turn about x has the diagonal 1, -1, -1, so k = 2 * sqrt(4) = 4 and q =
    // (1, 0, 0, 0).
    const float k = 2 * std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
    q = {0.25f * k, (r[0][1] + r[1][0]) / k, (r[0][2] + r[2][0]) / k, (r[1][2] - r[2][1]) / k};
  } else if (r[1][1] >= r[2][2]) {
    // The same with y largest: k is 4y, and the sums and differences of mirrored terms give the
    // other three parts.
    const float k = 2 * std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
    q = {(r[0][1] + r[1][0]) / k, 0.25f * k, (r[1][2] + r[2][1]) / k, (r[2][0] - r[0][2]) / k};
  } else {
    // The same with z largest, where k is 4z.
    const float k = 2 * std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
    q = {(r[0][2] + r[2][0]) / k, (r[1][2] + r[2][1]) / k, 0.25f * k, (r[0][1] - r[1][0]) / k};
  }
}

D3DXQUATERNION Slerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b0, float f) {
  D3DXQUATERNION b = b0;
  float          d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation, so flipping b changes the path but not the end pose.
  if (d < 0) d = -d, b = {-b.x, -b.y, -b.z, -b.w}; // the shorter way round
  float ka = 1 - f, kb = f;
  // Near d = 1 the sine below goes to zero, and rounding can lift d above 1, where acos has no
  // answer. The plain linear weights serve for such close rotations.
  if (d < 0.9995f) {
    const float angle = std::acos(d), s = std::sin(angle);
    // Quaternions 90 degrees apart at f = 0.5 get the weight sin(45°) / sin(90°) = 0.7071 each,
    // which keeps unit length.
    ka = std::sin(ka * angle) / s, kb = std::sin(kb * angle) / s;
  }
  D3DXQUATERNION q{ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w};
  const float    n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Linear weights cut the corner and come out slightly short, so the length is restored. A zero
  // result is left as it is rather than divided by zero.
  if (n > 0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
  return q;
}
} // namespace Internal

namespace {
using namespace Internal;

// --- sets -------------------------------------------------------------------------------------------------
struct Track {
  std::string                     frame;
  // Each key list is in ascending order of Time, which the binary search in Before and the end
  // time taken by KeyframedSet both rely on.
  std::vector<D3DXKEY_VECTOR3>    scale, translation;
  std::vector<D3DXKEY_QUATERNION> rotation;
};

// The last key at or before t (0 when t is before them all); `hint` is the
// answer of the last call, right again while the track moves forwards.
template <typename Key> size_t Before(const std::vector<Key>& keys, float t, size_t& hint) {
  // The hint holds if its key is not after t and the next key, if there is one, is later than t. A
  // stale hint, after a wrap or a jump back, fails this test and the search below replaces it.
  if (hint < keys.size() && keys[hint].Time <= t && (hint + 1 == keys.size() || t < keys[hint + 1].Time)) return hint;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.Time; });
  // upper_bound finds the first key later than t, so the one before it is wanted. With keys at 0,
  // 10 and 20 and t = 15 it stops at index 2 and the answer is 1. Of keys with equal times the
  // last is chosen.
  return hint = it == keys.begin() ? 0 : size_t(it - keys.begin() - 1);
}
// The list must not be empty, because a key is read whatever t is. AdvanceTime samples a channel
// only when it has keys.
D3DXVECTOR3 SampleVector(const std::vector<D3DXKEY_VECTOR3>& keys, float t, size_t& hint) {
  const size_t i = Before(keys, t, hint);
  // Holds the last key's value after the end and the first key's value before the start, where
  // Before answers 0 although that key is still to come.
  if (i + 1 >= keys.size() || t <= keys[i].Time) return keys[i].Value;
  const D3DXKEY_VECTOR3 &a = keys[i], &b = keys[i + 1];
  // The divisor is above zero because Before skips past equal times, so the next key is strictly
  // later. Keys at 10 and 20 with t = 15 give f = 0.5.
  const float            f = (t - a.Time) / (b.Time - a.Time);
  return {a.Value.x + (b.Value.x - a.Value.x) * f, a.Value.y + (b.Value.y - a.Value.y) * f,
          a.Value.z + (b.Value.z - a.Value.z) * f};
}
// Needs a list with keys and holds at both ends as SampleVector does. Between keys the time
// fraction goes to Slerp.
D3DXQUATERNION SampleRotation(const std::vector<D3DXKEY_QUATERNION>& keys, float t, size_t& hint) {
  const size_t i = Before(keys, t, hint);
  if (i + 1 >= keys.size() || t <= keys[i].Time) return keys[i].Value;
  return Slerp(keys[i].Value, keys[i + 1].Value, (t - keys[i].Time) / (keys[i + 1].Time - keys[i].Time));
}

// The keys don't change after construction; only the reference count does. Sampling hints live in
// the controller's targets, so sampling leaves the set untouched. The private destructor leaves
// Release as the way to end one.
class KeyframedSet final : public ID3DXKeyframedAnimationSet {
 public:
  KeyframedSet(std::string name, D3DXPLAYBACK_TYPE playback, double ticks, std::vector<Track> tracks)
      : name_(std::move(name)), playback_(playback), ticks_(ticks), tracks_(std::move(tracks)) {
    Register(this);
    // Reads the member, since the parameter was moved from. The lists are sorted, so the back of
    // each is its latest key, and last_ becomes the latest of them all, or stays 0 without keys.
    for (const Track& t : tracks_) {
      if (!t.scale.empty()) last_ = std::max(last_, double(t.scale.back().Time));
      if (!t.rotation.empty()) last_ = std::max(last_, double(t.rotation.back().Time));
      if (!t.translation.empty()) last_ = std::max(last_, double(t.translation.back().Time));
    }
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown || riid == IID_ID3DXAnimationSet || riid == IID_ID3DXKeyframedAnimationSet))
      return E_NOINTERFACE;
    // The caller gets its own reference and has to release it.
    AddRef();
    *out = static_cast<ID3DXKeyframedAnimationSet*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ULONG(noted("AddRef", -1, ++refs_)); }
  ULONG Release() override {
    // The count is copied first because the object is gone after the delete, and the return must
    // not touch it.
    const ULONG r = ULONG(noted("Release", -1, --refs_));
    if (!r) {
      Unregister(this);
      delete this;
    }
    return r;
  }
  const char* GetName() override {
    noted("GetName", -1, D3D_OK);
    // The pointer belongs to the set and is good only while the set lives.
    return name_.c_str();
  }
  double GetPeriod() override {
    noted("GetPeriod", -1, D3D_OK);
    // A last key at 9600 ticks with 4800 ticks per second gives a period of 2 seconds.
    return last_ / ticks_;
  }
  UINT    GetNumAnimations() override { return UINT(noted("GetNumAnimations", -1, int64_t(tracks_.size()))); }
  HRESULT GetAnimationNameByIndex(UINT i, const char** name) override {
    if (!name || i >= tracks_.size()) return HRESULT(noted("GetAnimationNameByIndex", i, D3DERR_INVALIDCALL));
    *name = tracks_[i].frame.c_str();
    return HRESULT(noted("GetAnimationNameByIndex", i, D3D_OK));
  }
  D3DXPLAYBACK_TYPE GetPlaybackType() override { return D3DXPLAYBACK_TYPE(noted("GetPlaybackType", -1, playback_)); }
  double            GetSourceTicksPerSecond() override {
    noted("GetSourceTicksPerSecond", -1, D3D_OK);
    return ticks_;
  }
  UINT GetNumScaleKeys(UINT a) override { return count("GetNumScaleKeys", a, &Track::scale); }
  UINT GetNumRotationKeys(UINT a) override { return count("GetNumRotationKeys", a, &Track::rotation); }
  UINT GetNumTranslationKeys(UINT a) override { return count("GetNumTranslationKeys", a, &Track::translation); }
  HRESULT GetScaleKey(UINT a, UINT k, D3DXKEY_VECTOR3* out) override {
    // An animation number out of range becomes a null list, so key() makes all the checks and logs
    // the failure.
    return key("GetScaleKey", a, k, a < tracks_.size() ? &tracks_[a].scale : nullptr, out);
  }
  HRESULT GetRotationKey(UINT a, UINT k, D3DXKEY_QUATERNION* out) override {
    return key("GetRotationKey", a, k, a < tracks_.size() ? &tracks_[a].rotation : nullptr, out);
  }
  HRESULT GetTranslationKey(UINT a, UINT k, D3DXKEY_VECTOR3* out) override {
    return key("GetTranslationKey", a, k, a < tracks_.size() ? &tracks_[a].translation : nullptr, out);
  }

  // Ticks of the set at `seconds` of track time: wrapped or held.
  double ticksAt(double seconds) const {
    double t = seconds * ticks_;
    // The test on last_ keeps fmod from dividing by zero for a set whose keys are all at 0. With
    // last_ = 4800 and 4800 ticks per second, 2.5 seconds is 12000 ticks and wraps to 2400.
    if (playback_ == D3DXPLAY_LOOP && last_ > 0) {
      t = std::fmod(t, last_);
      // fmod keeps the sign of its input, so a position before zero is moved up by one period:
      // -1200 becomes 3600.
      if (t < 0) t += last_;
    } else
      t = std::clamp(t, 0.0, last_);
    return t;
  }
  const std::vector<Track>& tracks() const { return tracks_; }

 private:
  ~KeyframedSet() override = default;
  // Noted as "ID3DXKeyframedAnimationSet_<method>" with the animation
  // number (none when negative); the text is only made while logging.
  static int64_t noted(const char* method, int64_t arg, int64_t result) {
    if (Win32::Logging())
      Win32::Detail::Note((std::string("ID3DXKeyframedAnimationSet_") + method).c_str(),
                          arg < 0 ? std::string() : N(arg), result);
    return result;
  }
  // One body serves the three key lists through a pointer to member. An animation number out of
  // range counts as 0 keys.
  template <typename Keys> UINT count(const char* method, UINT a, Keys Track::*keys) {
    return UINT(noted(method, a, a < tracks_.size() ? int64_t((tracks_[a].*keys).size()) : 0));
  }
  template <typename Key> static HRESULT key(const char* method, UINT a, UINT k, const std::vector<Key>* keys, Key* out) {
    HRESULT r = D3D_OK;
    // On failure `out` is left as it was.
    if (!keys || !out || k >= keys->size()) r = D3DERR_INVALIDCALL;
    else *out = (*keys)[k];
    if (Win32::Logging())
      Win32::Detail::Note((std::string("ID3DXKeyframedAnimationSet_") + method).c_str(), N(a) + "|" + N(k), r);
    return r;
  }
  std::string        name_;
  D3DXPLAYBACK_TYPE  playback_;
  // last_ is the latest key time of any track, in ticks.
  double             ticks_, last_ = 0;
  std::vector<Track> tracks_;
  ULONG              refs_ = 1;
};

// --- the controller ---------------------------------------------------------------------------------------
// One posed frame of one set's track: where to write, and the parts of the
// frame's own matrix that channels without keys keep.
struct Target {
  // Points into the frame itself, without owning it, so the hierarchy must outlive the posing.
  // Null when no frame has the track's name.
  D3DXMATRIX*    matrix;
  D3DXVECTOR3    s, t;
  D3DXQUATERNION r;
  // One hint per channel, because each channel has its own key list.
  size_t         hint_s = 0, hint_r = 0, hint_t = 0; // the keys last sampled
};

// Owns one reference to each set, the one it was created with. targets_[i][j] belongs to track j
// of sets_[i], so the two must stay in step.
class Controller final : public ID3DXAnimationController {
 public:
  Controller(std::vector<KeyframedSet*> sets, std::vector<std::vector<Target>> targets)
      : sets_(std::move(sets)), targets_(std::move(targets)) {
    Register(this);
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ULONG(logged("ID3DXAnimationController_AddRef", -1, ++refs_)); }
  ULONG Release() override {
    const ULONG r = --refs_;
    if (Win32::Logging()) Win32::Detail::Note("ID3DXAnimationController_Release", "", r);
    if (!r) {
      // Sets go before the controller does; one that a caller still holds a reference to lives on.
      for (KeyframedSet* s : sets_) s->Release();
      Unregister(this);
      delete this;
    }
    return r;
  }
  UINT GetNumAnimationSets() override {
    return UINT(logged("ID3DXAnimationController_GetNumAnimationSets", -1, int64_t(sets_.size())));
  }
  HRESULT GetAnimationSet(UINT i, ID3DXAnimationSet** out) override {
    HRESULT r = D3D_OK;
    if (!out || i >= sets_.size()) r = D3DERR_INVALIDCALL;
    else {
      sets_[i]->AddRef();
      *out = sets_[i];
    }
    return HRESULT(logged("ID3DXAnimationController_GetAnimationSet", i, r));
  }
  // Accepts only track 0 and a set of this controller; anything else leaves the current set alone.
  // The position is kept, and frames change at the next AdvanceTime.
  HRESULT SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set) override {
    HRESULT r = D3DERR_INVALIDCALL;
    for (size_t i = 0; track == 0 && i < sets_.size(); i++)
      if (static_cast<ID3DXAnimationSet*>(sets_[i]) == set) current_ = i, r = D3D_OK;
    return HRESULT(logged("ID3DXAnimationController_SetTrackAnimationSet", track, r));
  }
  HRESULT SetTrackPosition(UINT track, double seconds) override {
    const HRESULT r = track == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    // Only stores the position. AdvanceTime with 0 seconds then writes the pose for it.
    if (r == D3D_OK) position_ = seconds;
    return HRESULT(logged("ID3DXAnimationController_SetTrackPosition", track, r));
  }
  HRESULT AdvanceTime(double seconds, ID3DXAnimationCallbackHandler* handler) override {
    // Refused before the position moves, so a failed call changes nothing.
    if (handler) return HRESULT(logged("ID3DXAnimationController_AdvanceTime", -1, D3DERR_INVALIDCALL));
    position_ += seconds;
    const KeyframedSet* set = sets_[current_];
    // position_ runs on unwrapped, and ticksAt folds it into the set's range on each call.
    const float         t = float(set->ticksAt(position_));
    for (size_t i = 0; i < set->tracks().size(); i++) {
      const Track&  k = set->tracks()[i];
      Target&       to = targets_[current_][i];
      if (!to.matrix) continue;
      ComposeInto(&to.matrix->m[0][0], k.scale.empty() ? to.s : SampleVector(k.scale, t, to.hint_s),
                  k.rotation.empty() ? to.r : SampleRotation(k.rotation, t, to.hint_r),
                  k.translation.empty() ? to.t : SampleVector(k.translation, t, to.hint_t));
    }
    return HRESULT(logged("ID3DXAnimationController_AdvanceTime", -1, D3D_OK));
  }

 private:
  ~Controller() override = default;
  // Noted with the track or set number (none when negative); the text is
  // only made while logging, so posing does not allocate.
  static int64_t logged(const char* name, int64_t arg, int64_t r) {
    if (Win32::Logging()) Win32::Detail::Note(name, arg < 0 ? std::string() : N(arg), r);
    return r;
  }
  std::vector<KeyframedSet*>       sets_;
  std::vector<std::vector<Target>> targets_; // per set, per track
  size_t                           current_ = 0;
  // Seconds of track time, shared by all sets, so it carries over when the current set changes.
  double                           position_ = 0;
  ULONG                            refs_ = 1;
};
} // namespace

// --- making one -------------------------------------------------------------------------------------------
ID3DXAnimationController* Internal::NewAnimationController(const XFileData& file, D3DXFRAME* root) {
  // With no set there would be nothing for current_ = 0 to index, so a controller is made only
  // when there is one.
  if (file.sets.empty()) return nullptr;
  std::vector<KeyframedSet*>       sets;
  std::vector<std::vector<Target>> targets;
  for (const XAnimationSetData& s : file.sets) {
    std::vector<Track>  tracks;
    std::vector<Target> to;
    for (const XAnimationData& a : s.animations) {
      Track& k = tracks.emplace_back();
      k.frame = a.frame;
      auto vec = [](const XKeyData& x) { return D3DXKEY_VECTOR3{float(x.time), {x.v[0], x.v[1], x.v[2]}}; };
      for (const XKeyData& x : a.scale) k.scale.push_back(vec(x));
      for (const XKeyData& x : a.position) k.translation.push_back(vec(x));
      for (const XKeyData& x : a.rotation) // the file's order is w, x, y, z
        k.rotation.push_back({float(x.time), {x.v[1], x.v[2], x.v[3], x.v[0]}});
      // Each matrix key adds a key to all three channels at the same time.
      for (const XKeyData& x : a.matrix) {
        XMatrix m;
        std::copy(x.v.begin(), x.v.end(), m.begin());
        D3DXVECTOR3    sc, tr;
        D3DXQUATERNION q;
        Decompose(m, sc, q, tr);
        k.scale.push_back({float(x.time), sc});
        k.rotation.push_back({float(x.time), q});
        k.translation.push_back({float(x.time), tr});
      }
      auto by_time = [](const auto& p, const auto& q) { return p.Time < q.Time; };
      // Sampling needs time order. The sort is stable, so at equal times the key added last wins
      // in Before, and a matrix key beats a separate key.
      std::stable_sort(k.scale.begin(), k.scale.end(), by_time);
      std::stable_sort(k.rotation.begin(), k.rotation.end(), by_time);
      std::stable_sort(k.translation.begin(), k.translation.end(), by_time);
      Target     t{};
      D3DXFRAME* f = D3DXFrameFind(root, a.frame.c_str());
      if (f) {
        t.matrix = &f->TransformationMatrix;
        XMatrix own;
        // 64 bytes are the 16 floats of the matrix. The parts are taken once, here, so unkeyed
        // channels keep the values the frame had when the controller was made.
        std::memcpy(own.data(), f->TransformationMatrix.m, 64);
        Decompose(own, t.s, t.r, t.t);
      }
      // Added even when no frame was found, to keep target and track numbers equal.
      to.push_back(t);
    }
    // An animation marked open makes its set play once.
    const bool once =
        std::any_of(s.animations.begin(), s.animations.end(), [](const XAnimationData& a) { return a.open; });
    sets.push_back(new KeyframedSet(s.name, once ? D3DXPLAY_ONCE : D3DXPLAY_LOOP, file.ticks_per_second,
                                    std::move(tracks)));
    targets.push_back(std::move(to));
  }
  return new Controller(std::move(sets), std::move(targets));
}
} // namespace Platform::D3D9
