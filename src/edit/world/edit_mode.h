// Edit::EditMode: one of the world editor's edit modes (heightmap, object,
// waypoint, water, path). The world editor registers each under its number
// (WorldEditor::setEditMode), which fills the name, description and the
// shortcut that selects it, and switches between them.
#pragma once
#include "application/kbsc.h"
#include "base/str.h"

namespace MV::Edit {
struct EditMode {
  Byte index = 0; // the number it was registered under
  Str  name, desc;
  KbSc kbsc;      // cleared until registration gives one

  virtual void create() = 0;           // builds its GUI once
  virtual void visible(Bool on) = 0;   // shows or hides its GUI
  virtual void update() = 0;           // every frame while the world editor is active
  virtual ~EditMode() = default;
};
} // namespace MV::Edit
