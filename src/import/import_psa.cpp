// ImportPSA: the sections in their fixed order, one animation per sequence.
// A sequence's keys sit at (first frame + j) x (bones per frame) + bone:
// only frames whose keys exist are kept and bones at or beyond "bones per
// frame" get none, so no sequence reads outside the key records.
#include "import/import_psk.h"

#include "animation/remove_nub_bones.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/text_copy.h"
#include "file/file.h"
#include "import/import_conventions.h"
#include "import/psk_file.h"
#include "math/quaternion.h"

namespace MV {
namespace {
constexpr Int PSA_SEQUENCE = 168, PSA_KEY = 32;
// Sequences may overlap, but all of them together may not ask for more
// keys than this many times the key records: memory follows the file size.
constexpr I64 PSA_MAX_KEY_REUSE = 64;

struct PsaSequence {
  Str name;
  Int bones_per_frame, first, frames;
  Flt rate;

  explicit PsaSequence(const Byte* r)
      : name(PskText(r, 64)), bones_per_frame(PskInt(r + 128)), first(PskInt(r + 160)), frames(PskInt(r + 164)),
        rate(PskFlt(r + 152)) {}

  // Frames j in [from, to) of bone i have key records inside [0, keys).
  void range(Int bone, Int keys, Int& from, Int& to) const {
    from = to = 0;
    if (bones_per_frame <= 0 || bone >= bones_per_frame || frames <= 0) return;
    const I64 room = I64(keys) - 1 - bone;
    if (room < 0) return;
    const I64 last = room / bones_per_frame - first; // the last frame j with a key
    const I64 f = first < 0 ? -I64(first) : 0, t = last + 1 < frames ? last + 1 : frames;
    if (t > f) from = Int(f), to = Int(t);
  }
};

struct PsaKey {
  Vec  pos;
  Vec4 quat;
  Flt  time;

  explicit PsaKey(const Byte* r) : pos(PskVec(r)), quat(PskVec4(r + 12)), time(PskFlt(r + 28)) {}
};

// The rotation of the parent in the file's axes (MP) and in the engine's (NP).
struct ParentRotations {
  Matrix3 mp, np;
  explicit ParentRotations(const SkelBone& p) : np(p.orient()) {
    mp.z = Cross(p.dir, p.perp);
    mp.y = p.perp;
    mp.x = Cross(mp.y, mp.z);
  }
};

void SequenceAnimation(const PsaSequence& s, const Mems<PskBone>& records, const Skeleton& skel,
                       const Mems<Byte>& keys, Int key_count, Animation& anim) {
  anim.bones.setNum(skel.bones.elms());
  Flt length = 0;
  for (Int i = 0; i < skel.bones.elms(); i++) {
    const SkelBone& bone = skel.bones[i];
    AnimBone&       track = anim.bones[i];
    Set(track.name, bone.name, Int(sizeof(track.name)));
    Int from, to;
    s.range(i, key_count, from, to);
    if (from >= to) continue;
    const Bool      parent = bone.parent != 255;
    ParentRotations p(parent ? skel.bones[bone.parent] : bone);
    const Orient    rest = bone.orient();
    const Matrix3   start(Quaternion(records[i].quat));
    track.rots.setNum(to - from);
    track.poss.setNum(to - from);
    Flt time = 0;
    for (Int j = from; j < to; j++) {
      const PsaKey key(keys.data() + (IntPtr(s.first) + j) * s.bones_per_frame * PSA_KEY + IntPtr(i) * PSA_KEY);
      Vec4         q = key.quat;
      if (!i) q.w = -q.w;
      Orient o = rest;
      if (parent) o /= p.mp;
      o *= GetTransform(start, Matrix3(Quaternion(q)));
      if (parent) o *= p.mp;
      AnimKeys::Rot& r = track.rots[j - from];
      r.time = time;
      r.rot.from(rest, o);
      if (parent) r.rot.axis.div(p.np, true);
      AnimKeys::Pos& k = track.poss[j - from];
      k.time = time;
      k.pos = key.pos - records[i].pos;
      if (parent) {
        k.pos *= p.mp;
        k.pos.div(p.np, true);
      }
      if (time > length) length = time;
      time += key.time;
    }
  }
  anim.length(length, false);
  if (s.rate != 0) anim.length(length / s.rate, true);
  anim.convertRotToOrn(skel).setTangents().removeUnused();
}

// All the keys the sequences would make, to refuse files that reuse their
// key records without end.
I64 KeysAsked(const Mems<Byte>& sequences, Int sequence_count, Int bone_count, Int key_count) {
  I64 total = 0;
  for (Int s = 0; s < sequence_count; s++) {
    const PsaSequence seq(sequences.data() + IntPtr(s) * PSA_SEQUENCE);
    for (Int i = 0; i < bone_count; i++) {
      Int from, to;
      seq.range(i, key_count, from, to);
      total += to - from;
    }
  }
  return total;
}
} // namespace

Bool ImportPSA(const Str& name, Skeleton* skeleton, Memc<XAnimation>* animations) {
  ImportEmpty(null, skeleton, animations, null, null);
  File f;
  if (!f.readTry(name)) return false;
  Mems<Byte> none, bones, sequences, keys;
  Int        header_count, bone_count, sequence_count, key_count;
  if (!ReadPskSection(f, 0, none, header_count) || !ReadPskSection(f, PSK_BONE_RECORD, bones, bone_count) ||
      !ReadPskSection(f, PSA_SEQUENCE, sequences, sequence_count) || !ReadPskSection(f, PSA_KEY, keys, key_count) ||
      bone_count > PSK_MAX_BONES)
    return false;
  if (animations && KeysAsked(sequences, sequence_count, bone_count, key_count) > PSA_MAX_KEY_REUSE * key_count)
    return false;

  Mems<PskBone> records;
  ReadPskBones(bones, bone_count, records);
  Skeleton skel;
  PskSkeleton(records, skel);
  if (skeleton) *skeleton = skel;

  if (animations)
    for (Int s = 0; s < sequence_count; s++) {
      const PsaSequence seq(sequences.data() + IntPtr(s) * PSA_SEQUENCE);
      XAnimation&       a = animations->New();
      a.name = seq.name;
      SequenceAnimation(seq, records, skel, keys, key_count, a.anim);
    }
  if (skeleton) skeleton->sortBones().fromZUpRightHanded();
  Memc<Animation*> list;
  if (animations)
    for (Int i = animations->elms() - 1; i >= 0; i--) {
      (*animations)[i].anim.fromZUpRightHanded(skel, false);
      list.New() = &(*animations)[i].anim;
    }
  if (skeleton) RemoveNubBones(null, *skeleton, list);
  return true;
}
} // namespace MV
