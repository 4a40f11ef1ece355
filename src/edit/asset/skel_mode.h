// The Skeleton mode's per-frame input, run by the model editor's update in
// that mode (MEHooks.modeUpdate[SKELETON]): the bone and point under the
// mouse, the display ragdoll, the skin brush of the paint mode
// ("Skeleton/Vertex Paint Mode"), selecting with the left button, and
// dragging the selection (or the whole skeleton) with the right one.
#pragma once
#include "base/str.h"

namespace MV {
struct Vec2;
struct VecB4;
} // namespace MV

namespace MV::Edit {
// The bone (ME.litBone) and point (ME.litSlot) whose screen segment is
// nearest to the mouse within 0.03, with their "ME View" toggles; only the
// nearer of the two stays (the point on a tie). Both -1 outside the views
// and in the paint mode.
void SkelHover();

// The skin brush on one vertex: its two bone slots (bone + 1, 0 the root)
// and the first slot's weight, for paint bone `paint` (the selected bone + 1),
// `other` (its parent + 1) and strength s, by the modifiers and buttons held.
// The left button without Shift or Ctrl paints the other bone.
void SkinBrushVertex(VecB4& matrix, Flt& weight, Byte paint, Byte other, Flt s, Bool shift, Bool ctrl, Bool left,
                     Bool right);
// One frame of the brush on the chosen parts around the mouse, under the
// active camera, at ME.pickDist (ME.pickDepth first); parts without
// positions, bone slots or weights are left alone. True when a part was painted.
Bool SkinBrushPaint(Bool shift, Bool ctrl, Bool left, Bool right);

// The right-button drag by the mouse movement m under the active camera:
// the selected point, else the selected bone by the operation, else the
// whole skeleton.
void SkelDrag(const Vec2& m, Bool shift, Bool ctrl, Bool alt);

void UpdateSkeletonMode();
// Fills MEHooks.modeUpdate[SKELETON].
void InstallSkeletonMode();
} // namespace MV::Edit
