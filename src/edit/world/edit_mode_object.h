// Edit::EditModeObject: the world editor's object mode (mode 1) - its
// windows (properties, position, grid size, list, brush), the parameter
// type menu the parameter rows use, and the per-frame showing of the
// position window with the Position tab.
#pragma once
#include "edit/world/edit_mode.h"
#include "gui/cmenu.h"

namespace MV::Edit {
struct EditModeObject : EditMode {
  void create() override;
  void visible(Bool on) override;
  void update() override;
  // Every "*.enum" file of the data folder's "Enum" folder into the
  // enumeration cache.
  static void loadEnums();

  // The windows this mode creates that come with other parts of the
  // editor (properties, list and brush); each fills its slots.
  static void (*propsCreate)();
  static void (*listCreate)();
  static void (*brushCreate)();
  static void (*listHide)();
  static void (*brushHide)();
};
extern EditModeObject ModeObject;
// "Bool", "Int", "Real", "String", "Enum" (one child per cached
// enumeration), "Vec2", "Vec", "Vec4", "Color": their positions are the
// parameter type values.
extern Node<CMenuElm> ParamTypes;
} // namespace MV::Edit
