// ImportBVH: the hierarchy read into a flat list of joints in file order
// (which is depth first, every parent before its children), then the
// skeleton and the motion walk that list.
//
// The list and an explicit stack of open levels replace recursion, so deep
// nesting costs memory in step with the file, never the call stack. Channel
// names the reader does not know keep their place in the motion (their
// numbers are read and dropped), and the frame count is cut to the numbers
// the rest of the file can hold.
#include "import/import_bvh.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/memb.h"
#include "base/text_copy.h"
#include "file/file_text.h"
#include "math/matrix3.h"

namespace MV {
namespace {
enum BVH_CHANNEL : Byte { BC_X_POS, BC_Y_POS, BC_Z_POS, BC_X_ROT, BC_Y_ROT, BC_Z_ROT, BC_OTHER };
constexpr CChar* BVH_CHANNEL_NAMES[BC_OTHER] = {u"Xposition", u"Yposition", u"Zposition",
                                                 u"Xrotation", u"Yrotation", u"Zrotation"};
constexpr Flt BVH_MIN_LENGTH = 0.02f;
constexpr Int BVH_MAX_BONES = 255; // parent bytes use 255 for none

struct BvhJoint {
  Str        name;
  Vec        offset{0, 0, 0}, abs{0, 0, 0}, end{0, 0, 0};
  Bool       has_end = false, has_pos = false, has_rot = false;
  Memc<Byte> channels; // BVH_CHANNEL in file order
  Int        parent = -1;
  Byte       bone = 255;
  Int        anim_bone = -1;
};

BVH_CHANNEL ChannelOf(const Str& word) {
  for (Int c = 0; c < BC_OTHER; c++)
    if (word == BVH_CHANNEL_NAMES[c]) return BVH_CHANNEL(c);
  return BC_OTHER;
}

struct BvhReader {
  FileText       f;
  Memb<BvhJoint> joints;

  // A joint named by the rest of the keyword's line.
  Int newJoint(Int parent) {
    BvhJoint& j = joints.New();
    j.parent = parent;
    j.name = f.getLine();
    return joints.elms() - 1;
  }

  void channels(BvhJoint& j) {
    const Int n = f.getInt();
    for (Int i = 0; i < n && !f.end(); i++) {
      const BVH_CHANNEL c = ChannelOf(f.getWord());
      j.channels.New() = c;
      j.has_pos |= c <= BC_Z_POS;
      j.has_rot |= c >= BC_X_ROT && c <= BC_Z_ROT;
    }
  }

  // The level of `root` and everything nested in it.
  void hierarchy(Int root) {
    struct Open {
      Int  joint;
      Bool end_site;
    };
    Memc<Open> open;
    if (f.getIn()) open.New() = {root, false};
    while (open.elms()) {
      if (!f.level()) {
        open.removeLast();
        continue;
      }
      const Open top = open.last();
      BvhJoint&  j = joints[top.joint];
      if (top.end_site) {
        if (f.cur(u"OFFSET")) {
          j.end = f.getVec();
          j.has_end = true;
        }
      } else if (f.cur(u"OFFSET")) {
        j.offset = f.getVec();
        j.abs = j.parent >= 0 ? j.offset + joints[j.parent].abs : j.offset;
      } else if (f.cur(u"CHANNELS")) {
        channels(j);
      } else if (f.cur(u"JOINT")) {
        const Int child = newJoint(top.joint);
        if (f.getIn()) open.New() = {child, false};
      } else if (f.cur(u"End")) {
        if (f.getIn()) open.New() = {top.joint, true};
      }
    }
  }

  void skeleton(Skeleton& skel) {
    const Int n = joints.elms();
    Mems<Vec> sum;
    Mems<Int> children;
    sum.setNumZero(n);
    children.setNumZero(n);
    for (Int i = 0; i < n; i++)
      if (Int p = joints[i].parent; p >= 0) sum[p] += joints[i].abs, children[p]++;
    skel.del();
    skel.bones.setNum(n < BVH_MAX_BONES ? n : BVH_MAX_BONES);
    for (Int i = 0; i < skel.bones.elms(); i++) {
      BvhJoint& j = joints[i];
      SkelBone& b = skel.bones[i];
      b = SkelBone();
      j.bone = Byte(i);
      Set(b.name, j.name(), Int(sizeof(b.name)));
      b.parent = j.parent >= 0 ? joints[j.parent].bone : 255;
      b.pos = j.abs;
      b.length = BVH_MIN_LENGTH;
      Bool has_target = true;
      Vec  target;
      if (children[i]) target = sum[i] / Flt(children[i]);
      else if (j.has_end) target = j.end + j.abs;
      else has_target = false;
      if (!has_target) continue;
      Vec       dir = target - b.pos;
      const Flt length = dir.normalize();
      if (length > 0) {
        Matrix3 m;
        m.setRotation(Vec(0, 0, 1), dir, 1, 0);
        b.dir *= m;
        b.perp *= m;
      }
      if (length > b.length) b.length = length;
    }
  }

