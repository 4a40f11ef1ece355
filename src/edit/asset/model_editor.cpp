// The model editor's life: creation with its controls and tool tips, the
// layout under the main menu, the modes with their visibility rules, the
// transform operation and key modes, the light modes, showing and hiding,
// and the per-frame update.
//
// Section index: globals; creation; layout; modes; light modes; showing;
// per frame; overlays.
#include "application/kbsc.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/app.h"
#include "base/mlt.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "base/time.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/rename_window.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/quadrant_tabs.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "physics/physics_world.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
ModelEditor        ME;
// The tool windows' install functions, such as InstallMeshSimplify, fill this table.
// ModelEditor::create runs the toolCreate entries, so installing must come before it. An entry may
// be null, hence the tests before direct calls.
ModelEditor::Hooks MEHooks;

namespace {
// Indexed by mode number. The names serve as tab captions and tool tips and, in modeGui, as main
// menu command names, so a name changed here must change in the menu too.
CChar* const ModeNames[ModelEditor::MODES] = {u"Mesh", u"Skeleton", u"Animation", u"Physics", u"Particle",
                                               u"Destructible"};
constexpr KB_BUTTON ModeKeys[ModelEditor::MODES] = {KB_1, KB_2, KB_3, KB_4, KB_5, KB_6};
constexpr Flt ViewTabS = 0.03f; // one quadrant of the view tabs
constexpr Flt ModeTabW = 0.17f; // one mode tab

// Taking the table as a reference to an array of exactly TOOLS pointers makes the compiler reject
// a table of another length.
void RunTool(Int t, void (*const (&fs)[ModelEditor::TOOLS])()) { Call(fs[t]); }

void ModeTabChanged(Ptr) {
  if (ME.modeTabs() >= 0) ME.mode(ME.modeTabs());
}
void OpTabChanged(Ptr) {
  const Int t = ME.opTabs();
  if (t >= 0 && t != ME.curOp) ME.op(t);
}
void AnimKeyTabChanged(Ptr) {
  if (ME.animKeyTabs() >= 0) ME.animKeyModeSet(ME.animKeyTabs());
}
// The tab is set from the view that Viewport4 reports back, not from the one asked for, so the two
// cannot disagree. setView and toggleView do the same.
void ViewTabChanged(Ptr) {
  ME.Viewport4::sel(ME.viewTabs());
  ME.viewTabs.set(ME.Viewport4::sel(), true);
}
void ShowSelPartChanged(Ptr) { ME.toggleSelPart(); }
void PrevPartPressed(Ptr) { ME.selPart(ME.selectedPart - 1, false); }
void NextPartPressed(Ptr) { ME.selPart(ME.selectedPart + 1, false); }
// The line counts from 1 and the parts from 0: typing 3 selects part 2. The count drawn beside it
// completes the reading, as in "3/5 parts".
void PartLineChanged(Ptr) { ME.selPart(TextInt(ME.partLine()()) - 1, true); }
void ViewDraw(Viewport& v) {
  if (MEHooks.drawView) MEHooks.drawView(v);
}

// y grows upwards, so the height is subtracted: p = (1, 0.5), w = 0.2 and h = 0.1 give x from 1 to
// 1.2 and y from 0.4 to 0.5.
Rect TopLeft(const Vec2& p, Flt w, Flt h) { return Rect(p.x, p.y - h, p.x + w, p.y); }

// The height of the editor's own mode tab bar.
Flt ShellBarH() { return ModeTabs.rect.h() > 0 ? ModeTabs.rect.h() : 0.06f; }

// The tabs start with n empty captions and get their images afterwards. No rectangle is passed, so
// the caller has to set one.
void ImageTabs(TabsImage& tabs, CChar* const* images, CChar* const* tips, Int n) {
  Memc<CChar*> none;
  for (Int i = 0; i < n; i++) none.New() = u"";
  tabs.create(none.data(), n);
  tabs.valid(true);
  for (Int i = 0; i < n; i++) {
    ImagePtr img;
    img.get(images[i]);
    tabs.image(i, img);
    tabs.tab(i).desc(tips[i]);
  }
}
} // namespace

