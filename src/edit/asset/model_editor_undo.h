// The model editor's one level of undo (global Edit::MEUndo): a snapshot of
// the five edited elements - mesh, skeleton, animation, physical body and
// particles - with their changed flags. Every command that changes one of
// them calls MEUndo.set() first; a mouse drag calls setForDrag every frame,
// which takes the snapshot once, at the drag's first frame. Undo exchanges
// the snapshot with the live elements without copying, so a second undo
// brings the change back. Loads, saves, imports and New discard it (del).
#pragma once
#include "edit/asset/model_editor.h"

namespace MV::Edit {
struct ModelEditor::UndoState {
  // --- members (in this order) ---
  Bool      valid = false; // a snapshot is held; undo keeps it
  Bool      mesh_changed = false, skel_changed = false, anim_changed = false, phys_changed = false,
            particles_changed = false; // the model editor's flags when it was taken
  Mesh      mesh;
  Skeleton  skel;
  Animation anim;
  PhysBody  phys;
  Particles particles;

  UndoState() = default;
  UndoState(const UndoState&) = delete;
  UndoState& operator=(const UndoState&) = delete;

  // Full copies of the model editor's five elements and their flags; a held
  // snapshot is replaced.
  void set();
  // Once per drag: called every frame of a mouse drag with `dragging` true
  // and once more with false when it ends; `under_way` is the drag's own
  // marker (false when no drag runs). The snapshot is taken only on the
  // frame the drag begins.
  void setForDrag(Bool& under_way, Bool dragging);
  // Exchanges the snapshot with the live elements (nothing without one),
  // then rebuilds what depends on them and drops stale selections.
  void undo();
  // Discards the snapshot.
  void del();
};

extern ModelEditor::UndoState MEUndo;
} // namespace MV::Edit
