// The refusals the world build and the mini-map build share: the title of
// their message boxes and the texts of the checks made before anything is
// deleted or written, in the editor's language.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV::Edit {
Str BuildErrorTitle();                       // "Error" (German keeps the English title)
Str BuildSaveFirstText();                    // a world never saved has no folder to build into
Str BuildCleanFolderText(const Str& folder); // the folder could not be deleted
// An area file of the rectangle could not be deleted (those deleted before
// it stay deleted: they are generated data).
Str BuildCleanFileText(const Str& file);
Str BuildCleanFirstText(); // a partial build over one made with other world settings

// The progress window's text of the build's stage 1 .. 9.
enum BUILD_STAGE : Int {
  BUILD_FLUSH = 1,
  BUILD_DETECT,
  BUILD_TERRAIN,
  BUILD_EMBED,
  BUILD_OVERLAY,
  BUILD_WATER,
  BUILD_PATHS,
  BUILD_WAYPOINTS,
  BUILD_DONE,
};
Str BuildStageText(BUILD_STAGE stage);
// What the build's end reports (English only): objects sharing an id, one
// line per waypoint not saved (its name made no file name, or the same one
// as a waypoint saved before it), and areas whose game file did not read
// back (their later chunks are missing). Empty when all is well.
Str BuildEndText(Bool duplicate_ids, const Memc<Str>& waypoints_unsaved, Int damaged_areas);
} // namespace MV::Edit
