// "New World", "Go To Position" and "Grid Plane Level", and the menu
// commands that open them.
//
// Index: New World · Go To Position · Grid Plane Level · commands.
#include "edit/world/world_dialogs.h"

#include <cmath>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/mlt.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_file_dialogs.h"
#include "graphics/camera.h"
#include "gui/gui.h"

namespace MV::Edit {
// Three dialog windows that feed values into World: the sizes of a new world, an area to move the
// camera to, and the height of the grid plane. Each window is a global built by its create(),
// which leaves it hidden on the desktop until a command at the end of the file activates it.
// show() prepares the fields or the keyboard focus only when the window was hidden, and update()
// lets the base class run before it looks for Enter. The first two hide themselves and then read
// their fields once on confirmation, while the grid level is written by set() according to the
// selected source.
NewWorldWindow       NewWorld;
GoToWindow           GoTo;
GridPlaneLevelWindow GridPlaneLevel;

namespace {
// Created hidden on the desktop, with the close button that Escape needs.
void CreateWindow(Window& w, const Rect& rect, const Str& title) {
  // The qualified name fixes the call to the base create, whatever create() the derived window
  // has.
  w.Window::create(rect, title);
  w.button[2].show();
  w.hide();
  if (Gui.desktop()) *Gui.desktop() += w;
}

// Enter counts only for the window that is both visible and the active one, so a dialog left open
// behind another does not confirm itself.
Bool EnterWhileActive(const Window& w) { return w.visible() && Gui.window() == &w && Kb.bp(KB_ENTER); }

// --- New World -----------------------------------------------------------------------------------
CChar* const AreaSizes[] = {u"32", u"64 (default)", u"128"};
CChar* const HmResolutions[] = {u"32", u"64 (default)", u"128"};
CChar* const PathResolutions[] = {u"16", u"32 (default)", u"64"};

void NewWorldOk(Ptr) { NewWorld.okPressed(); }
// Cancelling only hides the window; the chosen entries stay and are there again at the next show.
void NewWorldCancel(Ptr) { NewWorld.hide(); }
} // namespace

void NewWorldWindow::create() {
  CreateWindow(*this, Rect(-0.5f, -0.35f, 0.5f, 0.35f),
               MLT(u"New World", LANG_GERMAN, u"Neue Welt", LANG_POLISH, u"Nowy Świat", LANG_RUSSIAN, u"Новый мир",
                   LANG_PORTUGUESE, u"Novo Mundo"));
  const Flt w = clientSize().x, lx = 0.05f, cx = w * 0.55f, cw = w * 0.4f;
  // Labels start at lx; each control sits level with its label.
  labelStyle = Gui.textStyles[0];
  labelStyle.align.set(1, 0);
  auto label = [&](Text& t, Flt y, const Str& text) { *this += t.create(Vec2(lx, y), text, &labelStyle); };
  // Every list passed here must have three entries, as the count is fixed in the create call.
  auto combo = [&](ComboBox& c, Flt y, CChar* const texts[]) {
    *this += c.create(Rect(cx, y - 0.03f, cx + cw, y + 0.03f), texts, 3);
    // Index 1 is the entry marked as default in each list: 64, 64 and 32.
    c.set(1, true);
  };
  label(areaSizeText, -0.07f,
        MLT(u"Area Size (meters):", LANG_GERMAN, u"Gebiets Größe (Meter):", LANG_POLISH, u"Rozmiar Obszaru (metry):",
            LANG_RUSSIAN, u"Размер области (в метрах):", LANG_PORTUGUESE, u"Área (metros):"));
  combo(areaSize, -0.07f, AreaSizes);
  areaSize.desc(MLT(u"Lower Area Size is for Games which target Lower View Range with More Details.\nHigher Area Size is "
                    u"for Games which target Higher View Range with Less Details.",
                    LANG_GERMAN,
                    u"Kleinere Gebietsgröße ist für Spiele mit geringerer Sichtweite und höherem Detail.\nGrößere "
                    u"Gebietsgrößen ist für Spiele die höhere Sichtweite mit weniger Detail wollen.",
                    LANG_RUSSIAN,
                    u"Области с более низким размером. Для игр, где видимость меньше и большое количество "
                    u"деталей.\nОбласти с более высоким размером. Для игр, где видимость больше и меньше количество "
                    u"деталей.",
                    LANG_PORTUGUESE,
                    u"Áreas pequenas é para Jogos que tęm um menor alcance de visăo mas mais Detalhado.\nÁreas grandes "
                    u"é para Jogos que tęm maior alcance da visăo mas menos Detalhado."));
  label(hmResText, -0.15f,
        MLT(u"Heightmap Resolution:", LANG_GERMAN, u"Heightmap Auflösung:", LANG_POLISH, u"Rozdzielczość Heightmapy:",
            LANG_RUSSIAN, u"Разрешение карты высот:", LANG_PORTUGUESE, u"Resoluçăo do Heightmap:"));
  combo(hmRes, -0.15f, HmResolutions);
  // The readout takes its numbers from the two combo boxes above, so it is created after both hold
  // an entry.
  label(densityText, -0.23f,
        MLT(u"Heightmap Density:", LANG_GERMAN, u"Heightmap Dichte:", LANG_POLISH, u"Gęstość Heightmapy:", LANG_RUSSIAN,
            u"Плотность карты высот:", LANG_PORTUGUESE, u"Densidade do Heightmap:"));
  *this += density.create(Vec2(cx, -0.23f), densityReadout(), &labelStyle);
  label(pathResText, -0.31f, MLT(u"2D Path Resolution:", LANG_POLISH, u"Rozdzielczość Ścieżek 2D:"));
  combo(pathRes, -0.31f, PathResolutions);
  *this += ok.create(Rect(w / 4 - 0.12f, -0.5f, w / 4 + 0.12f, -0.43f), u"OK").func(NewWorldOk);
  *this += cancel.create(Rect(w * 3 / 4 - 0.12f, -0.5f, w * 3 / 4 + 0.12f, -0.43f),
                         MLT(u"Cancel", LANG_GERMAN, u"Abbrechen", LANG_POLISH, u"Anuluj", LANG_RUSSIAN, u"Отмена",
                             LANG_PORTUGUESE, u"Cancelar"))
               .func(NewWorldCancel);
}

Str NewWorldWindow::densityReadout() const {
  // The entries are parsed as text, so each must begin with its number, as "64 (default)" does.
  // The division is done in Dbl because resolution 32 over size 128 is 0.25, which integers would
  // turn into 0.
  const Int res = TextInt(hmRes.text()()), size = TextInt(areaSize.text()());
  // A size that is no number reads as 0: the readout then shows what the
  // division gives rather than failing.
  return TextReal(Dbl(res) / Dbl(size), -3) +
         MLT(u" per meter", LANG_GERMAN, u" pro Meter", LANG_POLISH, u" na metr", LANG_RUSSIAN, u" за метр",
             LANG_PORTUGUESE, u" por metro");
}

// A window that is already open keeps its keyboard focus, so activating it again does not disturb
// a choice in progress.
GuiObj& NewWorldWindow::show() {
  // A combo box with the keyboard takes Enter for its list: the keyboard
  // starts on "OK", so that Enter starts the world.
  if (hidden()) ok.kbSet();
  return ClosableWindow::show();
}

void NewWorldWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  // Recomputed at every update, so a change in either combo box shows without a callback from
  // them.
  density.set(densityReadout());
  if (EnterWhileActive(*this)) okPressed();
}

