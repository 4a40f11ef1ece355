// COLLADA skin controllers and the skeleton (see dae_skin.h).
// Not built yet: controllers are passed over, no joint is mapped and the
// skeleton has no bones.
#include "import/dae_skin.h"

#include "animation/skeleton.h"
#include "file/xml.h"
#include "import/dae_animation.h"
#include "import/dae_link.h"
#include "import/dae_read.h"

namespace MV {
void ReadDaeController(FileXml&, DaeController&) {}
void MapDaeJoints(DaeDocument&) {}
void PrepareDaeSkin(DaeDocument&, DaeSkin&, const Skeleton&, DaeSkinPrep&) {}
void CreateDaeSkeleton(DaeDocument&, Skeleton& skel, Animation*) { skel.del(); }
} // namespace MV
