// The level-of-detail window: layout and tool tips, the distance line,
// the level buttons, Auto Generate, Remove and Import Lod.
//
// Section index: globals; window; levels; hooks.
#include "edit/asset/mesh_edit_lod.h"

#include <cmath>

#include "base/calc_value.h"
#include "base/mlt.h"
#include "base/text_scan.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/tool_window_hooks.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
MeshEditLod MeshLodWin;

namespace {
constexpr Flt DistanceEps = 3.5e-5f; // a stored distance this close to the typed one is left alone
constexpr Flt DropRatio = 0.95f;     // a level keeping this much of the one before is not worth drawing

// One generated level: the simplification's tolerances and where it draws,
// both scaled by the mesh's largest extent.
struct AutoLevel {
  Flt  normalCos, posFactor, distFactor;
  Bool weldFirst; // simplified from a welded copy of the base level
};
constexpr AutoLevel AutoLevels[] = {{0.943f, 0.105f, 2, false},
                                    {0.8f, 0.28f, 4, false},
                                    {0.8f, 0.35f, 8, true},
                                    {0.8f, 0.6f, 16, true},
                                    {0.2f, 1.0f, 32, true}};

CChar* const Counts[] = {u"1", u"10", u"100"}; // combo box index i: 10^i

void AutoGeneratePressed(Ptr) { MeshLodWin.autoGeneratePressed(); }
void RemovePressed(Ptr) { MeshLodWin.removePressed(); }
void ImportPressed(Ptr) { MeshLodWin.importDialog.load(); } // shown for loading
void PrevPressed(Ptr) { ME.selLod(ME.selectedLod - 1); }
void NextPressed(Ptr) { ME.selLod(ME.selectedLod + 1); }
void BillboardPressed(Ptr) { MeshLodWin.billboard.activate(); }
void ImportChosen(Str name, Ptr) { MeshLodWin.importLod(name); }

Flt MeshLodRatio(const Mesh& mesh, Int a, Int b) { return mesh.lodRatio(a, b); }

Int Pow10(Int i) { return i <= 0 ? 1 : i == 1 ? 10 : 100; }

// The typed distance; false for text that is no distance (not a number,
// negative or endless), which leaves the stored one as it is.
Bool TypedDistance(const Str& text, Dbl& x) {
  CalcValue v;
  _TextNumber(text(), v);
  if (v.type == CVAL_NONE) return false;
  x = TextDbl(text());
  return std::isfinite(x) && x >= 0;
}
} // namespace

// --- window --------------------------------------------------------------------------------------
MeshEditLod::~MeshEditLod() = default;

void MeshEditLod::create() {
  Window::create(Rect(D.w() - 0.45f, -0.455f, D.w(), 0.455f), u"Lod Properties");
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();
  const Flt l = 0.02f, r = clientSize().x - 0.02f, h = 0.055f;
  auto row = [&](Flt y, Flt x0, Flt x1) { return Rect(x0, y - h, x1, y); };
  *this += columnsText.create(Vec2(0.1f, -0.04f), u"Columns");
  *this += columns.create(row(-0.015f, 0.2f, r), Counts, 3);
  *this += rowsText.create(Vec2(0.1f, -0.11f), u"Rows");
  *this += rows.create(row(-0.085f, 0.2f, r), Counts, 3);
  columns.set(0, true);
  rows.set(0, true);
  *this += renderAll.create(row(-0.165f, l, r), u"Render All Lods");
  *this += colorize.create(row(-0.235f, l, r), u"Colorize Lods");
  *this += distanceText.create(Vec2(0.1f, -0.34f), u"Lod Distance");
  *this += distance.create(row(-0.315f, 0.2f, r));
  *this += renderAtDistance.create(row(-0.395f, l, r), u"Render at Distance");
  const Flt mid = clientSize().x * 0.5f;
  *this += prev.create(row(-0.475f, l, mid - 0.01f), u"<<");
  *this += next.create(row(-0.475f, mid + 0.01f, r), u">>");
  *this += autoGenerate.create(row(-0.555f, l, r), u"Auto Generate");
  *this += remove.create(row(-0.625f, l, r), u"Remove Lod");
  *this += import.create(row(-0.695f, l, r), u"Import Lod");
  *this += createBillboard.create(row(-0.775f, l, r), u"Create Billboard");
  for (Button* b : {&renderAll, &colorize, &renderAtDistance}) b->mode = BUTTON_TOGGLE;
  renderAll.desc(MLT(u"When rendering use all available Lod's instead of currently selected", LANG_POLISH,
                     u"Podczas rysowania używaj wszystkich dostępnych Lod'ów zamiast aktualnie wybranego"));
  colorize.desc(MLT(u"Use different colors for different Lod's", LANG_POLISH,
                    u"Używaj różnych kolorów dla różnych Lod'ów"));
  distance.desc(MLT(u"Sets distance at which this Level of Detail should be rendered in the Engine", LANG_POLISH,
                    u"Ustawia odległość, od której ten Poziom Szczegółów ma być rysowany w Silniku"));
  renderAtDistance.desc(MLT(u"Render Level of Detail at assigned to it distance", LANG_POLISH,
                            u"Rysuj Poziom Szczegółów w przypisanej mu odległości"));
  prev.desc(MLT(u"Select Previous Lod", LANG_POLISH, u"Wybierz poprzedni Lod") + u"\nKeyboard Shortcut: [");
  next.desc(MLT(u"Select Next Lod", LANG_POLISH, u"Wybierz następny Lod") + u"\nKeyboard Shortcut: ]");
  autoGenerate.func(AutoGeneratePressed);
  remove.func(RemovePressed);
  import.func(ImportPressed);
  prev.func(PrevPressed);
  next.func(NextPressed);
  createBillboard.func(BillboardPressed);
  importDialog.create(u"mesh", Str(), Str(), ImportChosen);
  billboard.create();
}

