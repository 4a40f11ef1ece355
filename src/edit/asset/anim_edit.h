// The model editor's animation editing: the time cursor and the keys at it,
// the previous and next key, and the commands of the "Animation" menu.
// Every command that changes the animation takes the undo snapshot first
// and sets ME.animChanged; the animated skeleton is refreshed after it.
//
// Keys are those of the selected bone's animation track (the one its name
// binds to), or the root track when no bone is selected or the bone has no
// track. The key kind is ME.animKeyMode: 0 orientation, 1 rotation,
// 2 position offset, 3 scale.
//
// Section index: time; keys at the cursor; commands.
#pragma once
#include "base/str.h"
#include "math/orient.h"

namespace MV {
struct AnimKeys;
}

namespace MV::Edit {
// Times closer than this are the same moment (also the end margin).
constexpr Flt AnimTimeEps = 3.5e-5f;

// --- time ---
// The timeline's x of a time (its left edge for length 0).
Flt AnimTimeToX(Flt t);
// The cursor to the previous (next) key of the current kind; Shift skips one.
void AnimPrevKey(Bool shift);
void AnimNextKey(Bool shift);

// --- keys at the cursor ---
// The selected bone's track, or the root track when no bone is selected or
// the bone has no track.
AnimKeys& AnimSelectedKeys();
// The key of `kind` of `keys` nearest to the cursor, within the timeline's
// pick tolerance; -1 none.
Int AnimKeyAtCursor(const AnimKeys& keys, Int kind);
// The event nearest to the cursor within that tolerance; -1 none.
Int AnimEventAtCursor();
// A bone's rest orientation told in its parent's rest frame (the
// bone's own for a bone without a parent; identity for the root track).
Orient AnimRestOrient(Int bone);

// --- commands (the "Animation" menu entries) ---
namespace AnimCmd {
void ToggleLoop();          // "Toggle Looping"
void ToggleLinear();        // "Toggle Linear Interpolation"
void ResetKey();            // "Reset Keyframe"
void ResetKeyRoll();        // "Reset Keyframe Roll"
void DeleteKey();           // "Delete Keyframe"
void DeleteBoneKeys();      // "Delete Keyframes/In Current Bone of All Modes"
void DeleteBoneKindKeys();  // "Delete Keyframes/In Current Bone of Current Mode"
void DeleteAllKindKeys();   // "Delete Keyframes/In All Bones of Current Mode"
void AddEmptyOrnKeys();     // "Add Empty Orientation Keyframe to All Bones"
void AddEvent();            // "Add Event"
void RenameEvent();         // "Rename Event"
void DeleteEvent();         // "Delete Event"
void Reverse();             // "Reverse Keyframes Order"
void RotToOrn();            // "Convert/Relative Rotations to Target Orientations"
void OrnToRot();            // "Convert/Target Orientations to Relative Rotations"
void ClipMark();            // "Clip/Set/Clear Clip Start Time Position"
void ClipToCursor();        // "Clip/Clip from Start to Current Time Position"
void ClipToKeys();          // "Clip/Clip from First to Last keyframe"
void Optimize();            // "Optimize"
void TransformByAnim();     // "Transform Mesh and Skeleton by Animation"
} // namespace AnimCmd
} // namespace MV::Edit
