// The "Height Brush" window, its noise images and one frame's painting:
// the stroke's undo step, the level of Level, Flatten and Average, the
// per-area work (height_brush_apply.cpp), the waypoints, the border
// stitching and the mesh rebuilds.
#include "edit/world/height_brush.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "base/time.h"
#include "edit/shell/main_menu.h"
#include "edit/world/brush_workers.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/random.h"

namespace MV::Edit {
void (*HeightBrush::collectWaypoints)(HeightBrush&) = null;
void (*HeightBrush::moveWaypoints)(HeightBrush&) = null;

namespace {
void HeightBrushModeChanged(Ptr) {
  if (HeightBrushWindow.mode() != HEIGHT_NONE) World.deselectOtherTools(0);
  World.setShader();
}

struct HeightTabCaptions {
  LANG_TYPE lang;
  CChar*    tabs[6];
};
const HeightTabCaptions HeightTabTexts[] = {
    {LANG_POLISH, {u"Niżej / Wyżej", u"Wyrównaj", u"Spłaszcz", u"Uśrednij", u"Zmiękcz", u"Szum"}},
    {LANG_GERMAN, {u"Tiefer / Höher", u"Ebnen", u"Flach Ebnen", u"Average", u"Soften", u"Noise"}},
    {LANG_RUSSIAN, {u"Вниз/Вверх", u"Уровень", u"Выравнивать", u"Усреднение", u"Мягкость", u"шум"}},
    {LANG_PORTUGUESE, {u"Diminuir/Aumentar", u"Nivelar", u"Nivelar Plano", u"Média", u"Suavizar", u"Desnivelar"}},
    {LANG_CHINESE, {u"下/上", u"级别", u"平的级别", u"平均值", u"变柔软", u"干扰"}},
};
CChar* const HeightTabsEnglish[6] = {u"Down / Up", u"Level", u"Flatten", u"Average", u"Soften", u"Noise"};
CChar* const HeightTabTips[6] = {u"Move Terrain Down with LMB and Up with RMB", u"Set Terrain Level with RMB",
                           u"Flatten Terrain with RMB",
                           u"Average Terrain with RMB",
                           u"Soften Terrain with RMB",
                           u"Apply Rough Noise with LMB and Soft Noise with RMB"};
} // namespace

HeightBrush::~HeightBrush() {
  changedAreas.del();
  movedWaypoints.del();
  movedWaypointPoints.del();
}

void HeightBrush::createNoise() {
  // Soft (blurred wider) first, then rough; both tile.
  for (Int i = 1; i >= 0; i--) {
    Image& n = noiseImages[i];
    n.createSoft(256, 256, 1, IMAGE_I8);
    for (Int y = 0; y < 256; y++)
      for (Int x = 0; x < 256; x++) n.pixel(x, y, Random(256u));
    n.blur(i ? 5 : 2, false).normalize(true, false, false, false);
  }
}

void HeightBrush::create() {
  const Bool narrow = App.lang == LANG_ENGLISH || App.lang == LANG_CHINESE;
  const Flt  w = narrow ? 0.24f : 0.32f, right = D.w(), top = MainMenu.rect.min.y;
  Window::create(Rect(right - w, top - 0.35f, right, top),
                 MLT(u"Height Brush", LANG_POLISH, u"Wysokość", LANG_GERMAN, u"Höhen Pinsel", LANG_RUSSIAN,
                     u"Высота кисти", LANG_PORTUGUESE, u"Pincel do Heightmap"));
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  CChar* const* texts = HeightTabsEnglish;
  for (const HeightTabCaptions& c : HeightTabTexts)
    if (c.lang == App.lang) texts = c.tabs;
  const Vec2 client = clientSize();
  *this += modeTabs.create(Rect(0.01f, -client.y + 0.01f, client.x - 0.01f, -0.01f), 0, const_cast<CChar**>(texts), 6);
  modeTabs.layout(TABS_VERTICAL);
  modeTabs.valid(false);
  for (Int i = 0; i < 6; i++) modeTabs.tab(i).desc(HeightTabTips[i]);
  modeTabs.func(HeightBrushModeChanged);
  createNoise();
}

void HeightBrush::update(const GuiPC& gpc) {
  Window::update(gpc);
  Input in;
  in.left = Ms.b(0);
  in.right = Ms.b(1);
  in.leftPushed = Ms.bp(0);
  in.rightPushed = Ms.bp(1);
  in.alt = Kb.alt();
  paint(in);
}

void HeightBrush::paint(const Input& in) {
  WorldEditor&      w = World;
  const HEIGHT_MODE m = mode();
  DropUnloaded(changedAreas); // streamed out or dropped since the last frame
  const Bool        painting = visible() && w.cursor.isValid && m != HEIGHT_NONE && (in.left || in.right);
  const Flt         now = Time.appTime();
  Bool              painted = false;
  if (painting) {
    // 1. Strokes closer than 0.5 s to the last one undo together.
    const Bool start = (in.leftPushed && !in.right) || (in.rightPushed && !in.left);
    if (start && now - lastPaintTime > 0.5f) w.delUndo();
    // 2. Alt with the right button turns the brush image instead.
    if (!in.alt) {
      // 3.
      if ((m == HEIGHT_LEVEL || m == HEIGHT_FLATTEN) && (in.leftPushed || in.rightPushed)) {
        level = 0;
        levelKey = -1;
        gather(false);
      }
      // 4.
      if (m == HEIGHT_AVERAGE) {
        level = 0;
        levelKey = 0;
        gather(true);
        if (levelKey != 0) level /= levelKey;
      }
      // 5.
      if (MainMenu(Str(u"Heightmap/Affect Waypoints")) && collectWaypoints) collectWaypoints(*this);
      // 6.
      apply(in);
      // 7.
      if (moveWaypoints && (movedWaypoints.elms() || movedWaypointPoints.elms())) moveWaypoints(*this);
      movedWaypoints.clear();
      movedWaypointPoints.clear();
      painted = true;
    }
  }
  // 9. Before the rebuild of step 8, so that the meshes are built from
  // stitched borders (a rebuild empties the list the stitching walks).
  stitch();
  // 8. and 10.
  if (painted && Time.frame() % 8 == 0) flushMeshes();
  if (painting) lastPaintTime = now;
  else if (changedAreas.elms()) flushMeshes();
}

// --- border stitching ----------------------------------------------------------------------------
namespace {
// The neighbour's heightmap when it has one of the same resolution.
const Area::Heightmap* StitchSource(const Area::Heightmap* n, Int res) { return n && n->resolution() == res ? n : null; }
} // namespace

namespace {
Int CompareAreaOrder(Area* const& a, Area* const& b) {
  const VecI2 &p = a->xz(), &q = b->xz();
  if (p.y != q.y) return p.y < q.y ? -1 : 1;
  return p.x < q.x ? -1 : p.x > q.x ? 1 : 0;
}
} // namespace

void HeightBrush::stitch() {
  // In the grid's order: where both sides of a border changed, which one is
  // copied over the other must not depend on the workers' finishing order.
  Memc<Area*> order;
  for (Int k = 0; k < changedAreas.elms(); k++) order.New() = changedAreas[k];
  order.sort(CompareAreaOrder);
  for (Int k = 0; k < order.elms(); k++) {
    Area&            a = *order[k];
    Area::Heightmap* hm = a.heightmap();
    if (!hm) continue;
    const Int r = hm->resolution(), e = r - 1;
    if (const Area::Heightmap* b = StitchSource(a.hmB(), r))
      for (Int i = 0; i < r; i++) hm->height(i, 0, b->height(i, e));
    if (const Area::Heightmap* f = StitchSource(a.hmF(), r))
      for (Int i = 0; i < r; i++) hm->height(i, e, f->height(i, 0));
    if (const Area::Heightmap* l = StitchSource(a.hmL(), r))
      for (Int j = 0; j < r; j++) hm->height(0, j, l->height(e, j));
    if (const Area::Heightmap* rt = StitchSource(a.hmR(), r))
      for (Int j = 0; j < r; j++) hm->height(e, j, rt->height(0, j));
    if (const Area::Heightmap* lf = StitchSource(a.hmLF(), r)) hm->height(0, e, lf->height(e, 0));
  }
}

// --- mesh rebuilds -------------------------------------------------------------------------------
namespace {
void HeightAreaRebuild(Area& a, HeightmapWorkspace& ws, Ptr) {
  Area::Heightmap* hm = a.heightmap();
  if (!hm) return;
  if (World.hmAmbientOcclusion) {
    a.hmBuild(true, true, false, &ws);
  } else {
    a.hmUpdateNormals();
    hm->updateBox(hm->mesh);
  }
}
} // namespace

void HeightBrush::flushMeshes() {
  if (!changedAreas.elms()) return;
  AreasWork(changedAreas, HeightAreaRebuild, null);
  changedAreas.clear();
  World.objListRefresh = true;
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) HeightBrush HeightBrushWindow;
} // namespace MV::Edit
