// COLLADA animation (see dae_animation.h).
// Not built yet: animations are passed over and nothing is sampled.
#include "import/dae_animation.h"

#include "animation/animation.h"
#include "file/xml.h"
#include "import/dae_link.h"
#include "import/dae_read.h"

namespace MV {
void ReadDaeAnimation(FileXml&, DaeDocument&, DaeAnimation&, Int) {}
void LinkDaeChannels(DaeDocument&) {}
void SampleDaeNode(DaeNode& node, Flt) {
  node.color = Vec4(1, 1, 1, 1);
  node.animated = node.local;
}
void CreateDaeAnimation(DaeDocument&, Animation&, const Skeleton&) {}
} // namespace MV
