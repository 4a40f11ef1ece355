// The commands of the world editor's menus, the key hints of the commands
// meant for the keyboard over a view, and the area and point commands that
// act at the cursor.
//
// Section index: key hints; World; WE Edit; WE View; Heightmap; Path;
// commands at the cursor.
#include "edit/world/world_commands.h"

#include "base/app.h"
#include "base/mlt.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "edit/world/world_editor.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- key hints -----------------------------------------------------------------------------------
namespace {
// One hint: its title and the text around the key name, per language
// (null: the English one is shown).
struct HintTexts {
  // The only one tested for null, so a language must give all three texts or none.
  CChar* title;
  CChar* before;
  CChar* after;
};
// One entry for each language HintFor can choose; a new language needs a member here, a column in
// Hints and a case there.
struct Hint {
  HintTexts english, german, polish, russian, portuguese;
};
// Stored as UTF-16 as written, so every language reads the same on any
// system code page.
const Hint Hints[] = {
    {{u"Heightmap creation", u"Press \"", u"\" key on the viewport to create a Heightmap"},
     {u"Heightmap erstellen", u"Drücken Sie \"", u"\" auf dem Viewport um eine Heightmap zu erstellen"},
     {u"Tworzenie Heightmapy", u"Proszę nacisnąć klawisz \"", u"\" na viewporcie by utworzyć Heightmapę"},
     {u"Создание карты высот", u"Нажмите \"", u"\" в области просмотра, чтобы создать карту высот"},
     {u"Criaçăo do Heightmap", u"Pressione \"", u"\" no Viewport para criar um Heightmap"}},
    {{u"Heightmap removing", u"Press \"", u"\" key on the viewport to remove a heightmap"},
     {u"Heightmap entfernden", u"Drücken Sie \"", u"\" auf dem Viewport um eine Heightmap zu entfernen"},
     {u"Usuwanie Heightmapy", u"Proszę nacisnąć klawisz \"", u"\" na viewporcie by usunąć Heightmapę"},
     {u"Удаление карты высот", u"Нажмите \"", u"\" в области просмотра, чтобы удалить карту высот"},
     {u"Remoçăo do Heightmap", u"Pressione \"", u"\" no Viewport para remover um Heightmap"}},
    {{u"Object placing", u"Press \"", u"\" on the viewport to place an Object"},
     {u"Objekt platzieren", u"Drücken Sie \"", u"\" auf dem Viewport um ein Objekt zu platzieren"},
     {u"Wstawianie Obiektu", u"Proszę nacisnąć klawisz \"", u"\" na viewporcie by wstawić Obiekt"},
     {u"Размещение объекта", u"Нажмите \"", u"\" в области просмотра, чтобы поместить объект"},
     {u"Colocaçăo do Objecto", u"Pressione \"", u"\" no Viewport para colacar um Objecto"}},
    {{u"Path creation", u"Press \"", u"\" key on the viewport to create a 2d path"},
     {null, null, null},
     {u"Tworzenie Ścieżek", u"Proszę nacisnąć klawisz \"", u"\" na viewporcie by utworzyć ścieżkę 2d"},
     {null, null, null},
     {null, null, null}},
    {{u"Path removing", u"Press \"", u"\" key on the viewport to remove a 2d path"},
     {null, null, null},
     {u"Usuwanie Ścieżek", u"Proszę nacisnąć klawisz \"", u"\" na viewporcie by usunąć ścieżkę 2d"},
     {null, null, null},
     {null, null, null}},
    {{u"Point placing", u"Press \"", u"\" on the viewport to place a Point"},
     {u"Punkt platzieren", u"Drücken Sie \"", u"\" auf dem Viewport um einen Punkt zu platzieren"},
     {u"Wstawianie Punktu", u"Proszę nacisnąć klawisz \"", u"\" na viewporcie by wstawić Punkt"},
     {u"Размещение точки", u"Нажмите \"", u"\" в области просмотра, чтобы поместить точку"},
     {u"Colocaçăo do Ponto", u"Pressione \"", u"\" no Viewport para colacar um Ponto"}},
};
// Indices into Hints, so both must keep the same order.
enum HINT : Int { HINT_HM_CREATE, HINT_HM_REMOVE, HINT_OBJECT, HINT_PATH_CREATE, HINT_PATH_REMOVE, HINT_POINT };

const HintTexts& HintFor(const Hint& h) {
  const HintTexts* t = &h.english;
  // A language without a case falls to the default and keeps English.
  switch (App.lang) {
    case LANG_GERMAN: t = &h.german; break;
    case LANG_POLISH: t = &h.polish; break;
    case LANG_RUSSIAN: t = &h.russian; break;
    case LANG_PORTUGUESE: t = &h.portuguese; break;
    default: break;
  }
  return t->title ? *t : h.english;
}
} // namespace

