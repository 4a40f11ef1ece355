// Edit::SaveChangesElm (also Edit::SaveChanges::Elm): one unsaved element
// as its owner describes it to the save-changes dialog, with its own save
// and close functions, so that the dialog needs no knowledge of any editor.
#pragma once
#include "base/str.h"
#include "base/uid.h"

namespace MV::Edit {
struct SaveChangesElm {
  Str  name;        // the element's identity, such as its file name
  Str  displayName; // shown in the dialog's list
  UID  id;          // for the owner's use
  Ptr  user = null; // the owner's pointer
  Bool (*save)(SaveChangesElm& elm) = null; // false when saving failed; may be null
  void (*close)(SaveChangesElm& elm) = null; // discards it, or closes it after saving; may be null

  SaveChangesElm() { id.zero(); }

  // Saved (or nothing to save with) and then closed: true; a failed save
  // leaves it open: false.
  Bool doSaveClose() {
    if (save && !save(*this)) return false;
    if (close) close(*this);
    return true;
  }
  void doClose() {
    if (close) close(*this);
  }
};
} // namespace MV::Edit
