// The image rows of water parameters ("Diffuse", "Normal", "Fake
// Reflection"), shared by the environment options' Ocean panel and the
// world editor's water parameters editor: each shows the image cache's name
// of one of the three images and replaces that one by name, keeping the
// other two.
#pragma once
#include "base/str.h"

namespace MV {
struct WaterParams;
}

namespace MV::Edit {
// Slot 0 the diffuse image, 1 the normal image, 2 the fake reflection.
Str WaterImageName(const WaterParams& params, Int slot);
// A name that cannot be loaded gives no image; the name the slot already
// shows changes nothing.
void WaterImageSet(WaterParams& params, Int slot, const Str& name);
} // namespace MV::Edit
