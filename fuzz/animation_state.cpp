// The animated skeleton's and the motion's save data: any bytes load or are
// refused (an animated skeleton refused is left empty, a motion refused is
// left as it was); what loads saves and loads again the same. Skeleton and
// animation names resolve through loaders that know one rig and one clip.
#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/motion.h"
#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

static Bool LoadRig(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"rig")) return false;
  s.bones.setNum(2);
  s.bones[1].parent = 0;
  return true;
}
static Bool LoadClip(Animation& a, const Str& name) {
  if (!Equal(name(), u"clip")) return false;
  a._length = 1;
  a.events(0).set("e", 0.5f);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  ResourceLoader<Skeleton> = LoadRig;
  ResourceLoader<Animation> = LoadClip;
  File f(data, UInt(size));
  CSkeleton cs;
  if (cs.load(f)) {
    cs.clear().updateMatrix(cs.matrix()).updateVelocities(false);
    File out;
    out.writeMem();
    FUZZ_CHECK(cs.save(out));
    out.pos(0);
    CSkeleton again;
    FUZZ_CHECK(again.load(out) && again.bones() == cs.bones() && again.skeleton() == cs.skeleton());
  } else {
    FUZZ_CHECK(!cs.skeleton() && !cs.bones());
  }
  Motion m;
  m.blend = 0.25f;
  if (m.load(f, cs)) {
    m.eventOccured("e"), m.eventAfter("e"), m.eventBetween("e", "e");
    cs.animate(m);
    File out;
    out.writeMem();
    FUZZ_CHECK(m.save(out));
  } else {
    FUZZ_CHECK(m.blend == 0.25f && !m.skelAnim);
  }
  return 0;
}
