// The world editor's own controls: the four-view viewport with the
// heads-up layer over it, the mode, camera and transform tabs, the
// centre-camera and environment buttons, the progress window; their layout
// under the main menu, the camera view and screen-control options with
// their ticks, and the exclusive terrain tools.
//
// Section index: creation; layout; camera options; environment; terrain
// tools; technique chooser.
#include "base/mlt.h"
#include "edit/shell/editor.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/quadrant_tabs.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_editor.h"
#include "gui/gui.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"

namespace MV::Edit {
namespace {
// Also the side of the square centre button, and the height that resize() falls back on while the
// shell's tabs have none.
constexpr Flt BarH = 0.06f;       // the height of the world editor's bars
constexpr Flt ModeTabW = 0.17f;   // one mode tab
constexpr Flt ToolTabW = 0.07f;   // one transform tab
constexpr Flt CameraTabS = 0.04f; // one camera tab (a square)

// A negative modeTabs() means no tab is selected. The current mode then stays as it is, and mode()
// is not called with an index below zero.
void ModeTabChanged(Ptr) {
  if (World.modeTabs() >= 0) World.mode(World.modeTabs());
}
void CameraTabChanged(Ptr) { World.cameraView(World.cameraTabs()); }
// The false asks for a single centring. While the button is latched, update() calls the same
// function with true on each active frame.
void CenterPressed(Ptr) {
  if (World.cameraCenterFunc) World.cameraCenterFunc(false);
}
void EnvironmentPressed(Ptr) { World.toggleEnvironment(); }
// The viewport is given this fixed function at creation and World.viewDraw is looked up at each
// draw, so the real drawing can be installed after createGui(), as create() does.
void ViewDraw(Viewport& v) {
  if (World.viewDraw) World.viewDraw(v);
}

// A rectangle of the given size whose top-left corner is at p.
Rect TopLeft(const Vec2& p, Flt w, Flt h) { return Rect(p.x, p.y - h, p.x + w, p.y); }
} // namespace

// --- creation ------------------------------------------------------------------------------------
void WorldEditor::createProgress() {
  progressWindow.create(Rect(-0.5f, -0.1f, 0.5f, 0.1f),
                        MLT(u"Progress", LANG_GERMAN, u"Fortschritt", LANG_POLISH, u"Postęp", LANG_RUSSIAN,
                            u"Прогресс", LANG_PORTUGUESE, u"Progresso"));
  progressWindow.hide();
  Gui += progressWindow;
  // The size is read after the window is created, because the text and the bar are both placed
  // from it. Child positions start at the client area's top-left corner with y going down into
  // negatives, so -client.y is its bottom edge.
  const Vec2 client = progressWindow.clientSize();
  progressTextGui.create(Vec2(client.x / 2, -0.04f));
  progressWindow += progressTextGui;
  // The bar gets the bottom 0.07 of the client area over its full width. The negative extend then
  // draws it in from the window's edges.
  Rect bar(0, -client.y, client.x, -client.y + 0.07f);
  bar.extend(-0.02f);
  progressBar.create(bar);
  progressWindow += progressBar;
}

void WorldEditor::createGui() {
  // 2.
  const Str scale = MLT(u"Scale", LANG_GERMAN, u"Skalieren", LANG_POLISH, u"Skaluj", LANG_RUSSIAN, u"Масштаб",
                        LANG_PORTUGUESE, u"Escala");
  const Str rotate = MLT(u"Rotate", LANG_GERMAN, u"Drehen", LANG_POLISH, u"Obróć", LANG_RUSSIAN, u"Вращение",
                         LANG_PORTUGUESE, u"Rodar");
  // The order is that of the transform tabs and must match the icon list further down: 0 moves, 1
  // scales, 2 rotates.
  const Str transform_tips[3] = {u"Position\nKeyboard Shortcut: Z", scale + u"\nKeyboard Shortcut: X",
                                 rotate + u"\nKeyboard Shortcut: C"};
  // 3. (the object classes come with the editor objects' companions)
  // 4.
  Water.images(Images.get(u"water/0.gfx"), Images.get(u"water/0.n.gfx"), Images.get(u"water/reflection.gfx"));
  Sun.image = Images.get(u"gfx/sky/sun.gfx");
  Clouds.layered.set(3, Images.get(u"Clouds/Layers/0.gfx"));
  Sky.atmospheric();
  // 5. (the world file dialogs come with the load and save code)
  createProgress();
  // 6.
  v4.create(ViewDraw, -0.4f, 0, 3 * areaSize(), 0.25f, 3000);
  v4.hide();
  // This runs syncCameraView() before cameraTabs is created, so the tabs are given v4.sel() again
  // once they exist.
  toggleCameraView(2);
  // 7.
  custom.create(v4.rect);
  custom.hide();
  Gui += custom;
  // 8.
  {
    // names owns the strings and texts only points into them. The pointers are taken in a second
    // loop, when names has stopped growing, and names has to live until modeTabs.create() has read
    // them.
    Memc<Str>    names;
    Memc<CChar*> texts;
    // An empty slot still gets a tab with an empty name. That keeps tab index and mode index
    // equal, which ModeTabChanged() relies on when it hands the tab number to mode().
    for (Int i = 0; i < editModes.elms(); i++) names.New() = editModes[i] ? editModes[i]->name : Str();
    for (Int i = 0; i < names.elms(); i++) texts.New() = names[i]();
    modeTabs.create(texts.data(), texts.elms());
    modeTabs.func(ModeTabChanged);
    for (Int i = 0; i < editModes.elms(); i++)
      if (EditMode* m = editModes[i]) modeTabs.tab(i).desc(m->desc + u"\nKeyboard Shortcut: " + m->kbsc.asText());
    modeTabs.hide();
    Gui += modeTabs;
  }
  // 9.
  {
    // The empty labels only set the number of tabs; the icons below are what the user sees.
    CChar* none[3] = {u"", u"", u""};
    transformTabs.create(none, 3);
    CChar* images[3] = {u"gui/move.gfx", u"gui/scale.gfx", u"gui/rotate.gfx"};
    for (Int i = 0; i < 3; i++) {
      ImagePtr img;
      img.get(images[i]);
      transformTabs.image(i, img);
      transformTabs.tab(i).desc(transform_tips[i]);
    }
    transformTabs.hide();
    Gui += transformTabs;

    CChar* cams[4] = {u"", u"", u"", u""};
    cameraTabs.create(cams, 4);
    CChar* tips[4] = {u"Top Left Camera\nKeyboard Shortcut: F5", u"Top Right Camera\nKeyboard Shortcut: F6",
                      u"Bottom Left Camera\nKeyboard Shortcut: F7", u"Bottom Right Camera\nKeyboard Shortcut: F8"};
    for (Int i = 0; i < 4; i++) cameraTabs.tab(i).desc(tips[i]);
    cameraTabs.set(v4.sel(), true);
    cameraTabs.func(CameraTabChanged);
    cameraTabs.hide();
    Gui += cameraTabs;
  }
  // 10.
  centerButton.create();
  centerButton.icon.get(u"gui/center.gfx");
  centerButton.desc(MLT(u"Center Camera on Selection", LANG_GERMAN, u"Kamera auf Auswahl zentrieren", LANG_POLISH,
                        u"Wycentruj kamerę na zaznaczeniu", LANG_RUSSIAN, u"Центрировать камеру на выделении",
                        LANG_PORTUGUESE, u"Centrar câmara na selecção") +
                    u"\nPress LMB to Center\nPress 2xLMB to Center and Lock Centering\nKeyboard Shortcut: Ctrl+Tilde");
  centerButton.func(CenterPressed);
  centerButton.keep = 0;
  centerButton.hide();
  Gui += centerButton;
  envButton.create();
  envButton.icon.get(u"gui/environment.gfx");
  envButton.desc(MLT(u"Environment Options", LANG_GERMAN, u"Umgebungsoptionen", LANG_POLISH, u"Opcje otoczenia",
                     LANG_RUSSIAN, u"Настройки окружения", LANG_PORTUGUESE, u"Opções do ambiente") +
                 u"\nKeyboard Shortcut: F9");
  envButton.func(EnvironmentPressed);
  envButton.keep = 0;
  envButton.hide();
  Gui += envButton;
}

// May be called again: the earlier panel is deleted first, and deleting null does nothing. The new
// one starts hidden until toggleEnvironment() or visible() shows it.
void WorldEditor::createEnvironment() {
  delete _envOptions;
  _envOptions = new EnvironmentOptions;
  _envOptions->create();
  _envOptions->hide();
}

// The pointer is cleared because toggleEnvironment(), visible() and the environment hooks test it
// for null before they use the panel.
void WorldEditor::deleteEnvironment() {
  delete _envOptions;
  _envOptions = null;
}

// --- layout --------------------------------------------------------------------------------------
void WorldEditor::resize() {
  // 1.
  const Rect& shell_tabs = ModeTabs.rect;
  // The width grows with the number of tabs, so 5 tabs take 0.85, and Max keeps room for one when
  // there are none. This rectangle must be set before the transform tabs, which take their
  // position and height from it.
  modeTabs.setRect(TopLeft(Vec2(shell_tabs.max.x + 0.05f, shell_tabs.max.y), ModeTabW * Max(1, modeTabs.tabs()),
                           shell_tabs.h() > 0 ? shell_tabs.h() : BarH));
  // 2.
  LayQuadrantTabs(cameraTabs, Vec2(MainMenu.rect.min.x, MainMenu.rect.min.y), CameraTabS);
  // 3.
  transformTabs.setRect(TopLeft(Vec2(modeTabs.rect.max.x + 0.05f, modeTabs.rect.max.y), 3 * ToolTabW, modeTabs.rect.h()));
  // 4.
  centerButton.setRect(TopLeft(Vec2(cameraTabs.rect.max.x, cameraTabs.rect.max.y), BarH, BarH));
  // 5.
  const Flt side = shell_tabs.h() > 0 ? shell_tabs.h() : BarH;
  // A square against the top of the screen, ending where the video options button begins, so that
  // button must already be in its place.
  envButton.setRect(Rect(VideoOptionsButton.rect.min.x - side, D.h() - side, VideoOptionsButton.rect.min.x, D.h()));
  // 6.
  v4.setRect(Rect(-D.w(), -D.h(), D.w(), MainMenu.rect.min.y));
  // The heads-up layer has to cover exactly the viewport's area, so it follows each change of v4's
  // rectangle.
  custom.setRect(v4.rect);
}

// --- camera options ------------------------------------------------------------------------------
void WorldEditor::syncCameraView() {
  // The selection is read back from the viewport, so the tabs and the menu show what it really
  // holds and not what a caller asked for.
  const Int sel = v4.sel();
  cameraTabs.set(sel, true);
  CChar* const items[4] = {u"WE View/Camera Top", u"WE View/Camera Diagonal", u"WE View/Camera Front",
                           u"WE View/Camera Left"};
  // Each item is set on every call, which also clears the old tick. With sel 2, Camera Front is
  // ticked and the other three are not.
  for (Int i = 0; i < 4; i++) MainMenu(items[i], i == sel, true);
}

void WorldEditor::cameraView(Int view) {
  v4.sel(view);
  syncCameraView();
}

void WorldEditor::toggleCameraView(Int view) {
  v4.toggleView(view);
  syncCameraView();
}

void WorldEditor::screenControls(Int kind) {
  // The ticks below come from moveMode() after the toggle, not from kind. Its values 1 to 4 stand
  // for the four items, so 3 ticks Drag and 0 leaves all of them unticked.
  v4.toggleMoveMode(kind);
  CChar* const items[4] = {u"Digital Pad", u"Analog Pad", u"Drag", u"Arrows"};
  for (Int i = 0; i < 4; i++)
    MainMenu(Str(u"WE View/Camera Screen Controls/") + items[i], v4.moveMode() == i + 1, true);
}

// --- environment ---------------------------------------------------------------------------------
void WorldEditor::toggleEnvironment() {
  if (!_envOptions) return;
  if (_envOptions->hidden()) _envOptions->activate();
  else _envOptions->hide();
}

// --- terrain tools -------------------------------------------------------------------------------
void WorldEditor::deselectOtherTools(Int tool) {
  // A tool index that matches no slot, such as -1, switches off every tool. off() is called
  // without asking active() first, so it must cope with a tool that is not in use.
  for (Int i = 0; i < Int(Elms(terrainTools)); i++)
    if (i != tool && terrainTools[i].off) terrainTools[i].off();
}

Bool WorldEditor::hmToolActive() const {
  // Slots without an active function count as inactive, and the search ends at the first tool that
  // reports itself active.
  for (const TerrainTool& t : terrainTools)
    if (t.active && t.active()) return true;
  return false;
}

// --- technique chooser ---------------------------------------------------------------------------
void WorldEditor::setRenderFunc(ShaderFunc func) {
  // The forward and blend-light functions are cleared along with this, so none left from an
  // earlier choice stays in force beside func.
  D.setShaderFunc(func);
  D.setShaderForwardFunc(null);
  D.setShaderBlendLightFunc(null);
}
} // namespace MV::Edit