// The body runs before the members are destroyed, so the slot meshes go while the rest of the
// editor still exists.
ModelEditor::~ModelEditor() { slotMeshes.del(); }

// --- creation ------------------------------------------------------------------------------------
void ModelEditor::create() {
  // 1.
  skel.del();
  // Built on the skeleton just emptied, so that update has something to pose before a model is
  // loaded. skelAnim comes last because it is made from both `skel` and `anim`.
  cskel.create(&skel, 1, Matrix(1.0f));
  anim.length(1, false);
  skelAnim.create(skel, anim);
  // 2.
  Viewport4::create(ViewDraw, 0, PI, 1, 0.01f, 1000);
  Viewport4::hide();
  toggleHorizontal();
  // Mode 1 is the digital pad, going by the menu entries that toggleMoveMode ticks.
  if (SupportedTouches()) toggleMoveMode(1);
  // 3.
  custom.create();
  custom.hide();
  Gui += custom;
  // 4.
  const Flt h = ShellBarH();
  {
    CChar* texts[MODES];
    for (Int i = 0; i < MODES; i++) texts[i] = ModeNames[i];
    // The rectangles given during creation are provisional; resize, called in step 6, puts the
    // controls in place.
    modeTabs.create(Rect(0, -h, 1, 0), 0, texts, MODES);
    modeTabs.valid(true);
    for (Int i = 0; i < MODES; i++)
      modeTabs.tab(i).desc(Str(ModeNames[i]) + u" mode\nKeyboard Shortcut: " + KbSc(ModeKeys[i]).asText());
    modeTabs.func(ModeTabChanged);
    Gui += modeTabs;
  }
  {
    const Str scale = MLT(u"Scale", LANG_GERMAN, u"Skalieren", LANG_POLISH, u"Skala", LANG_RUSSIAN, u"Масштаб",
                          LANG_PORTUGUESE, u"Escala");
    const Str rotate = MLT(u"Rotate", LANG_GERMAN, u"Rotieren", LANG_POLISH, u"Obrót", LANG_RUSSIAN, u"Вращение",
                           LANG_PORTUGUESE, u"Rodar");
    // Kept in named strings because `tips` holds pointers into them, which must stay valid until
    // ImageTabs returns.
    const Str tips_s[3] = {u"Move\nKeyboard Shortcut: R", scale + u"\nKeyboard Shortcut: X",
                           rotate + u"\nKeyboard Shortcut: C"};
    // The place of an image is the operation number that op receives: 0 moves, 1 scales, 2
    // rotates.
    CChar* images[3] = {u"gui/move.gfx", u"gui/scale.gfx", u"gui/rotate.gfx"};
    CChar* tips[3] = {tips_s[0](), tips_s[1](), tips_s[2]()};
    ImageTabs(opTabs, images, tips, 3);
    opTabs.setRect(Rect(0, -h, 3 * h, 0));
    opTabs.func(OpTabChanged);
    Gui += opTabs;
  }
  {
    CChar* images[4] = {u"gui/target.gfx", u"gui/rotate.gfx", u"gui/move.gfx", u"gui/scale.gfx"};
    CChar* tips[4] = {u"Target Orientation Keyframes\nThis is the default mode for body animations\nKeyboard Shortcut: Z",
                      u"Relative Rotation Keyframes\nThis is the default mode for facial animations\nKeyboard Shortcut: X",
                      u"Position Offset Keyframes\nKeyboard Shortcut: C", u"Scale Keyframes\nKeyboard Shortcut: F"};
    ImageTabs(animKeyTabs, images, tips, 4);
    animKeyTabs.setRect(Rect(0, -h, 4 * h, 0));
    animKeyTabs.func(AnimKeyTabChanged);
    Gui += animKeyTabs;
  }
  {
    CChar* none[4] = {u"", u"", u"", u""};
    viewTabs.create(Rect(0, -0.06f, 0.06f, 0), 0, none, 4);
    viewTabs.valid(true);
    CChar* tips[4] = {u"Top Left Camera\nKeyboard Shortcut: F5", u"Top Right Camera\nKeyboard Shortcut: F6",
                      u"Bottom Left Camera\nKeyboard Shortcut: F7", u"Bottom Right Camera\nKeyboard Shortcut: F8"};
    for (Int i = 0; i < 4; i++) viewTabs.tab(i).desc(tips[i]);
    LayQuadrantTabs(viewTabs, Vec2(0, 0), ViewTabS);
    viewTabs.set(Viewport4::sel(), true);
    viewTabs.func(ViewTabChanged);
    Gui += viewTabs;
  }
  Gui += showSelPart.create(false).func(ShowSelPartChanged).desc(u"Display only selected Part\nKeyboard Shortcut: \\");
  prevPart.create();
  prevPart.icon.get(u"Gui/shape_arrow_left.gfx");
  prevPart.func(PrevPartPressed).desc(u"Select Previous Part\nKeyboard Shortcut: -");
  Gui += prevPart;
  nextPart.create();
  nextPart.icon.get(u"Gui/shape_arrow_right.gfx");
  nextPart.func(NextPartPressed).desc(u"Select Next Part\nKeyboard Shortcut: =");
  Gui += nextPart;
  Gui += partLine.create().func(PartLineChanged).desc(u"Active Part");
  partCountStyle = TextDS();
  partCountStyle.align.set(1, 0);
  partCountStyle.scale.set(0.9f * h, 0.9f * h);
  Gui += partCount.create(Str(), &partCountStyle);
  // 5.
  for (Int t : {TOOL_MATERIAL_LEAF, TOOL_TEX_MAP, TOOL_FUR_LENGTH, TOOL_ANIMATION_LENGTH, TOOL_DESTRUCT_GENERATE,
                TOOL_MESH_EDIT_LOD})
    RunTool(t, MEHooks.toolCreate);
  RenameWin.create();
  RunTool(TOOL_TRANS_PANEL, MEHooks.toolCreate);
  RunTool(TOOL_MESH_SIMPLIFY, MEHooks.toolCreate);
  Call(MEHooks.particlesCreate);
  Call(MEHooks.importCreate);
  createWindows();
  // 6.
  resize();
  // 7.
  if (curMode != MESH) {
    // The same steps as mode(MESH). They are skipped when Mesh is already the mode; visible calls
    // modeGui later in either case.
    curMode = MESH;
    modeTabs.set(MESH, true);
    modeGui(MESH);
    selPart(selectedPart, false);
    resize();
  }
  // 8.
  if (curOp != 0) {
    curOp = 0;
    opTabs.set(0, true);
    if (MEHooks.transPanelOp) MEHooks.transPanelOp(0);
  }
  // 9.
  animKeyModeSet(0);
  // 10.
  dirLightMode(1);
}

