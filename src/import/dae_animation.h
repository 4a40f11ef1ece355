// COLLADA animation: channels sampled per bone node at the union of their
// key times into one engine Animation.
#pragma once
#include "import/dae_document.h"

namespace MV {
struct Animation;
struct Skeleton;

// The node's animated (and color) at time t.
void SampleDaeNode(DaeNode& node, Flt t);
void CreateDaeAnimation(DaeDocument& doc, Animation& anim, const Skeleton& skel);
} // namespace MV
