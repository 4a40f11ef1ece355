// Edit::SaveChanges: the one dialog that lists the unsaved elements before
// an editor throws work away, offering to save them all ("Yes"), discard
// them all ("No") or keep everything ("Cancel", Escape). The completion
// function runs at most once per set: after "Yes" with whether every save
// worked, after "No" with true; never after "Cancel".
#pragma once
#include "base/memc.h"
#include "edit/shell/closable_window.h"
#include "edit/shell/save_changes_elm.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/region.h"

namespace MV::Edit {
struct SaveChanges : ClosableWindow {
  using Elm = SaveChangesElm;

  Memc<Elm> elms;
  List<Elm> list;
  Region    region;
  Button    yes, no, cancel;
  void (*completion)(Bool all_saved, Ptr user) = null;
  Ptr       completionUser = null;

  SaveChanges& create(); // hidden; window level 202 is set by the editor's start-up
  // Shows the elements and activates the window; an empty list hides it and
  // calls nothing.
  void set(const Memc<Elm>& elements, void (*completion)(Bool all_saved, Ptr user) = null, Ptr user = null);
  void set(const Elm& element, void (*completion)(Bool all_saved, Ptr user) = null, Ptr user = null);

  void doSave();  // "Yes"
  void doClose(); // "No"
  // The same for a dialog given, as callbacks that hold no dialog of their own reach it.
  static void Save(SaveChanges& dialog) { dialog.doSave(); }
  static void Close(SaveChanges& dialog) { dialog.doClose(); }
  void clear();   // forgets the completion and the elements, hides the window

  Rect    sizeLimit() const override;
  GuiObj& setRect(const Rect& rect) override;
};
extern SaveChanges SaveChangesDialog;
} // namespace MV::Edit