// --- layout --------------------------------------------------------------------------------------
void ModelEditor::resize() {
  // The origin is the screen's centre, so W and V are half its width and height. The strip is
  // placed first because `bottom` below depends on it.
  const Flt W = D.w(), V = D.h();
  animStrip.set(-W, -V, W, -V + 0.1f);
  const Rect& shell_tabs = ModeTabs.rect;
  const Flt   h = ShellBarH();
  modeTabs.setRect(TopLeft(Vec2(shell_tabs.max.x + 0.05f, shell_tabs.max.y), ModeTabW * Flt(MODES), h));
  LayQuadrantTabs(viewTabs, Vec2(MainMenu.rect.min.x, MainMenu.rect.min.y), ViewTabS);
  // Both tool bars start at the same corner, which works because modeGui shows at most one of
  // them: the animation keys in Animation mode, the operations in four of the others.
  const Vec2 tools(modeTabs.rect.max.x + 0.05f, modeTabs.rect.max.y);
  opTabs.setRect(TopLeft(tools, 3 * h, h));
  animKeyTabs.setRect(TopLeft(tools, 4 * h, h));
  // In Animation mode the views end above the strip: V = 1 gives -0.9 instead of -1. This is why a
  // change of mode has to end with resize.
  const Flt bottom = curMode == ANIMATION ? animStrip.max.y : -V;
  Viewport4::setRect(Rect(-W, bottom, W, MainMenu.rect.min.y));
  custom.setRect(Viewport4::rect);
  // The part controls, centred on the main menu bar.
  const Flt H = MainMenu.rect.h(), cy = MainMenu.rect.centerY();
  // Each control starts at the right edge of the one before, so the order of these calls matters.
  // With H = 0.05, c is 0.04 and b is 0.045: the toggle spans -0.1 to -0.06, Previous ends at
  // -0.015, Next at 0.03 and the number line at 0.11.
  const Flt c = 0.8f * H, b = 0.9f * H;
  showSelPart.setRect(Rect(-0.1f, cy - c / 2, -0.1f + c, cy + c / 2));
  prevPart.setRect(Rect(showSelPart.rect.max.x, cy - b / 2, showSelPart.rect.max.x + b, cy + b / 2));
  nextPart.setRect(Rect(prevPart.rect.max.x, cy - b / 2, prevPart.rect.max.x + b, cy + b / 2));
  const Flt ny = nextPart.rect.centerY();
  partLine.setRect(Rect(nextPart.rect.max.x, ny - c / 2, nextPart.rect.max.x + 0.08f, ny + c / 2));
  const Vec2 at(partLine.rect.max.x, partLine.rect.centerY());
  // A rectangle without area: it only marks the point, at the number line's right edge, where the
  // count is drawn.
  partCount.setRect(Rect(at, at));
}

