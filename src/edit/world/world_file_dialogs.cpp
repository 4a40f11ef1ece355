// The world editor's folder dialogs: the world dialog and the two dialogs
// of the area size change, with the menu commands that open them.
#include "edit/world/world_file_dialogs.h"

#include "base/text_number.h"
#include "edit/shell/save_changes.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "gui/gui.h"

namespace MV::Edit {
WorldFileDialogs WorldDialogs;

namespace {
void LoadWorld(Str name, Ptr) { World.load(name, true); }
void SaveWorld(Str name, Ptr) { World.save(name); }
void DecreaseInto(Str name, Ptr) { World.decAreaSize(name); }
void IncreaseInto(Str name, Ptr) { World.incAreaSize(name); }

void OpenLoadDialog(Bool all_saved, Ptr) {
  if (all_saved) WorldDialogs.world.load();
}

// The dialog of an area size change, unless the size is at its limit.
void AreaSizeDialog(WindowIO& dialog, Bool decrease) {
  const Flt size = World.areaSize();
  if (decrease ? size < 48 : size > 96) {
    Gui.msgBox(u"Information", Str("Current World Area Size is ") + TextInt(Round(size)) + " and it can't be " +
                                   (decrease ? "decreased" : "increased") + " any further.");
    return;
  }
  dialog.save();
  Gui.msgBox(u"Please select new world location",
             u"Changing area size requires processing and saving the world to a new location.\nExisting world files "
             u"will not be modified or removed.");
}
} // namespace

void WorldFileDialogs::create() {
  const Str worlds = Str(DataPath()) + "world";
  world.create(u"world", worlds, S, LoadWorld, SaveWorld).modeDirOperate();
  decrease.create(u"world", worlds, S, null, DecreaseInto).modeDirOperate();
  increase.create(u"world", worlds, S, null, IncreaseInto).modeDirOperate();
}

namespace WorldCmd {
void WorldSave() { WorldDialogs.world.save(); }

void AfterSaveChanges(void (*then)(Bool all_saved, Ptr user)) {
  Memc<SaveChangesElm> changes;
  World.getChanges(changes);
  if (changes.elms()) SaveChangesDialog.set(changes, then);
  else then(true, null);
}

void WorldLoad() { AfterSaveChanges(OpenLoadDialog); }

void DecreaseAreaSize() { AreaSizeDialog(WorldDialogs.decrease, true); }
void IncreaseAreaSize() { AreaSizeDialog(WorldDialogs.increase, false); }
} // namespace WorldCmd
} // namespace MV::Edit
