// Animation files: any bytes load or are refused leaving an empty
// animation; what loads evaluates every track at a few times (looping and
// not), tests its events, and saves and loads again the same.
#include "animation/animation.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Animation a;
  if (!a.load(f)) {
    FUZZ_CHECK(!a.is());
    return 0;
  }
  for (Flt t : {-1.0f, 0.0f, 0.3f, a.length(), 1e9f}) {
    AnimParams p;
    p.loop = a.loop(), p.linear = a.linear(), p.length = a.length();
    p.time = p.loop ? WrapTime(t, p.length) : t;
    Orient o;
    AxisRoll r;
    Vec v;
    Vec4 v4;
    for (Int i = -1; i < a.bones.elms() && i < 16; i++) {
      const AnimKeys& k = i < 0 ? a.keys : a.bones[i];
      k.orn(o, p), k.rot(r, p), k.pos(v, p), k.scale(v, p), k.vec4(v4, p);
    }
    if (a.events.elms()) a.eventOccured(a.events[0].name, t, 0.5f), a.eventBetween(a.events[0].name, "x", t, 0.5f);
  }
  File out;
  out.writeMem();
  FUZZ_CHECK(a.save(out));
  out.pos(0);
  Animation again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.bones.elms() == a.bones.elms() && again.events.elms() == a.events.elms() && again.flags == a.flags);
  a.setTangents();
  a.optimize(0.001f, 0.0002f, 0.0002f, 0.01f, true);
  return 0;
}