// Reached from both the button and Enter. The numbers come from the entries' text and not their
// indices, so editing a list needs no change here.
void NewWorldWindow::okPressed() {
  hide();
  // The new-world operation holds each value to its limits.
  World.createTempFolder(TextInt(areaSize.text()()), TextInt(hmRes.text()()), TextInt(pathRes.text()()));
}

// --- Go To Position ------------------------------------------------------------------------------
namespace {
void GoPressed(Ptr) { GoTo.goPressed(); }

// Gives the index of the area holding a coordinate. The upper limit is the largest Flt below 2^31;
// 2147483647 would round up to 2^31 and overflow the cast. An infinite or NaN quotient gives 0.
Int AreaOf(Flt metres) {
  const Flt size = World.areaSize();
  // Floor keeps negative coordinates in the right area: with 64 metre areas, -10 belongs to area
  // -1, where a plain cast would give 0.
  const Flt a = std::floor(metres / size);
  // A camera far beyond any area still gives a number the field can hold.
  return std::isfinite(a) ? Int(Mid(a, -2147483648.0f, 2147483520.0f)) : 0;
}
} // namespace

void GoToWindow::create() {
  CreateWindow(*this, Rect(-0.25f, -0.2f, 0.25f, 0.2f),
               MLT(u"Go To Position", LANG_GERMAN, u"Gehe zu Position", LANG_POLISH, u"Idź do pozycji", LANG_RUSSIAN,
                   u"Двигаться в позицию", LANG_PORTUGUESE, u"Vai para a Posiçăo"));
  const Flt w = clientSize().x;
  *this += xText.create(Vec2(0.08f, -0.06f), u"X:");
  *this += x.create(Rect(0.14f, -0.09f, w - 0.06f, -0.03f));
  *this += zText.create(Vec2(0.08f, -0.14f), u"Z:");
  *this += z.create(Rect(0.14f, -0.17f, w - 0.06f, -0.11f));
  *this += go.create(Rect(w / 2 - 0.1f, -0.28f, w / 2 + 0.1f, -0.21f),
                     MLT(u"GO", LANG_POLISH, u"Idź", LANG_RUSSIAN, u"Двигаться"))
               .func(GoPressed);
}