GuiObj& MeshEditLod::hide() {
  billboard.hide();
  return ClosableWindow::hide();
}

void MeshEditLod::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (!visible()) return;
  Mesh& mesh = ME.mesh;
  Dbl   x;
  if (ME.selectedLod < 0 || ME.selectedLod >= mesh.lods() || !TypedDistance(distance(), x)) return;
  const Flt x2 = Flt(x * x);
  MeshLod&  level = mesh.lod(ME.selectedLod);
  if (!Equal(level.dist2, x2, DistanceEps)) {
    level.dist2 = x2;
    ME.meshChanged = true;
  }
}

// --- levels --------------------------------------------------------------------------------------
void DropRedundantLods(Mesh& mesh, Flt (*ratio)(const Mesh& mesh, Int a, Int b)) {
  for (Int i = 1; i <= mesh.extra_lods.elms();)
    if (ratio(mesh, i, i - 1) >= DropRatio) mesh.removeLod(i);
    else i++;
}

void MeshEditLod::autoGeneratePressed() {
  MEUndo.set();
  Mesh& mesh = ME.mesh;
  mesh.setLods(1 + Int(Elms(AutoLevels)));
  const Flt s = Max(Max(mesh.box.w(), mesh.box.h()), mesh.box.d());
  MeshLod&  base = mesh;
  for (Int i = 1; i < mesh.lods(); i++) {
    const AutoLevel& a = AutoLevels[i - 1];
    MeshLod&         level = mesh.lod(i);
    const Flt        posDistance = a.posFactor * s * 0.1f;
    if (a.weldFirst) {
      level.create(base, ~0u);
      level.weldVtx(0, DistanceEps, true);
      level.simplify(a.normalCos, posDistance, -1);
    } else {
      base.simplify(a.normalCos, posDistance, -1, &level);
    }
    level.setRender(true);
    level.dist2 = Sqr(a.distFactor * s);
  }
  DropRedundantLods(mesh, MeshLodRatio);
  ME.selLod(ME.selectedLod);
  ME.meshChanged = true;
}

void MeshEditLod::removePressed() {
  MEUndo.set();
  ME.mesh.removeLod(ME.selectedLod);
  ME.meshChanged = true;
  ME.selLod(ME.selectedLod);
}

void MeshEditLod::importLod(const Str& file) {
  // Loaded before the snapshot: a file that fails or brings nothing leaves even the undo as it was.
  Mesh src;
  if (!src.load(file)) return;
  // A mesh without any part brings no level worth drawing: an empty one
  // would only make the model vanish at its distance.
  Bool any = false;
  for (Int i = 0; i < src.lods(); i++) any |= src.lod(i).is();
  if (!any) return;
  MEUndo.set();
  src.skeleton(&ME.skel);
  Mesh& mesh = ME.mesh;
  Flt   d = mesh.lod(mesh.lods() - 1).dist2;
  // Levels without distances are placed 3 units beyond the last one.
  if (src.dist2 <= 1) d = Sqr(Sqrt(d) + 3);
  for (Int i = 0; i < src.lods(); i++) {
    MeshLod& from = src.lod(i);
    MeshLod& to = mesh.newLod();
    to.create(from, ~0u);
    to.dist2 = from.dist2 + d;
  }
  ME.meshChanged = true;
}

// --- hooks ---------------------------------------------------------------------------------------
namespace {
ModelEditor::LodView HookLodView() {
  const MeshEditLod& w = MeshLodWin;
  ModelEditor::LodView v;
  v.grid.set(Pow10(w.columns()), Pow10(w.rows()));
  v.renderAll = w.renderAll();
  v.colorize = w.colorize();
  v.atDistance = w.renderAtDistance();
  return v;
}
void HookLodDistance(const Str& text) { MeshLodWin.distance.set(text); }
} // namespace

void InstallMeshEditLod() {
  InstallToolWindow<MeshLodWin>(ModelEditor::TOOL_MESH_EDIT_LOD);
  MEHooks.lodView = HookLodView;
  MEHooks.lodDistance = HookLodDistance;
}
} // namespace MV::Edit
