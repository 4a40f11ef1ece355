// The transform panel: its window and widgets, the operation and the reset
// steps, the matrix of each tab, Apply, and the per-frame Enter key and
// drags in the model editor's views.
//
// Section index: globals; window; operation and reset; matrix; widgets;
// showing; per frame; hooks.
#include "edit/asset/trans_panel.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/member_desc.h"
#include "base/text_scan.h"
#include "edit/asset/model_editor.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/box.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
TransPanel TransPanelWin;

namespace {
// Indexed by ANCHOR, so the order must match that enum: anchorPoint() reads the combo box's index
// as an ANCHOR value.
CChar* const AnchorTexts[TransPanel::ANCHORS] = {
    u"Mesh box center", u"Mesh box left",    u"Mesh box right", u"Mesh box down",  u"Mesh box up",
    u"Mesh box back",   u"Mesh box forward", u"World center",   u"Camera target"};

// Tells the model editor rather than calling setOp() directly, because update() and drag() read
// the operation from ME.op(). A negative index, no tab chosen, is ignored.
void TabChanged(Ptr) {
  const Int t = TransPanelWin.tabs();
  if (t >= 0) ME.op(t);
}
void AxisToggled(Ptr b) { TransPanelWin.axisToggled(*static_cast<Button*>(b)); }
void ValueChanged(Ptr l) { TransPanelWin.valueChanged(*static_cast<TextLine*>(l)); }
void AnchorChanged(Ptr) { TransPanelWin.computeMatrix(); }
void ApplyPressed(Ptr) { TransPanelWin.applyPressed(); }
void ResetPressed(Ptr) { TransPanelWin.resetCurrent(); }
void ResetAllPressed(Ptr) { TransPanelWin.resetAllPressed(); }

Rect Around(const Vec2& c, const Vec2& half) { return Rect(c - half, c + half); }
} // namespace

// --- window --------------------------------------------------------------------------------------
void TransPanel::create() {
  current.identity();
  const Flt top = MainMenu.rect.min.y; // under the main menu bar
  Window::create(Rect(D.w() - 0.8f, top - 0.4f, D.w(), top), u"Transform");
  barHeight(0.045f);
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();

  CChar* texts[3] = {u"Move", u"Scale", u"Rotate"};
  *this += tabs.create(Rect(0.07f, -0.08f, 0.73f, -0.03f), 0.01f, texts, 3);
  tabs.valid(true);
  CChar* const tab_tips[3] = {u"Move (z)", u"Scale (x)", u"Rotate (c)"};
  for (Int i = 0; i < 3; i++) tabs.tab(i).desc(tab_tips[i]);
  tabs.func(TabChanged);

  Button*      axes[3] = {&x, &y, &z};
  CChar* const axis_texts[3] = {u"X", u"Y", u"Z"};
  CChar* const axis_tips[3] = {u"Operate only on X axis", u"Operate only on Y axis", u"Operate only on Z axis"};
  for (Int i = 0; i < 3; i++) {
    Button& b = *axes[i];
    *this += b.create(tabs.tab(i).rect + Vec2(0, -0.06f), axis_texts[i]);
    b.mode = BUTTON_TOGGLE;
    b.desc(axis_tips[i]);
    b.func(AxisToggled, &b);
  }

  // The value lines stand under the tab buttons' columns.
  TextLine* const pages[3][3] = {{&moveX, &moveY, &moveZ}, {&scaleX, &scaleY, &scaleZ}, {null, &rotateAngle, null}};
  // t picks the tab that owns the line, c the column it stands under. rotateAngle (t = 2, c = 1)
  // belongs to Rotate but sits below the Scale button; null entries leave a column empty.
  for (Int t = 0; t < 3; t++)
    for (Int c = 0; c < 3; c++)
      if (TextLine* l = pages[t][c]) {
        tabs.tab(t) += l->create(tabs.tab(c).rect + Vec2(0, -0.12f));
        l->func(ValueChanged, l);
      }

  const Vec2 cs = clientSize();
  // Client y runs downwards into negative values, so this is 0.115 above the bottom edge; the
  // buttons' row below uses 0.05 the same way.
  const Flt  row = 0.115f - cs.y;
  *this += anchorText.create(Vec2(cs.x * 0.25f, row), u"Anchor:");
  *this += anchor.create(Around(Vec2(cs.x * 2 / 3, row), Vec2(0.175f, 0.025f)), AnchorTexts, ANCHORS);
  anchor.set(BOX_CENTER, true);
  anchor.func(AnchorChanged);

  const Vec2 half(0.11f, 0.03f);
  const Flt  by = 0.05f - cs.y;
  *this += apply.create(Around(Vec2(cs.x / 6, by), half), u"Apply");
  *this += reset.create(Around(Vec2(cs.x / 2, by), half), u"Reset");
  *this += resetAll.create(Around(Vec2(cs.x * 5 / 6, by), half), u"Reset All");
  apply.func(ApplyPressed).desc(u"Apply transformation (enter)");
  reset.func(ResetPressed).desc(u"Reset current transformation");
  resetAll.func(ResetAllPressed).desc(u"Reset all transformations");
}