  void motion(Animation& anim, const Skeleton& skel) {
    f.getWord();
    Int frames = f.getInt();
    f.getWord();
    f.getWord();
    const Flt frame_time = Flt(f.getReal());
    if (frames <= 0) return;
    I64 numbers = 0; // per frame
    Int tracks = 0;
    for (Int i = 0; i < joints.elms(); i++) {
      numbers += joints[i].channels.elms();
      if (joints[i].has_pos || joints[i].has_rot) tracks++;
    }
    if (numbers) {
      // Every number takes a character and a separator (the last none).
      const I64 most = (f.file.left() + 1) / (2 * numbers);
      if (frames > most) frames = Int(most);
      if (!frames) return;
    }
    anim.bones.setNum(tracks);
    Mems<Matrix3> parent_orn; // the parent bone's rest orientation, identity without one
    parent_orn.setNum(joints.elms());
    for (Int i = 0, t = 0; i < joints.elms(); i++) {
      BvhJoint& j = joints[i];
      const Byte pb = j.parent >= 0 ? joints[j.parent].bone : 255;
      parent_orn[i] = pb != 255 ? Matrix3(skel.bones[pb].orient()) : MatrixIdentity3;
      if (!j.has_pos && !j.has_rot) continue;
      j.anim_bone = t;
      AnimBone& track = anim.bones[t++];
      Set(track.name, j.name(), Int(sizeof(track.name)));
      if (j.has_pos) track.poss.setNum(frames);
      if (j.has_rot) track.rots.setNum(frames);
    }
    // Without channels the frames hold no numbers: nothing to walk, however
    // many frames the file claims (their count still gives the length).
    for (Int frame = 0; numbers && frame < frames; frame++)
      for (Int i = 0; i < joints.elms(); i++) {
        const BvhJoint& j = joints[i];
        if (!j.channels.elms()) continue;
        Vec     pos(0, 0, 0);
        Matrix3 rot = MatrixIdentity3, r;
        for (Int c = 0; c < j.channels.elms(); c++) {
          const Flt v = Flt(f.getReal());
          switch (j.channels[c]) {
            case BC_X_POS: pos.x = v; break;
            case BC_Y_POS: pos.y = v; break;
            case BC_Z_POS: pos.z = v; break;
            case BC_X_ROT: rot = r.setRotateX(DegToRad(v)) * rot; break;
            case BC_Y_ROT: rot = r.setRotateY(DegToRad(v)) * rot; break;
            case BC_Z_ROT: rot = r.setRotateZ(DegToRad(v)) * rot; break;
            default: break; // a channel of another kind: its number is passed over
          }
        }
        if (j.anim_bone < 0) continue;
        AnimBone& track = anim.bones[j.anim_bone];
        if (j.has_pos) {
          AnimKeys::Pos& k = track.poss[frame];
          k.time = Flt(frame);
          k.pos = pos;
        }
        if (j.has_rot) {
          AnimKeys::Rot& k = track.rots[frame];
          Vec            axis;
          const Flt      angle = rot.axisAngle(axis, true);
          k.time = Flt(frame);
          k.rot.axis = axis * angle;
          k.rot.roll = 0;
          if (j.parent >= 0) k.rot.axis.div(parent_orn[i], true);
        }
      }
    anim.length(Flt(frames), false);
    anim.length(Flt(frames) * frame_time, true);
    // The conversion sets the tangents of every track it turns into
    // orientations; only the others (positions alone, or rotations of a
    // track the skeleton does not drive) still need theirs.
    anim.convertRotToOrn(skel);
    for (Int i = 0; i < anim.bones.elms(); i++)
      if (!anim.bones[i].orns.elms()) anim.bones[i].setTangents(anim.loop());
    anim.keys.setTangents(anim.loop());
  }
};
} // namespace

Bool ImportBVH(const Str& name, Skeleton* skeleton, Animation* animation) {
  if (skeleton) skeleton->del();
  if (animation) animation->del();
  BvhReader r;
  if (!r.f.read(name)) return false;
  Skeleton skel;
  Bool     built = false;
  while (!r.f.end()) {
    r.f.getWord();
    if (r.f.cur(u"ROOT")) {
      r.hierarchy(r.newJoint(-1));
    } else if (r.f.cur(u"MOTION")) {
      r.skeleton(skel);
      built = true;
      if (animation) r.motion(*animation, skel);
      break;
    }
  }
  if (!built) r.skeleton(skel);
  if (skeleton) {
    *skeleton = skel;
    skeleton->mirrorX();
  }
  if (animation) animation->mirrorX();
  return true;
}
} // namespace MV
