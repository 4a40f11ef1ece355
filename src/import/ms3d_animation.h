// The animation of an MS3D model's joint keyframes (import_ms3d.cpp uses it).
#pragma once

namespace MV {
struct Animation;
struct Skeleton;
namespace MS3D {
struct msModel;
}

// One track per joint, named by it, keyed against `skeleton` (one bone per
// joint, in the same order); times in seconds, orientations converted,
// tangents set and tracks without keys removed.
void Ms3dAnimation(const MS3D::msModel& model, const Skeleton& skeleton, Animation& animation);
} // namespace MV
