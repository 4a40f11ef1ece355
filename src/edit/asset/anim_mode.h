// The model editor's Animation mode input, run each frame by the model
// editor's update in that mode (MEHooks.modeUpdate[ANIMATION]).
#pragma once
#include "base/str.h"

namespace MV {
struct Vec2;
}

namespace MV::Edit {
// Each frame, first: the bone under the mouse in a view (ME.litBone; none
// while the right button is held or "ME View/Skeleton Bones" is off) and
// the event under the mouse on the timeline (ME.selectedEvent).
void AnimLitBone();
void AnimLitEvent();
// The right-button drag on the timeline: mouse x movement dx, 0.2 s per
// unit; with Shift every key and event, else the lit event, else with Ctrl
// all the selected bone's keys, else its key of the current kind at the cursor.
void AnimDragKeysInTime(Flt dx, Bool shift, Bool ctrl);
// The right-button drag in a view: the selected bone's key of the current
// kind at the cursor (made first without Ctrl, so the pose does not jump;
// with Ctrl every key of the kind) turned, rolled, moved or scaled by the
// mouse movement d.
void AnimManipulate(const Vec2& d, Bool shift, Bool ctrl, Bool alt);
void UpdateAnimationMode();
// Fills MEHooks.modeUpdate[ANIMATION].
void InstallAnimationMode();
} // namespace MV::Edit
