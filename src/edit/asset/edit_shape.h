// One frame of mouse movement applied to a shape by the model editor's
// transform operation: the shared drag of the physical body's parts and of
// the particle source's shape (ModelEditor::editShape, which reads the
// operation, Ctrl and Shift itself). The callers take the undo snapshot and
// decide when a drag is under way.
#pragma once
#include "base/types.h"

namespace MV {
struct Shape;
struct Vec2;
} // namespace MV

namespace MV::Edit {
// d is the mouse movement in screen units, op 0 move, 1 scale, 2 rotate;
// the active camera (Cam) gives the directions. False, the shape unchanged,
// for any other operation; true otherwise, even when nothing changed.
//  - Move: the shape follows the mouse at the camera's distance; with Ctrl
//    only a capsule's lower cap or an edge's first point moves, with Shift
//    its upper cap or second point (Ctrl wins when both are held).
//  - Scale (a quarter with Shift): with Ctrl along the axes the mouse moves
//    on screen (boxes per world axis, round shapes by their radius with x
//    and their height with y), else uniformly about the shape's position.
//  - Rotate (a quarter with Shift): about the camera's forward axis through
//    the shape's position; an axis-aligned box cannot turn and stays.
Bool EditShape(Shape& shape, const Vec2& d, Int op, Bool ctrl, Bool shift);
} // namespace MV::Edit