void WorldEditor::KeyHint(Int hint, const Str& key) {
  // The unsigned comparison also turns away negative indices.
  if (UInt(hint) >= UInt(Elms(Hints))) return;
  const HintTexts& t = HintFor(Hints[hint]);
  Gui.msgBox(t.title, Str(t.before) + key + t.after);
}

namespace WorldCmd {
namespace {
// Reads the value a menu entry points to. T must be the type stored there: Byte for modes, radii
// and quality, Int for camera views, screen controls and grass range.
template <typename T> T Value(Ptr p) { return *static_cast<const T*>(p); }

// The rectangle an area command reaches, or false when the cursor does not
// allow one (the hint shown when it is not over a view).
Bool AreaCommandRect(Int hint, CChar* key, Bool grow, RectI& rect) {
  WorldEditor& w = World;
  if (!w.cursor.onView) {
    WorldEditor::KeyHint(hint, key);
    return false;
  }
  // Over a view but with no valid position under the cursor the command does nothing, and shows no
  // hint either.
  if (!w.cursor.isValid) return false;
  w.delUndo(); // so that Undo reverts exactly this command
  // Begins as the single area under the cursor. Only heightmap commands grow it, by the selection
  // size and only while no heightmap tool is active; a size of 0 leaves the one area.
  rect.set(w.cursor.areaPos, w.cursor.areaPos);
  if (grow && !w.hmToolActive()) rect.extend(w.hmSelSize);
  // The clipping can leave nothing, for instance when the cursor's area is outside the visible
  // ones; the rectangle is then invalid and the caller does nothing.
  rect &= w.visibleArea();
  return rect.valid();
}

// Adapters giving the Area methods the signature that areasFunc and areasFuncCreate call; the user
// pointer isn't needed.
void HmCreate(Area& a, Ptr) { a.hmCreate(true, true); }
void HmDel(Area& a, Ptr) { a.hmDel(); }
void PathCreate(Area& a, Ptr) { a.path2DCreate(); }
void PathDel(Area& a, Ptr) { a.path2DDel(); }

// A command placing something at the cursor: the hint when it has no
// position, else the action (none until its edit mode provides it).
void PointCommand(Int hint, void (*action)(const Vec& pos, Bool standalone), Bool standalone) {
  // Unlike the area commands, this shows the hint whenever the position is invalid, even with the
  // cursor over a view.
  if (!World.cursor.isValid) {
    WorldEditor::KeyHint(hint, u"Insert");
    return;
  }
  if (action) action(World.cursor.position, standalone);
}
} // namespace

// --- World ---------------------------------------------------------------------------------------
void WorldInfo() {
  Gui.msgBox(MLT(u"World Settings", LANG_POLISH, u"Ustawienia Świata", LANG_RUSSIAN, u"Настройки мира",
                 LANG_PORTUGUESE, u"Configuraçőes do Mundo"),
             World.settings.world.asText());
}
void Mode(Ptr index) { World.mode(Value<Byte>(index)); }
void EnvironmentOptions() { World.toggleEnvironment(); }
void PlayLastBuild() { World.play(); }
// The arguments are whether to build clean, the areas to build (null for all) and the state to
// enter afterwards (null to stay in the editor).
void BuildUpdateVisible() { World.build(false, &World.visibleRect, null); }
void BuildCleanVisible() { World.build(true, &World.visibleRect, null); }
void BuildCleanAll() { World.build(true, null, null); }
// Without a play state there is nothing to play the build in: nothing is built.
void PlayUpdateVisible() {
  if (StateGame) World.build(false, &World.visibleRect, StateGame);
}
void PlayCleanVisible() {
  if (StateGame) World.build(true, &World.visibleRect, StateGame);
}
void PlayCleanAll() {
  if (StateGame) World.build(true, null, StateGame);
}

// --- WE Edit -------------------------------------------------------------------------------------
void Undo() { World.undo(); }

// --- WE View -------------------------------------------------------------------------------------
void CameraView(Ptr view) { World.toggleCameraView(Value<Int>(view)); }
void CameraReset() { World.v4.resetPosOrn(); }
void CameraAxisAlign() { World.v4.axisAlign(); }
// Pushes the button instead of moving the camera itself, so the menu and the button share one
// behaviour.
void CameraCenter() { World.centerButton.push(); }
void CameraMode() { World.v4.toggleFpp(); }
void CameraUnlock() { World.v4.toggleLock(); }
void ScreenControls(Ptr kind) { World.screenControls(Value<Int>(kind)); }
void Orientation() { World.v4.toggleCube(); }
void Zoom() { World.v4.toggleZoom(); }
void SetShader() { World.setShader(); }
void Orthogonal() { World.v4.togglePerspective(); }
void ObjectsVisibility() { World.objVisibilityRefresh(); }
// The menu stores whole meters as Int; reading them as Flt directly would misread the bits.
void GrassRange(Ptr meters) { World.grassRange(Flt(Value<Int>(meters))); }
void AreaRadius(Ptr radius) { World.areaRadius(Value<Byte>(radius)); }
void ExtraRadius(Ptr radius) { World.extraRadius(Value<Byte>(radius)); }

namespace {
// Must stay in ascending order: both searches below stop at the first step that fits.
const Int RadiusLadder[] = {1, 2, 4, 8, 16, 24, 32};
}
void AreaRadiusIncrease() {
  // Takes the smallest step above the current radius, which need not be a step itself: 5 goes to
  // 8. At 32 or more nothing changes.
  for (Int r : RadiusLadder)
    if (r > World.areaRadius()) {
      World.areaRadius(r);
      return;
    }
}
void AreaRadiusDecrease() {
  // Searched from the top for the largest step below the current radius: 5 goes to 4, and 1 stays.
  for (Int i = Elms(RadiusLadder) - 1; i >= 0; i--)
    if (RadiusLadder[i] < World.areaRadius()) {
      World.areaRadius(RadiusLadder[i]);
      return;
    }
}

// --- Heightmap -----------------------------------------------------------------------------------
void HeightmapInsert() {
  RectI r;
  // On false the hint, if one was due, has already been shown, so there is nothing left to do
  // here.
  if (AreaCommandRect(HINT_HM_CREATE, u"Insert", true, r)) World.areasFuncCreate(r, HmCreate);
}
void HeightmapDelete() {
  RectI r;
  if (AreaCommandRect(HINT_HM_REMOVE, u"Delete", true, r)) World.areasFunc(r, HmDel);
}
// Sizes run from 0, the cursor's area alone, to 8; further presses at either end have no effect.
void HeightmapSelInc() { World.hmSelSize = Mid(World.hmSelSize + 1, 0, 8); }
void HeightmapSelDec() { World.hmSelSize = Mid(World.hmSelSize - 1, 0, 8); }
// Passes on the state of the menu's own check mark, so the path must match the entry's place in
// the menu.
void AmbientOcclusion() { World.ambientOcclusion(MainMenu(u"Heightmap/Ambient Occlusion")); }
// Cycles through 0, 1 and 2, then back to 0.
void MeshQualityNext() { World.meshQuality((World.meshQuality() + 1) % 3); }
void MeshQuality(Ptr quality) { World.meshQuality(Value<Byte>(quality)); }
// physStorage takes all three flags at once, so each of these commands flips its own and hands the
// other two back as they are.
void PhysUniversal() { World.physStorage(!World.physUniversal, World.physPhysX, World.physBullet); }
void PhysPhysX() { World.physStorage(World.physUniversal, !World.physPhysX, World.physBullet); }
void PhysBullet() { World.physStorage(World.physUniversal, World.physPhysX, !World.physBullet); }

// --- Path ----------------------------------------------------------------------------------------
void PathInsert() {
  RectI r;
  // Path commands don't grow the rectangle, so one press affects only the area under the cursor;
  // pathSelSize plays no part.
  if (AreaCommandRect(HINT_PATH_CREATE, u"Insert", false, r)) World.areasFuncCreate(r, PathCreate);
}
void PathDelete() {
  RectI r;
  if (AreaCommandRect(HINT_PATH_REMOVE, u"Delete", false, r)) World.areasFunc(r, PathDel);
}
// The step grows with the size: 0 goes to 1, 8 to 10, 16 to 19, and 64 is the limit.
void PathSelInc() { World.pathSelSize = Mid(World.pathSelSize + World.pathSelSize / 8 + 1, 0, 64); }
// The step comes from the present size, so it doesn't always undo an increase: 7 goes up to 8, but
// 8 goes down to 6.
void PathSelDec() { World.pathSelSize = Mid(World.pathSelSize - (World.pathSelSize / 8 + 1), 0, 64); }
void PathMode(Ptr mode) { World.pathMode(Value<Byte>(mode)); }

// --- commands at the cursor ----------------------------------------------------------------------
namespace {
// The hook may be unset, and then the command does nothing. The unnamed flag is there only to fit
// PointCommand's signature.
void ObjCreateAt(const Vec& pos, Bool) {
  if (World.objCreateAt) World.objCreateAt(pos);
}
void WaypointCreateAt(const Vec& pos, Bool) {
  if (World.waypointCreateAt) World.waypointCreateAt(pos);
}
// The only one of the three that passes the flag on; it is what sets the two water commands below
// apart.
void WaterPointAt(const Vec& pos, Bool standalone) {
  if (World.waterPointAt) World.waterPointAt(pos, standalone);
}
} // namespace
void ObjectInsert() { PointCommand(HINT_OBJECT, ObjCreateAt, false); }
void WaypointCreatePoint() { PointCommand(HINT_POINT, WaypointCreateAt, false); }
void WaterCreatePoint() { PointCommand(HINT_POINT, WaterPointAt, false); }
void WaterCreateStandalonePoint() { PointCommand(HINT_POINT, WaterPointAt, true); }
} // namespace WorldCmd
} // namespace MV::Edit
