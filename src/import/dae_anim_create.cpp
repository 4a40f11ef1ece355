// The animation of a COLLADA document: per bone node with channels, one key
// of each kind at every time any of its channels has, sampled from the
// channels and turned into the bone's space.
#include <algorithm>
#include <cmath>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "import/dae_animation.h"

namespace MV {
namespace {
I64 DaeAnimationFloats(const DaeAnimation& a) {
  I64 n = 0;
  for (Int i = 0; i < a.sources.elms(); i++) n += a.sources[i].floats.elms();
  for (Int i = 0; i < a.children.elms(); i++) n += DaeAnimationFloats(a.children[i]);
  return n;
}

// The exact union of the key times of the node's channels, ascending. Times
// that are not numbers cannot be ordered and are left out. Every float read
// is paid from the budget; false when it runs out.
Bool DaeNodeTimes(const DaeNode& node, Memc<Flt>& times, I64& budget) {
  times.clear();
  for (Int i = node.channels.elms() - 1; i >= 0; i--) {
    const DaeSource* src = node.channels[i]->times;
    if (!src) continue;
    if ((budget -= src->floats.elms()) < 0) return false;
    for (Int j = 0; j < src->floats.elms(); j++) {
      const Flt t = src->flt(j);
      if (!std::isnan(t)) times.New() = t;
    }
  }
  std::sort(times.data(), times.data() + times.elms());
  times.setNum(Int(std::unique(times.data(), times.data() + times.elms()) - times.data()));
  return true;
}

// Growth of an animated axis over its rest length, in the engine's scale
// form: r - 1 when growing, 1 - 1/r when shrinking. A rest axis of length 0
// has no ratio and reads as unscaled.
Flt DaeScale(const Vec& animated, const Vec& rest) {
  const Flt len = rest.length();
  const Flt r = len > 0 ? animated.length() / len : 1;
  return r >= 1 ? r - 1 : 1 - 1 / r;
}
} // namespace

void CreateDaeAnimation(DaeDocument& doc, Animation& anim, const Skeleton& skel) {
  // Channels may share one times source, so keys are not bounded by the
  // document's size by themselves: the floats read and the keys sampled
  // (times the node's channels) stay within a budget in step with the
  // document's animation data; bones past it get no track.
  I64 budget = 65536;
  for (Int i = 0; i < doc.animations.elms(); i++) budget += 16 * DaeAnimationFloats(doc.animations[i]);

  Memc<Int> animated;
  for (Int i = 0; i < doc.bones.elms() && i < skel.bones.elms(); i++)
    if (doc.bones[i]->channels.elms()) animated.New() = i;
  anim.bones.setNum(animated.elms());

  Memc<Flt> times;
  Int       made = 0;
  for (Int a = 0; a < animated.elms(); a++) {
    const Int       i = animated[a];
    DaeNode&        node = *doc.bones[i];
    const SkelBone& bone = skel.bones[i];
    if (!DaeNodeTimes(node, times, budget)) break;
    if ((budget -= I64(times.elms()) * (node.channels.elms() + 4)) < 0) break;

    AnimBone& track = anim.bones[made++];
    Set(track.name, bone.name, Int(sizeof(track.name)));
    const Int keys = times.elms();
    track.orns.setNum(keys);
    track.poss.setNum(keys);
    track.scales.setNum(keys);
    track.vec4s.setNum(keys);

    // P: into the parent bone's space; W: the node's axes into scene space.
    const Bool has_parent = bone.parent < skel.bones.elms();
    Matrix3    p(1.0f), local_inv;
    if (has_parent) skel.bones[bone.parent].orient().inverse(p);
    node.local.orn().inverseNonOrthogonal(local_inv);
    const Matrix3 w = local_inv * node.world.orn();

    for (Int k = 0; k < keys; k++) {
      const Flt t = times[k];
      SampleDaeNode(node, t);
      const Matrix& m = node.animated;

      Orient o(m.x * w, m.y * w);
      if (has_parent) o = Orient(o.dir * p, o.perp * p);
      o.fix();
      track.orns[k] = {t, o, Orient().zero()};

      Vec pos = m.pos - node.local.pos;
      if (node.parent) pos *= node.parent->world.orn();
      if (has_parent) pos *= p;
      track.poss[k] = {t, pos, Vec(0, 0, 0)};

      // The bone's axes: Z of the node to x, Y to y, X to z.
      const Vec s(DaeScale(m.z, node.local.z), DaeScale(m.y, node.local.y), DaeScale(m.x, node.local.x));
      track.scales[k] = {t, s, Vec(0, 0, 0)};
      track.vec4s[k] = {t, node.color, Vec4(0, 0, 0, 0)};
    }
  }
  anim.bones.setNum(made);
  anim.length(doc.end_time >= 0 ? doc.end_time : doc.anim_end, false);
  anim.setTangents();
}
} // namespace MV