GuiObj& GoToWindow::show() {
  // Filled only on opening, so numbers being typed survive a second activation. The selected text
  // lets typing replace the old X at once.
  if (hidden()) {
    x.set(TextInt(AreaOf(Cam.at.x)), true);
    z.set(TextInt(AreaOf(Cam.at.z)), true);
    x.selectAll();
    x.kbSet();
  }
  return ClosableWindow::show();
}

void GoToWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (EnterWhileActive(*this)) goPressed();
}

void GoToWindow::goPressed() {
  hide();
  // The fields hold area indices, not metres, and the camera goes to the area's centre: with 64
  // metre areas, a target at x = 100 is offered as 1, and going there moves it to 96.
  World.cameraGoTo(VecI2(TextInt(x()()), TextInt(z()())));
}

// --- Grid Plane Level ----------------------------------------------------------------------------
namespace {
// The order must match CUSTOM, CAMERA_TARGET and SELECTION, which index the tabs and select the
// case in set().
CChar* Sources[] = {u"Custom", u"Camera Target", u"Selection"};

Str  LevelText(CPtr w) { return S + static_cast<const WorldEditor*>(w)->gridLevel; }
void LevelFromText(Ptr w, const Str& text) {
  // The finite test follows the narrowing to Flt: 1e39 is finite as a Dbl but infinite as a Flt,
  // so it is refused and the old level stays.
  const Dbl v = TextDbl(text());
  // A level beyond the reals' range would leave the cursor nowhere.
  if (std::isfinite(Flt(v))) static_cast<WorldEditor*>(w)->gridLevel = Flt(v);
}
} // namespace

void GridPlaneLevelWindow::create() {
  CreateWindow(*this, Rect(-0.425f, -0.125f, 0.425f, 0.125f), u"Grid Plane Level");
  const Flt w = clientSize().x;
  *this += source.create(Rect(w / 2 - 0.4f, -0.07f, w / 2 + 0.4f, -0.01f), 0, Sources, 3);
  source.valid(true).set(CUSTOM, true);
  source.tab(CUSTOM).desc(u"Set Grid Plane Level from value specified below");
  source.tab(CAMERA_TARGET).desc(u"Set Grid Plane Level from Camera Target (doesn't work in FPP mode)");
  source.tab(SELECTION)
      .desc(u"Set Grid Plane Level from current selection (this can be selected objects, waypoints, etc.)");
  rowStyle = Gui.textStyles[0];
  rowStyle.scale.set(0.05f, 0.05f);
  // Clearing first keeps the level row at index 0 if create() runs again.
  props.clear();
  // The offset of 0 is not that of gridLevel; the two text functions reach the field through the
  // object pointer, which must therefore be a WorldEditor.
  MemberDesc level(DATA_REAL, 0, 4);
  level.asTextFunc = LevelText;
  level.fromTextFunc = LevelFromText;
  props.New().create(level, u"Level ").mouseEditSpeed(5);
  AddProperties(props, source.tab(CUSTOM), Vec2(w / 2 - 0.25f, -0.09f), &rowStyle);
  props[0].toGui(&World);
}

GuiObj& GridPlaneLevelWindow::show() {
  // The count is tested because the row exists only after create().
  if (hidden() && props.elms()) props[0].textline.selectAll();
  return ClosableWindow::show();
}

void GridPlaneLevelWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (EnterWhileActive(*this)) {
    // Enter is consumed here so that later readers of the keyboard do not act on the same press.
    // It closes the window without calling set().
    Kb.eat(KB_ENTER);
    hide();
  }
}

void GridPlaneLevelWindow::set() {
  switch (source()) {
    case CUSTOM:
      // Goes through LevelFromText, so an unusable number leaves the level as it was.
      for (Int i = 0; i < props.elms(); i++) props[i].fromGui(&World);
      break;
    case CAMERA_TARGET:
      // In the first-person mode the level stays unchanged.
      if (!World.v4.fpp()) World.gridLevel = Cam.at.y;
      break;
    case SELECTION: {
      Vec p;
      // The result must be tested, since selPointPos fills p with the cursor position, or zero,
      // even when nothing is selected.
      if (World.selPointPos(p)) World.gridLevel = p.y;
    } break;
    default: break;
  }
}

// --- commands ------------------------------------------------------------------------------------
void WorldEditor::newWorld() { NewWorld.activate(); }

namespace WorldCmd {
namespace {
void NewAfterSaveChanges(Bool all_saved, Ptr) {
  // Unless everything was saved, the dialog does not open. newWorld() itself only opens it; the
  // world is created in okPressed().
  if (all_saved) World.newWorld();
}
} // namespace

void WorldNew() { AfterSaveChanges(NewAfterSaveChanges); }
void GoToPosition() { GoTo.activate(); }
void SetGridPlaneLevel() { GridPlaneLevel.activate(); }
} // namespace WorldCmd
} // namespace MV::Edit