// --- modes ---------------------------------------------------------------------------------------
void ModelEditor::mode(Int m) {
  // A repeated request ends here. Otherwise curMode is stored before the other steps, since resize
  // reads it to lay out the views.
  if (m == curMode) return;
  curMode = m;
  modeTabs.set(m, true);
  modeGui(m);
  if (m == ANIMATION) updateTarget();
  selPart(selectedPart, false);
  resize();
}

// Run by modeGui for each value but MESH, including the -1 of a hidden editor. The material leaf
// window is on this list although setMeshTool does not switch it.
void ModelEditor::hideMeshTools() {
  for (Int t : {TOOL_TRANS_PANEL, TOOL_MESH_SIMPLIFY, TOOL_MATERIAL_LEAF, TOOL_FUR_LENGTH, TOOL_TEX_MAP,
                TOOL_MESH_EDIT_LOD})
    RunTool(t, MEHooks.toolHide);
}

// Shows what belongs to mode m without changing curMode. visible passes -1 to hide the editor: it
// equals no mode, so the tabs, part controls and tool windows all go, while curMode is kept for
// the next showing.
void ModelEditor::modeGui(Int m) {
  // 1.
  for (Int i = 0; i < MODES; i++) MainMenu.setCommand(ModeNames[i], i == m);
  // 2.
  opTabs.visible(m == MESH || m == SKELETON || m == PHYSICS || m == PARTICLE);
  animKeyTabs.visible(m == ANIMATION);
  // 3.
  const Bool parts = m >= MESH && m <= PHYSICS;
  for (GuiObj* o : {static_cast<GuiObj*>(&showSelPart), static_cast<GuiObj*>(&prevPart),
                    static_cast<GuiObj*>(&nextPart), static_cast<GuiObj*>(&partLine),
                    static_cast<GuiObj*>(&partCount)})
    o->visible(parts);
  // 4.
  if (m != MESH) hideMeshTools();
  if (m != ANIMATION) RunTool(TOOL_ANIMATION_LENGTH, MEHooks.toolHide);
  // 5.
  if (MEHooks.particlesVisible) MEHooks.particlesVisible(m == PARTICLE);
  // An installed hook handles both showing and hiding. Without one, only the generate window is
  // hidden when the mode is another.
  if (MEHooks.destructVisible) MEHooks.destructVisible(m == DESTRUCTIBLE);
  else if (m != DESTRUCTIBLE) RunTool(TOOL_DESTRUCT_GENERATE, MEHooks.toolHide);
}

void ModelEditor::op(Int o) {
  if (o == curOp) return;
  curOp = o;
  opTabs.set(o, true);
  if (MEHooks.transPanelOp) MEHooks.transPanelOp(o);
}

// There is no early return for an unchanged mode: create passes 0 to bring the tab and the target
// into line whatever was stored before.
void ModelEditor::animKeyModeSet(Int m) {
  animKeyMode = m;
  animKeyTabs.set(m, true);
  updateTarget();
}

void ModelEditor::setView(Int v) {
  Viewport4::sel(v);
  viewTabs.set(Viewport4::sel(), true);
}

