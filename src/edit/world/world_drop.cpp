// Files dropped on the world editor: a world opens, an object brush preset
// loads, and the world editor's windows under the mouse take the kinds
// they edit; whatever no window takes goes to the viewport, where it
// becomes an object at the cursor.
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/world/world_editor.h"

namespace MV::Edit {
namespace {
Bool ExtIs(const Str& ext, CChar* kind) { return Equal(ext(), kind); }
} // namespace

Bool WorldEditor::drop(const Str& name) {
  if (!name.is()) return false;
  const Str ext = GetExt(name);
  // A world opens (asking to save the open one first); the viewport
  // handling that follows does nothing for a world.
  if (ExtIs(ext, u"world")) {
    if (!loadWorld) return false;
    loadWorld(name, true);
    return true;
  }
  // "<name>.obj_list.txt": an object brush preset.
  if (ExtIs(ext, u"txt")) {
    if (ExtIs(GetExt(GetExtNot(name)), u"obj_list")) return objListLoad && objListLoad(name);
  } else {
    // The windows that take drops, each testing itself under the mouse.
    for (Int i = 0; i < dropTargets.elms(); i++)
      if (dropTargets[i] && dropTargets[i](name)) return true;
  }
  // The viewport: an object at the cursor.
  if (cursorUpdate) cursorUpdate();
  if (!cursorOnView) return false;
  if (dropOnViewport) dropOnViewport(name);
  return false;
}
} // namespace MV::Edit