// --- operation and reset -------------------------------------------------------------------------
void TransPanel::setOp(Int op) {
  if (op < MOVE || op > ROTATE) {
    hide();
    return;
  }
  tabs.set(op);
  // Must follow tabs.set() and precede resetCurrent(), which picks the neutral value by tab and
  // rebuilds current from base. After a move of (1, 0, 0), switching to Scale leaves the offset in
  // base and vec at (1, 1, 1), so the mesh does not jump.
  base = current;
  resetCurrent();
  anchorText.visible(op != MOVE);
  anchor.visible(op != MOVE);
}

// Gives the step its neutral value, factors of 1 or a zero offset, axis and angle, so current
// equals base again. Committed steps survive.
void TransPanel::resetCurrent() {
  angle = 0;
  vec = tabs() == SCALE ? Vec(1, 1, 1) : Vec(0, 0, 0);
  computeMatrix();
  toGui();
}

void TransPanel::resetAllPressed() {
  base.identity();
  resetCurrent();
}

// --- matrix --------------------------------------------------------------------------------------
Int TransPanel::lockedAxes(Bool (&on)[3]) const {
  on[0] = x(), on[1] = y(), on[2] = z();
  return Int(on[0]) + Int(on[1]) + Int(on[2]);
}

// Box points go through base, not current: they follow the committed steps, but the step being
// edited cannot shift its own anchor. The world center and camera target are returned as they are.
Vec TransPanel::anchorPoint() const {
  const Int a = anchor();
  if (a == WORLD_CENTER) return Vec(0, 0, 0);
  if (a == CAMERA_TARGET) return Cam.at;
  Box b = ME.mesh.box;
  // The cast turns a negative selectedPart into a huge number, so one comparison rejects both "no
  // part" and an index past the end; the whole mesh's box then stays in use.
  if (UInt(ME.selectedPart) < UInt(ME.mesh.parts.elms())) {
    b = Box(Vec(0, 0, 0));
    ME.mesh.parts[ME.selectedPart].getBox(b);
  }
  // Only one coordinate leaves the center. For a box from (0, 0, 0) to (2, 4, 6), BOX_RIGHT gives
  // (2, 2, 3).
  Vec p = b.center();
  switch (a) {
    case BOX_LEFT: p.x = b.min.x; break;
    case BOX_RIGHT: p.x = b.max.x; break;
    case BOX_DOWN: p.y = b.min.y; break;
    case BOX_UP: p.y = b.max.y; break;
    case BOX_BACK: p.z = b.min.z; break;
    case BOX_FORWARD: p.z = b.max.z; break;
    default: break;
  }
  return p * base;
}

void TransPanel::computeMatrix() {
  // Restarts from base on each call, so repeated edits of one step replace each other instead of
  // piling up.
  current = base;
  switch (tabs()) {
    case MOVE: current.move(vec); break;
    case SCALE: {
      const Vec a = anchorPoint();
      // Scales about the anchor, which itself stays put. With the anchor at x = 2 and a factor of
      // 3, a point at x = 3 goes to 1, 3 and finally 5.
      current.move(-a).scale(vec).move(a);
    } break;
    case ROTATE: {
      const Vec a = anchorPoint();
      const Flt r = angle * PI / 180;
      Bool      on[3];
      // Exactly one lock selects a main axis. With none, or with several left on from Move or
      // Scale, the axis is vec, which drag() sets to the view direction; while it is zero, current
      // stays equal to base.
      if (lockedAxes(on) == 1) {
        current.move(-a);
        if (on[0]) current.rotateX(r);
        else if (on[1]) current.rotateY(r);
        else current.rotateZ(r);
        current.move(a);
      } else if (vec.any()) {
        current.move(-a).rotate(!vec, -r).move(a);
      }
    } break;
    default: break;
  }
}