void ModelEditor::toggleView(Int v) {
  Viewport4::toggleView(v);
  viewTabs.set(Viewport4::sel(), true);
}

void ModelEditor::toggleMoveMode(MOVE_MODE m) {
  Viewport4::toggleMoveMode(m);
  CChar* const items[4] = {u"Digital Pad", u"Analog Pad", u"Drag", u"Arrows"};
  // Move modes count from 1 and the items from 0, so mode 3 ticks "Drag". A mode outside 1 to 4
  // leaves all four unticked.
  for (Int i = 0; i < 4; i++)
    MainMenu(Str(u"ME View/Camera Screen Controls/") + items[i], moveMode() == i + 1, true);
}

// --- light modes ---------------------------------------------------------------------------------
void ModelEditor::dirLightMode(Int m) {
  // The second modulo wraps negative values too, so a caller can step either way: 3 becomes 0, and
  // -1 becomes -1 + 3 = 2, "Diagonal".
  dirLight = ((m % 3) + 3) % 3;
  CChar* const items[3] = {u"Off", u"Forward", u"Diagonal"};
  for (Int i = 0; i < 3; i++) MainMenu(Str(u"ME View/Directional Light/") + items[i], dirLight == i, true);
}

void ModelEditor::ambientMode(Int m) {
  // Wraps like dirLightMode, over four steps: 4 becomes 0 and -1 becomes 3. `items` and `powers`
  // share this index and must keep the same order.
  ambient = ((m % 4) + 4) % 4;
  CChar* const items[4] = {u"0.0", u"0.3", u"0.5", u"1.0"};
  constexpr Flt powers[4] = {0, 0.3f, 0.5f, 1.0f};
  for (Int i = 0; i < 4; i++) MainMenu(Str(u"ME View/Ambient Light/") + items[i], ambient == i, true);
  D.ambientPower(powers[ambient]);
}

// --- showing -------------------------------------------------------------------------------------
void ModelEditor::visible(Bool on) {
  for (CChar* menu : {u"ME File", u"ME Edit", u"ME View"}) MainMenu.setCommand(menu, on);
  Viewport4::visible(on);
  custom.visible(on);
  modeTabs.visible(on);
  modeTabs.disabled(!on);
  viewTabs.visible(on);
  modeGui(on ? curMode : -1);
  if (on) {
    // The ambient power is held by the display, not by this editor, so the editor's own choice is
    // applied again on each showing.
    ambientMode(ambient);
  } else {
    RunTool(TOOL_TRANS_PANEL, MEHooks.toolHide);
    // The rename window is not among the tools that modeGui hides, so it has to be closed here.
    RenameWin.hide();
    ragdoll.del();
  }
}

void ModelEditor::setShader() { destruct.setShader(); }

// --- per frame -----------------------------------------------------------------------------------
void ModelEditor::update(Bool active) {
  // A hidden or inactive editor does no work. Otherwise the order counts: physics is started and
  // stopped in one go before the views and the mode's update run, that update comes before
  // poseSkel so that its edits reach this frame's pose, and the velocities follow the pose.
  // Destructible mode has no update hook of its own here.
  if (!active) return;
  // 1.
  if (!App.active()) Time.wait(10);
  // 2.
  if (Physics.created()) Physics.startSimulation(Time.d()).stopSimulation();
  // 3.
  Viewport4::update();
  // 4.
  if (curMode >= MESH && curMode < DESTRUCTIBLE) Call(MEHooks.modeUpdate[curMode]);
  // 5.
  poseSkel();
  // 6.
  cskel.updateVelocities(false);
  // 7.
  partCount.set(Str(u"/") + TextInt(I32(curLod().parts.elms())) + u" parts");
}

// --- overlays ------------------------------------------------------------------------------------
void ModelEditor::Custom::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  // Lifts the clipping so that the hooks can draw beyond this object's rectangle; the timeline
  // needs it, as its strip lies below the views. Later calls draw over earlier ones, so the
  // overlay ends up on top.
  D.clip(null);
  if (ME.curMode == ANIMATION) Call(MEHooks.drawTimeline);
  Call(MEHooks.drawInfo);
  Call(MEHooks.drawOverlay);
}
} // namespace MV::Edit
