// Changes of a world's grid: the area size halved or doubled into a copy of
// the world in a new folder, and the heightmap or 2D path resolution of
// every area changed in place.
//
// Index: helpers · area size · resolutions.
#include "base/text_number.h"
#include "edit/world/world_editor.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- helpers -----------------------------------------------------------------------------------
namespace {
Bool FolderExists(const Str& path) {
  FileInfo fi;
  return fi.get(path) && fi.type == FSTD_DIR;
}

Str RoundedSize(Flt size) { return TextInt(Round(size)); }

// The objects a temporary area took from the world's areas go back to the
// area under them, so that the temporary one is destroyed without them.
void GiveObjectsBack(Area& tmp) {
  Memc<Obj*>& objs = tmp.objs();
  for (Int i = 0; i < objs.elms(); i++) {
    Obj*  o = objs[i];
    Area* back = World.areaGet(World.worldToAreaPos(o->pos()));
    o->area = back;
    if (back) back->objs().New() = o;
  }
  objs.clear();
}

// The new world's folders and settings; false (with the message) when the
// target exists or its "Edit" cannot be made.
Bool StartCopy(const Str& folder, const Edit::WorldSettings& ns, Int& failures) {
  if (FExistStd(folder)) {
    Gui.msgBox(u"Error", Str("Folder \"") + folder + "\" already exists,\nplease select a new location.");
    return false;
  }
  const Str edit = folder + "\\Edit";
  FCreateDirs(edit);
  if (!FolderExists(edit)) {
    Gui.msgBox(u"Error", Str("Error creating folder \"") + edit + "\"");
    return false;
  }
  if (!ns.save(edit + "\\Settings")) failures++;
  FCreateDirs(edit + "\\Global");
  for (Int i = 0; i < World.globalGroups.elms(); i++)
    if (!World.saveGlobalPak(World.globalGroups[i], edit)) failures++;
  FCreateDirs(edit + "\\Area");
  // The open world on disk (its session), its areas unloaded.
  World.delUndo();
  World.flushAll();
  return true;
}

// The conversion changes areas only to copy them: the open world keeps its
// change marks. A failed write leaves the new world incomplete: say so.
void FinishCopy(const Str& folder, Int failures, Bool changed, Bool changed_undo) {
  World.changed = changed;
  World.changedUndo = changed_undo;
  if (failures)
    Gui.msgBox(u"Error", Str("The world in \"") + folder + "\" is incomplete: " + TextInt(failures) +
                             " of its files could not be written");
}

Edit::WorldSettings NewSettings(Bool halve) {
  Edit::WorldSettings ns = World.settings;
  if (halve) ns.decAreaSize();
  else ns.incAreaSize();
  ns.hmRes(Mid(World.hmRes(), 33, 129));
  ns.path2DRes(Mid(World.path2DRes(), 16, 64));
  return ns;
}
} // namespace

// --- area size ---------------------------------------------------------------------------------
Bool WorldEditor::decAreaSize(const Str& folder) {
  if (areaSize() < 48) {
    Gui.msgBox(u"Information",
               Str("Current World Area Size is ") + RoundedSize(areaSize()) + " and it can't be decreased any further.");
    return false;
  }
  const Bool                changed_was = changed, undo_was = changedUndo;
  const Edit::WorldSettings ns = NewSettings(true);
  Int                       failures = 0;
  if (!StartCopy(folder, ns, failures)) return false;
  const Str   edit = folder + "\\Edit";
  Memc<VecI2> areas;
  existingAreas(areas);
  for (Int n = areas.elms() - 1; n >= 0; n--) {
    const VecI2 xz = areas[n];
    Area*       a = areaGet(xz);
    if (!a) continue;
    if (!a->load()) { // no file of it after all
      a->unload(true);
      continue;
    }
    for (Int q = 0; q < 4; q++) {
      const Int i = q & 1, j = q >> 1;
      Area      tmp(VecI2(xz.x * 2 + i, xz.y * 2 + j));
      tmp.createFromQuarter(*a, i != 0, j != 0, ns.world);
      if (!tmp.save(edit)) failures++;
      GiveObjectsBack(tmp);
    }
    a->flush();
  }
  FinishCopy(folder, failures, changed_was, undo_was);
  return true;
}

Bool WorldEditor::incAreaSize(const Str& folder) {
  if (areaSize() > 96) {
    Gui.msgBox(u"Information",
               Str("Current World Area Size is ") + RoundedSize(areaSize()) + " and it can't be increased any further.");
    return false;
  }
  const Bool                changed_was = changed, undo_was = changedUndo;
  const Edit::WorldSettings ns = NewSettings(false);
  Int                       failures = 0;
  if (!StartCopy(folder, ns, failures)) return false;
  const Str   edit = folder + "\\Edit";
  Memc<VecI2> areas, merged;
  existingAreas(areas);
  for (Int n = areas.elms() - 1; n >= 0; n--) {
    const VecI2 m(areas[n].x >> 1, areas[n].y >> 1); // arithmetic: -1 and -2 both give -1
    Bool        known = false;
    for (Int i = 0; i < merged.elms() && !known; i++) known = merged[i] == m;
    if (!known) merged.New() = m;
  }
  for (Int n = merged.elms() - 1; n >= 0; n--) {
    const VecI2 xz = merged[n];
    Area*       old[4];
    for (Int q = 0; q < 4; q++) {
      old[q] = areaGet(VecI2(xz.x * 2 + (q & 1), xz.y * 2 + (q >> 1)));
      if (old[q]) old[q]->load(); // an area without files loads empty
    }
    {
      Area tmp(xz);
      tmp.createFromQuad(old[0], old[1], old[2], old[3], ns.world);
      if (!tmp.save(edit)) failures++;
      GiveObjectsBack(tmp);
    }
    for (Area* a : old)
      if (a) a->flush();
  }
  FinishCopy(folder, failures, changed_was, undo_was);
  return true;
}

// --- resolutions -------------------------------------------------------------------------------
namespace {
// The world at resolution `r` (set by `apply`): the undo step dropped, the
// world on disk, the settings written into the session before any area is
// rewritten (a run that stops half way then reads the areas at the
// resolution they were written with), then every area file of the world
// loaded at it and written into the session, also those never loaded in
// this run.
void ChangeResolution(void (*apply)(Edit::WorldSettings& s, Int r), Int r) {
  World.delUndo();
  World.flushAll();
  apply(World.settings, r);
  World.changed = true;
  World.saveWorldSettings();
  Memc<VecI2> areas;
  World.existingAreas(areas);
  for (Int n = areas.elms() - 1; n >= 0; n--) {
    Area* a = World.areaGet(areas[n]);
    if (!a) continue;
    if (a->load()) {
      a->setChanged(false, null);
      a->flush();
    } else {
      a->unload(true);
    }
  }
}
} // namespace

Bool WorldEditor::hmResize(Int res) {
  const Int r = Game::WorldSettings().hmRes(res).hmRes();
  if (r == hmRes()) return false;
  ChangeResolution([](Edit::WorldSettings& s, Int v) { s.hmRes(v); }, r);
  return true;
}

Bool WorldEditor::pathResize(Int res) {
  const Int r = Game::WorldSettings().path2DRes(res).path2DRes();
  if (r == path2DRes()) return false;
  ChangeResolution([](Edit::WorldSettings& s, Int v) { s.path2DRes(v); }, r);
  return true;
}
} // namespace MV::Edit