// Writes only the open tab's lines. valueChanged() does not call it, so text being typed is not
// reformatted under the user.
void TransPanel::toGui() {
  switch (tabs()) {
    case MOVE:
      moveX.set(TextFlt(vec.x, 0), true);
      moveY.set(TextFlt(vec.y, 0), true);
      moveZ.set(TextFlt(vec.z, 0), true);
      break;
    case SCALE:
      scaleX.set(TextFlt(vec.x, 0), true);
      scaleY.set(TextFlt(vec.y, 0), true);
      scaleZ.set(TextFlt(vec.z, 0), true);
      break;
    case ROTATE: rotateAngle.set(TextFlt(angle, 0), true); break;
    default: break;
  }
}

// --- widgets -------------------------------------------------------------------------------------
void TransPanel::valueChanged(TextLine& l) {
  const Flt v = TextFlt(l()());
  // Move and Scale share vec, as only one tab's step is edited at a time; the line's address tells
  // which component to set.
  if (&l == &moveX || &l == &scaleX) vec.x = v;
  else if (&l == &moveY || &l == &scaleY) vec.y = v;
  else if (&l == &moveZ || &l == &scaleZ) vec.z = v;
  else if (&l == &rotateAngle) angle = v;
  computeMatrix();
}

void TransPanel::axisToggled(Button& b) {
  if (tabs() != ROTATE) return; // Move and Scale read the locks as they drag
  if (b()) {
    for (Button* o : {&x, &y, &z})
      if (o != &b) o->set(false, true);
  }
  // current still holds the turn about the former axis. Committing it keeps that turn; otherwise
  // the next computeMatrix() would apply its angle to the new axis.
  base = current;
  resetCurrent();
}

void TransPanel::applyPressed() {
  ME.transform(current, ME.selectedPart);
  if (visible()) {
    // The model now contains the transformation, so drawing it through current as well would apply
    // it twice. base keeps its old steps until show() resets them.
    current.identity();
    Window::hide();
  }
}

// --- showing -------------------------------------------------------------------------------------
GuiObj& TransPanel::hide() {
  if (visible()) current.identity(); // a hidden panel never transforms the drawn mesh
  return ClosableWindow::hide();
}

GuiObj& TransPanel::show() {
  // Showing a panel that is already visible keeps its locks and the step in progress.
  if (hidden()) {
    for (Button* b : {&x, &y, &z}) b->set(false, true);
    resetAllPressed();
  }
  return ClosableWindow::show();
}

// --- per frame -----------------------------------------------------------------------------------
void TransPanel::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  // 1.
  if (visible() && (Gui.window() == this || !Gui.window()) && !Kb.ctrl() && !Kb.shift() && !Kb.alt() &&
      Kb.bp(KB_ENTER))
    apply.push();
  // 2.
  const Int  op = ME.op();
  // Required for touch drags. The right-button drag without touch controls skips this test, and
  // drag() returns for other operations.
  const Bool editing = op >= MOVE && op <= ROTATE;
  Vec2       d(0, 0);
  Bool       dragged = false;
  if (ME.lit() && ((!ME.touchControls() && Ms.b(1)) || (ME.touchControls() && Ms.b(0) && editing))) {
    d = Ms.d();
    Ms.freeze();
    // Kept apart from d, so a press without movement still counts and can open the transform tool
    // below.
    dragged = true;
  }
  // 3.
  if (editing)
    for (Int i = Touches.elms() - 1; i >= 0; i--)
      if (Viewport4::View* v = ME.getView(Touches[i].guiObj())) {
        // drag() converts screen movement through Cam, so the touched view's camera has to be in
        // place first.
        v->setViewportCamera();
        // Touches are summed at half weight: two fingers moving 0.1 each give 0.1.
        d += Touches[i].d() * 0.5f;
        dragged = true;
      }
  // 4.
  if (!dragged) return;
  // A hidden panel takes no movement; the drag can then only select the transform tool, and only
  // with no vertices or faces selected and no other mesh tool active.
  if (visible()) {
    drag(d);
    return;
  }
  // 5.
  if (Mode() == MODE_MODEL && ME.mode() == ModelEditor::MESH && !ME.vtxSel.elms() && !ME.faceSel.elms() &&
      ME.meshTool() == ModelEditor::MESH_TOOL_NONE)
    ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
}

