// The refusals the world build and the mini-map build share: the title of
// their message boxes and the texts of the checks made before anything is
// deleted or written, in the editor's language.
#pragma once
#include "base/str.h"

namespace MV::Edit {
Str BuildErrorTitle();                       // "Error" (German keeps the English title)
Str BuildSaveFirstText();                    // a world never saved has no folder to build into
Str BuildCleanFolderText(const Str& folder); // the folder could not be deleted
// An area file of the rectangle could not be deleted (those deleted before
// it stay deleted: they are generated data).
Str BuildCleanFileText(const Str& file);
Str BuildCleanFirstText(); // a partial build over one made with other world settings
} // namespace MV::Edit
