// The mesh simplification window: layout, the worker's job, the per-frame
// hand-over between the main thread and the worker, and Accept.
//
// Section index: globals; window; frame; accept; hooks.
#include "edit/asset/mesh_simplify.h"

#include <cmath>

#include "base/global_order.h"
#include "base/text_compare.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/tool_window_hooks.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) MeshSimplify MeshSimplifyWin;

namespace {
constexpr Flt ReadyX = 0.67f;

void AcceptPressed(Ptr) { MeshSimplifyWin.acceptPressed(); }

// One run per thread: the job's output waits in `result` once it ends.
Bool Simplify(Thread&) {
  MeshSimplify& w = MeshSimplifyWin;
  w.resultReady = true;
  w.source.simplify(w.normalCos, w.posDistance, w.normalDistance, &w.result);
  w.result.setRender(false);
  return false;
}

// A number row's value within its limits: the rows are bound to no record,
// so nothing else clamps what was typed.
Flt Limited(const Property& p) {
  Dbl v = p.asFlt();
  if (v != v) v = 0; // "nan" typed
  if (p.min_use && v < p.min()) v = p.min();
  if (p.max_use && v > p.max()) v = p.max();
  return Flt(v);
}

Bool ValidPart(Int part) { return UInt(part) < UInt(ME.mesh.parts.elms()); }

// The mesh's base level (the mesh itself).
MeshLod& BaseLevel() { return ME.mesh; }

// Whole records exchanged, so that neither side is copied.
void Exchange(MeshLod& a, MeshLod& b) {
  std::swap(a.dist2, b.dist2);
  a.parts.swap(b.parts);
}
} // namespace

// --- window --------------------------------------------------------------------------------------
MeshSimplify::~MeshSimplify() { thread.del(-1); } // before the levels it works on go

void MeshSimplify::create() {
  Window::create(Rect(D.w() - 0.8f, -0.235f, D.w(), 0.235f), u"Simplify");
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();
  textStyle = TextDS();
  textStyle.scale *= 0.75f;
  *this += calculating.create(Vec2(0.27f, -0.05f), u"Calculating");
  *this += ready.create(Vec2(ReadyX, -0.05f), u"Ready");
  props.clear();
  props.New().create(MemberDesc(DATA_REAL, 0, 4), u"Normal Distance").min(0).mouseEditSpeed(0.0005f);
  props.New().create(MemberDesc(DATA_REAL, 0, 4), u"Normal Cos").range(0, 1).mouseEditSpeed(0.05f);
  props.New().create(MemberDesc(DATA_REAL, 0, 4), u"Pos Distance").min(0).mouseEditSpeed(0.0005f);
  props.New().create(MemberDesc(DATA_BOOL, 0, 1), u"Show");
  const Rect rows = AddProperties(props, *this, Vec2(0.05f, -0.1f), &textStyle, null, 0.23f);
  props[0].set(0.001f, true);
  props[1].set(0.0f, true);
  props[2].set(0.0f, true);
  props[3].set(true, true);
  // Level with the rows: normal distance, normal cos, pos distance, then the size by "Show".
  Text* texts[] = {&readyNormal, &readyCos, &readyPos, &readySize};
  for (Int i = 0; i < 4; i++)
    *this += texts[i]->create(Vec2(ReadyX, rows.min.y + rows.h() * (7 - 2 * i) / 8), Str(), &textStyle);
  const Vec2 c = clientSize();
  *this += accept.create(Rect(c.x / 2 - 0.1f, -c.y + 0.07f, c.x / 2 + 0.1f, -c.y + 0.13f), u"Accept");
  accept.func(AcceptPressed);
}

GuiObj& MeshSimplify::del() {
  thread.del(-1);
  return ClosableWindow::del();
}

GuiObj& MeshSimplify::hide() {
  thread.del(-1);
  resultReady = false;
  return ClosableWindow::hide();
}

GuiObj& MeshSimplify::show() {
  if (hidden()) shown.del();
  return ClosableWindow::show();
}

Property* MeshSimplify::row(CChar* caption) {
  for (Int i = 0; i < props.elms(); i++)
    if (Equal(props[i].name.text(), caption, true)) return &props[i];
  return null;
}

MeshLod* MeshSimplify::preview() {
  return visible() && showResult && shown.is() ? &shown : null;
}

Int MeshSimplify::SizePercent(Int vtxs, Int tris, Int srcVtxs, Int srcTris) {
  const Flt v = srcVtxs ? Flt(vtxs) / srcVtxs : 1, t = srcTris ? Flt(tris) / srcTris : 1;
  return Int(std::lround(50 * (v + t)));
}

// --- frame ---------------------------------------------------------------------------------------
void MeshSimplify::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (hidden()) return;
  // 1.
  if (Property* p = row(u"Show")) showResult = p->asBool();
  // 2. The worker still owns the levels.
  if (thread.active()) return;
  // 3.
  if (resultReady) {
    Exchange(shown, result);
    readyNormal.set(Str() + normalDistance);
    readyCos.set(Str() + normalCos);
    readyPos.set(Str() + posDistance);
    readySize.set(Str() + SizePercent(shown.vtxs(), shown.trisTotal(), source.vtxs(), source.trisTotal()) + u"%");
    resultReady = false;
  }
  // 4. Into the next job only, so the Ready column keeps the shown result's.
  if (Property* p = row(u"Normal Distance")) normalDistance = Limited(*p);
  if (Property* p = row(u"Normal Cos")) normalCos = Limited(*p);
  if (Property* p = row(u"Pos Distance")) posDistance = Limited(*p);
  // 5.
  MeshLod& base = BaseLevel();
  source.del();
  result.del();
  if (ValidPart(ME.selectedPart)) {
    MeshPart& part = base.parts[ME.selectedPart];
    source.dist2 = base.dist2;
    source.parts.New().create(part);
    srcVtxs = part.vtxs();
    srcFaces = part.tris() + part.quads();
    srcMaterial = part.material(0);
    srcName = Str(part.name);
  } else {
    source.create(base);
    srcVtxs = source.vtxs();
    srcFaces = source.faces();
    srcMaterial.clear();
    srcName.clear();
  }
  srcPart = ME.selectedPart;
  srcPartCount = base.parts.elms();
  // 6.
  thread.create(Simplify, 0);
}

// --- accept --------------------------------------------------------------------------------------
void MeshSimplify::acceptPressed() {
  // The worker may be writing `result` and reading `source`; `shown` is the main thread's.
  thread.del(-1);
  MEUndo.set();
  MeshLod& base = BaseLevel();
  if (!ValidPart(ME.selectedPart)) Exchange(base, shown);
  else if (shown.parts.elms()) Swap(&base.parts[ME.selectedPart], &shown.parts[0], sizeof(MeshPart));
  // The vertex and face selections indexed the replaced geometry.
  ME.vtxSel.clear();
  ME.faceSel.clear();
  ME.litVtx = ME.litFace = -1;
  ME.mesh.setBox();
  ME.meshChanged = true;
  resultReady = false;
  hide();
}

// --- hooks ---------------------------------------------------------------------------------------
namespace {
MeshLod* Preview() { return MeshSimplifyWin.preview(); }
} // namespace

void InstallMeshSimplify() {
  InstallToolWindow<MeshSimplifyWin>(ModelEditor::TOOL_MESH_SIMPLIFY);
  MEHooks.simplifyPreview = Preview;
}
} // namespace MV::Edit