// Adds the movement to vec or angle by ME.op(), whereas computeMatrix() and toGui() go by tabs();
// the two must agree, which setOp() ensures by setting the tab.
void TransPanel::drag(const Vec2& d) {
  const Flt slow = Kb.shift() ? 0.25f : 1;
  Bool      on[3];
  const Int locks = lockedAxes(on);
  switch (ME.op()) {
    case MOVE: {
      Vec w;
      if (Kb.ctrl()) {
        // Along the view: the screen delta's length at the camera's distance.
        const Flt fx = ScreenToPosD(Vec2(1, 0), Cam.dist).length(), fy = ScreenToPosD(Vec2(0, 1), Cam.dist).length();
        w = Cam.matrix.z * (d.x * fx + d.y * fy);
      } else {
        w = ScreenToPosD(d, Cam.dist);
      }
      w *= slow;
      // No lock leaves all axes free, while several combine: X and Z together move the mesh in the
      // XZ plane. Scale reads them the same way.
      if (!locks || on[0]) vec.x += w.x;
      if (!locks || on[1]) vec.y += w.y;
      if (!locks || on[2]) vec.z += w.z;
    } break;
    case SCALE: {
      // Factors multiply what is there, so a component typed as 0 stays 0 however far it is
      // dragged.
      const Flt f = ScaleFactor((d.x + d.y) * slow);
      if (!locks || on[0]) vec.x *= f;
      if (!locks || on[1]) vec.y *= f;
      if (!locks || on[2]) vec.z *= f;
    } break;
    case ROTATE: {
      const Vec axis = Cam.matrix.z;
      // Once the view direction has changed, the turn so far is committed and a new one starts at
      // angle 0 about the new axis. The first drag after a reset also lands here, with vec still
      // zero.
      if (!Equal(axis, vec, 0.01f)) {
        base = current;
        vec = axis;
        angle = 0;
      }
      // 30 degrees per unit of movement: a delta of (0.1, 0.1) adds 6 degrees, or 1.5 with Shift.
      angle += (d.x + d.y) * slow * 30;
    } break;
    default: return;
  }
  computeMatrix();
  toGui();
}

// --- hooks ---------------------------------------------------------------------------------------
namespace {
void PanelCreate() { TransPanelWin.create(); }
void PanelHide() { TransPanelWin.hide(); }
void PanelShow(Bool activate) {
  if (activate) TransPanelWin.activate();
  else TransPanelWin.show();
}
// The type is tested first, so visible() is asked only of an object that is a window.
Bool PanelVisible() { return TransPanelWin.is(GO_WINDOW) && TransPanelWin.visible(); }
void PanelOp(Int op) { TransPanelWin.setOp(op); }
// Returns a copy without testing visibility, so it relies on hide() and applyPressed() resetting
// current when the panel closes.
Matrix PanelPending() { return TransPanelWin.current; }
} // namespace

// Only stores function pointers; the window itself is built when the toolCreate entry is called.
void InstallTransPanel() {
  ModelEditor::Hooks& h = MEHooks;
  h.toolCreate[ModelEditor::TOOL_TRANS_PANEL] = PanelCreate;
  h.toolHide[ModelEditor::TOOL_TRANS_PANEL] = PanelHide;
  h.toolVisible[ModelEditor::TOOL_TRANS_PANEL] = PanelVisible;
  h.toolShow[ModelEditor::TOOL_TRANS_PANEL] = PanelShow;
  h.transPanelOp = PanelOp;
  h.transPanelPending = PanelPending;
}
} // namespace MV::Edit
