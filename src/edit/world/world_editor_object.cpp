// Edit::WorldEditor as the editor object: edit-mode registration and
// switching, the view options with their menu ticks, closing the world,
// the unsaved-changes entry and the progress setters.
//
// Section index: edit modes; view options; closing and changes; progress.
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes_elm.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"

namespace MV::Edit {
namespace {
void Tick(const Str& path, Bool on) { MainMenu(path, on, true); }

// Ticks exactly the item whose value equals `value` among the pairs.
template <typename T, Int N>
void TickOne(const Str& prefix, const T (&values)[N], const char* const (&names)[N], T value) {
  for (Int i = 0; i < N; i++) Tick(prefix + names[i], values[i] == value);
}

void HmMeshDel(Area& area, Ptr) {
  if (Area::Heightmap* hm = area.heightmap()) hm->mesh.del();
}
} // namespace

// --- edit modes ----------------------------------------------------------------------------------
WorldEditor& WorldEditor::setEditMode(Int i, EditMode& m, const Str& name, const Str& desc) {
  if (i < 0 || i >= MODES_MAX) return *this;
  if (editModes.elms() <= i) editModes.setNumZero(i + 1);
  editModes[i] = &m;
  m.index = Byte(i);
  m.name = name;
  m.desc = desc;
  // The first twenty modes are reached by the digit row: plain, then with Shift.
  if (i < 20) {
    const Int digit = i % 10; // 0..8 -> keys 1..9, 9 -> key 0
    m.kbsc = KbSc(KB_BUTTON(KB_1 + digit), i >= 10 ? Byte(KBSC_SHIFT) : Byte(0));
  }
  modeTabs.set(i, true);
  return *this;
}

void WorldEditor::mode(Int i) {
  if (i == _mode) return;
  if ((_mode >= 0 && _mode < editModes.elms()) && editModes[_mode]) editModes[_mode]->visible(false);
  _mode = i;
  if (_mode >= 0) modeTabs.set(_mode, true);
  if ((_mode >= 0 && _mode < editModes.elms()) && editModes[_mode]) editModes[_mode]->visible(true);
  for (Int m = 0; m < editModes.elms(); m++)
    if (editModes[m]) Tick(Str("World/") + editModes[m]->name, m == _mode);
  setShader();
}

void WorldEditor::objVisibilityRefresh() {
  for (Int i = 0; i < objs.elms(); i++) {
    Obj&      o = objs[i];
    const Str path = Str(u"WE View/Objects/") + o.type();
    if (MainMenu.exists(path)) o.visible = MainMenu(path);
  }
}

// --- view options --------------------------------------------------------------------------------
void WorldEditor::areaRadius(Int r) {
  _areaRadius = Mid(r, 0, 32);
  static const Int         values[] = {1, 2, 4, 8, 16, 24, 32};
  static const char* const names[] = {"1", "2", "4", "8", "16", "24", "32"};
  TickOne(Str("WE View/Area Radius/"), values, names, _areaRadius);
}

void WorldEditor::extraRadius(Int r) {
  _extraRadius = Mid(r, 1, 16);
  static const Int         values[] = {1, 4, 8, 16};
  static const char* const names[] = {"1", "4", "8", "16"};
  TickOne(Str("WE View/Area Radius/Extra/"), values, names, _extraRadius);
}

void WorldEditor::ambientOcclusion(Bool on) {
  Tick("Heightmap/Ambient Occlusion", on); // also unchanged: the menu may be newer than the value
  if (on == hmAmbientOcclusion) return;
  hmAmbientOcclusion = on;
  areasFunc(areaActive, HmMeshDel); // streaming builds them again
}

void WorldEditor::meshQuality(Int q) {
  q = Mid(q, 0, 2);
  static const Int         values[] = {0, 1, 2};
  static const char* const names[] = {"Full", "Half", "Quarter"};
  TickOne(Str("Heightmap/Mesh Quality/"), values, names, q); // as ambientOcclusion
  if (q == hmQuality) return;
  hmQuality = Byte(q);
  areasFunc(areaActive, HmMeshDel);
}

void WorldEditor::physStorage(Bool universal, Bool physx, Bool bullet) {
  physUniversal = universal;
  physPhysX = physx;
  physBullet = bullet;
  Tick("Heightmap/PhysBody Storage/Universal", universal);
  Tick("Heightmap/PhysBody Storage/Physx", physx);
  Tick("Heightmap/PhysBody Storage/Bullet", bullet);
}

void WorldEditor::pathMode(Int m) {
  _pathMode = m;
  Tick("Path/Manual", m == 0);
  Tick("Path/Slope Based", m == 1);
}

void WorldEditor::grassRange(Flt range) {
  D.grassRange(range);
  static const Flt         values[] = {0, 50, 200, 400};
  static const char* const names[] = {"0 m", "50 m", "200 m", "400 m"};
  Int best = 0;
  Flt bestDist = Abs(range); // to 0 by magnitude
  for (Int i = 1; i < Elms(values); i++) {
    const Flt d = Abs(range - values[i]);
    if (d <= bestDist) { // a tie goes to the larger value
      best = i;
      bestDist = d;
    }
  }
  TickOne(Str("WE View/Grass Range/"), values, names, values[best]);
}

// --- closing and changes -------------------------------------------------------------------------
namespace {
Bool SaveWorldChange(SaveChangesElm&) {
  // A world never saved has no folder to go to: it stays unsaved and the
  // dialog keeps it open (the world dialog names one).
  return World.dirSave.is() && World.save(World.dirSave);
}
} // namespace

void WorldEditor::getChanges(Memc<SaveChangesElm>& changes) {
  if (!changed) return;
  SaveChangesElm& e = changes.New();
  e.name = e.displayName = Str("World - \"") + dirSave + "\"";
  e.save = SaveWorldChange;
}

// --- progress ------------------------------------------------------------------------------------
void WorldEditor::setProgressText(const Str& text) {
  CritSectLock lock(progressLock);
  _progressText = text;
}
void WorldEditor::setProgress(Flt frac) {
  CritSectLock lock(progressLock);
  _progress = Sat(frac);
}
Str WorldEditor::progressText() {
  CritSectLock lock(progressLock);
  return _progressText;
}
Flt WorldEditor::progress() {
  CritSectLock lock(progressLock);
  return _progress;
}
} // namespace MV::Edit
