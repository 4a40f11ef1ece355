#include "edit/world/build_start.h"

#include "edit/world/area.h"
#include "edit/world/build_messages.h"
#include "edit/world/world_editor.h"
#include "file/file.h"
#include "file/file_find.h"
#include "file/fs.h"
#include "game/world_settings.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
// A partial build may only add to a previous one made with the same world
// settings that reached its end. No previous "Settings" at all passes.
Bool PreviousCompatible(const Str& game, const Game::WorldSettings& world) {
  if (FExistStd(game + BuildStart::MARKER)) return false;
  File f;
  if (!f.readTry(game + u"Settings")) return true;
  Game::WorldSettings previous;
  return previous.load(f) && previous.compatible(world);
}
} // namespace

Bool BuildStart::prepare(const WorldEditor& w, Bool clean, const RectI* r) {
  if (!w.dirSave.is()) {
    Gui.msgBox(BuildErrorTitle(), BuildSaveFirstText());
    return false;
  }
  world = w.dirSave;
  game = Str(world).tailSlash(true) + u"Game\\";
  if (!r || clean) {
    // A link named "Game" goes itself; what it points at stays.
    FDelDirs(game);
    if (FExistStd(game)) {
      Gui.msgBox(BuildErrorTitle(), BuildCleanFolderText(game));
      return false;
    }
  } else {
    if (!PreviousCompatible(game, w.settings.world)) {
      Gui.msgBox(BuildErrorTitle(), BuildCleanFirstText());
      return false;
    }
    // The rectangle's files, found by listing the folder (as many steps as
    // there are files, whatever the rectangle's size).
    for (FileFind f(game + u"Area"); f();) {
      VecI2 xz;
      if (f.type != FSTD_FILE || !AreaNameXZ(f.name, xz) || !r->includes(xz)) continue;
      const Str file = game + u"Area\\" + f.name;
      if (!FDel(file)) {
        Gui.msgBox(BuildErrorTitle(), BuildCleanFileText(file));
        return false;
      }
    }
  }
  all = !r;
  if (r) {
    rect = *r;
    extended = *r;
    extended.extend(w.extraRadius());
  } else {
    rect.set(0, 0, -1, -1);
    extended = rect;
  }
  FCreateDirs(game);
  File marker;
  if (!marker.writeTry(game + MARKER)) {
    Gui.msgBox(BuildErrorTitle(), Str(u"Can't save \"") + game + MARKER + u"\"");
    return false;
  }
  return true;
}
} // namespace MV::Edit
