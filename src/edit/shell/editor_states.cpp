// The editor's modes and its state: the mode switch and what it applies,
// the state's four callbacks, closing, and the window and display
// callbacks the editor installs.
//
// Sections: modes · the state · closing · window and display callbacks.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/state.h"
#include "application/window_helpers.h"
#include "application/window_proc.h"
#include "base/app.h"
#include "base/text_compare.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/element_files.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/lang_select.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/video_options.h"
#include "file/file_find.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"

namespace MV::Edit {
// Runs the editor as an application state and switches it between modes, reaching the separate
// editors through the hooks in Editors. CurrentMode is what ties the parts together: Mode stores
// it, ModeApply turns it into menu, view and keyboard settings, and the update and draw callbacks
// read it on each pass. StateShut hides the views but leaves CurrentMode alone, so the next
// StateInit brings the same mode back. Closing first gathers unsaved changes and exits only when
// there are none or the dialog reports all done.
Int ScreenShotCountdown = 0;

namespace {
MODE CurrentMode = MODE_NONE;

void HideWindow(Window* w) {
  if (w) w->hide();
}

// The editors' visible, in the mode order.
void (*const* VisibleHooks())(Bool) {
  // Refilled on each call, so a hook set or replaced later is picked up; static, so the returned
  // pointer outlives the call. The slots must follow the MODE values, because ModeApply compares
  // the index with the mode.
  static void (*hooks[MODE_NUM])(Bool);
  hooks[0] = Editors.dataBrowser.visible;
  hooks[1] = Editors.model.visible;
  hooks[2] = Editors.world.visible;
  hooks[3] = Editors.gui.visible;
  hooks[4] = Editors.code.visible;
  return hooks;
}

// With all_done false nothing happens and the editor keeps running.
void ExitSaved(Bool all_done, Ptr) {
  if (all_done) StateExit.set();
}
} // namespace

// --- modes ---------------------------------------------------------------------------------------
MODE Mode() { return CurrentMode; }

void Mode(MODE m) {
  // A repeated request must stop here: ModeApply would otherwise run again and, in the data
  // browser and model modes, reset the preview environment.
  if (m == CurrentMode) return;
  CurrentMode = m;
  ModeApply(m);
  SetTitle();
  ModeTabs.set(m); // with its callback, which finds the mode already set
}

void ModeApply(MODE m) {
  // 1.
  if (m == MODE_NONE || m == MODE_DATA_BROWSER) MainMenu.hide();
  else MainMenu.show();
  MainMenu.disabled(m == MODE_NONE);
  // 2.
  if (m == MODE_DATA_BROWSER || m == MODE_MODEL) PreviewEnvironmentReset();
  // 3.
  HideWindow(Of(Editors.connect.window));
  // 4.
  void (*const* visible)(Bool) = VisibleHooks();
  // Each hook that is set gets a call, with true for the chosen mode and false for the rest, so
  // the previous mode need not be known.
  for (Int i = 0; i < MODE_NUM; i++)
    if (visible[i]) visible[i](i == m);
  // 5.
  if (m == MODE_CODE) {
    // Both branches write both settings, so the result depends on m alone and not on the mode
    // before it.
    App.flag &= ~UInt(APP_FULL_TOGGLE);
    Kb.exclusive(false);
  } else {
    App.flag |= APP_FULL_TOGGLE;
    Kb.exclusive(m == MODE_MODEL || m == MODE_WORLD || m == MODE_GUI);
  }
}

void PreviewEnvironmentReset() {
  // These are shared scene objects, overwritten without keeping their old values; a mode that
  // wants other settings has to apply them itself.
  Sun.image.clear();
  Clouds.layered.set(0, ImagePtr());
  Clouds.volumetric.set(ImagePtr(), ImagePtr());
  Fog.draw = false;
  Water.draw_ocean = false;
  Sky.atmospheric()
      .atmosphericHorizonColor(Vec4(0.40f, 0.48f, 0.64f, 1.0f))
      .atmosphericSkyColor(Vec4(0.27f, 0.34f, 0.49f, 0.9f))
      .frac(0.9f);
}

// --- the state -------------------------------------------------------------------------------------
Bool StateInit() {
  Ms.visible(true);
  D.dofMode(DOF_MODE(0));
  ModeTabs.show();
  EditorMenu.show();
  EditorMenu.disabled(false);
  FullscreenButton.show();
  VideoOptionsButton.show();
  // Undoes only the disabling done by StateShut; the windows stay hidden until something shows
  // them.
  for (Window* w : {static_cast<Window*>(VideoOptionsWindow), FontMakerWindow, TextStyleEditorWindow,
                    GuiStyleEditorWindow})
    if (w) w->disabled(false);
  if (VideoOptionsWindow) VideoOptionsWindow->toGui();
  Call(Editors.world.stateInit);
  // Calls ModeApply directly, since Mode(CurrentMode) would return at once and leave hidden the
  // views that StateShut hid.
  ModeApply(CurrentMode);
  return true;
}

// A ScreenShotCountdown of 3 takes the shot on the third update and then rests at 0, where the
// first test keeps it from going negative.
Bool StateUpdate() {
  // 1.
  if (ScreenShotCountdown && !--ScreenShotCountdown) Renderer.screenShots(u"ScreenShot/", u"bmp");
  // 2.
  if (!CatalogueFinder.thread.active()) {
    // The results are taken only once the search thread is no longer active, so the list is not
    // read while it is being filled.
    Memc<BackgroundFileFind::Elm> found;
    if (CatalogueFinder.get(found)) {
      found.sort([](const BackgroundFileFind::Elm& a, const BackgroundFileFind::Elm& b) {
        return ComparePath(a.name, b.name);
      });
      // An entry that is not a plain file passes false, which ElementChanged ignores. The lists
      // are refreshed once after the loop rather than for each entry.
      for (Int i = 0; i < found.elms(); i++) ElementChanged(found[i].name, found[i].info.type == FSTD_FILE);
      for (auto refresh : {Editors.objProps.refreshObjs, Editors.objProps.refreshMeshes, Editors.objProps.refreshPhys,
                           Editors.objProps.refreshMaterials})
        Call(refresh);
    }
  }
  // 3.
  Call(Editors.gui.input);
  Gui.update();
  Call(Editors.gui.enable);
  // 4.
  for (MODE m = 0; m < MODE_NUM; m++) {
    // Starts as null for each mode, so an unset hook is skipped. Editors of the other modes are
    // updated too, with false.
    void (*update)(Bool) = null;
    switch (m) {
      case MODE_DATA_BROWSER: update = Editors.dataBrowser.update; break;
      case MODE_MODEL: update = Editors.model.update; break;
      case MODE_WORLD: update = Editors.world.update; break;
      case MODE_GUI: update = Editors.gui.update; break;
      case MODE_CODE: update = Editors.code.update; break;
    }
    if (update) update(m == CurrentMode);
  }
  // 5.
  D.grassUpdate();
  for (Int i = AutoHides.elms() - 1; i >= 0; i--) AutoHides[i].update();
  return true;
}

// The order decides what covers what: the code editor's drawing comes before the Gui, the world
// status after it.
void StateDraw() {
  Call(Editors.miniDataBrowser.updateIcons);
  if (CurrentMode == MODE_DATA_BROWSER) Call(Editors.dataBrowser.updateIcons);
  Call(Editors.gui.draw);
  if (CurrentMode == MODE_CODE) Call(Editors.code.draw);
  Gui.draw();
  Call(Editors.world.drawStatus);
}

void StateShut() {
  HideLangSelect();
  Call(Editors.world.stateShut);
  for (Window* w : {static_cast<Window*>(VideoOptionsWindow), FontMakerWindow, TextStyleEditorWindow,
                    GuiStyleEditorWindow})
    if (w) {
      w->disabled(true);
      w->hide();
    }
  ModeTabs.hide();
  EditorMenu.hide();
  EditorMenu.disabled(true);
  FullscreenButton.hide();
  VideoOptionsButton.hide();
  for (Window* w : {Of(Editors.miniDataBrowser.window), Of(Editors.material.window), Of(Editors.materialList.window),
                    Of(Editors.connect.window)})
    HideWindow(w);
  MainMenu.hide();
  MainMenu.disabled(true);
  void (*const* visible)(Bool) = VisibleHooks();
  for (Int i = 0; i < MODE_NUM; i++)
    if (visible[i]) visible[i](false);
  // Set whatever the mode, because the code editor's mode clears both and the states that follow
  // would inherit that.
  App.flag |= APP_FULL_TOGGLE;
  Kb.exclusive(true);
}

// --- closing ------------------------------------------------------------------------------------
void CloseRequest() {
  if (StateEdit) StateEdit->set(0.5f, false);
  Memc<SaveChangesElm> changes;
  // The hooks share one list, so a single dialog covers the changes of all the editors.
  for (auto get : {Editors.material.getChanges, Editors.model.getChanges, Editors.world.getChanges,
                   Editors.objProps.getChanges, Editors.gui.getChanges, Editors.code.getChanges})
    if (get) get(changes);
  if (!changes.elms()) StateExit.set();
  else SaveChangesDialog.set(changes, ExitSaved);
}

// --- window and display callbacks --------------------------------------------------------------------
void DropFiles() {
  while (CChar* name = DropName()) DropElement(Str(name));
  WindowActivate(App.hwnd());
}

Bool DeviceLost() {
  Call(Editors.dataBrowser.releaseThumbnails);
  Call(Editors.miniDataBrowser.releaseThumbnails);
  return true;
}

void CornerButtonsLayout() {
  const Flt w = D.w(), h = D.h();
  FullscreenButton.setRect(Rect(w - 0.05f, h - 0.05f, w, h));
  // Read after the fullscreen button is placed. With w = 1.6 that button spans 1.55 to 1.6 and
  // this one 1.5 to 1.55; without a fullscreen button x is w, and this one takes the corner.
  const Flt x = FullscreenButton.type() != GO_NONE ? FullscreenButton.rect.min.x : w;
  VideoOptionsButton.setRect(Rect(x - 0.05f, h - 0.05f, x, h));
}

// The arguments are unused; the layout reads the current size from D.
void ScreenChanged(Flt, Flt) {
  CornerButtonsLayout();
  StartScreenLayout();
  Call(Editors.dataBrowser.resize);
  Call(Editors.model.resize);
  Call(Editors.world.resize);
  Call(Editors.code.resize);
  if (VideoOptionsWindow) VideoOptionsWindow->toGui();
}

void SetShaders() {
  Call(Editors.dataBrowser.setShader);
  Call(Editors.model.setShader);
  Call(Editors.world.setShader);
  Call(Editors.material.setShader);
}
} // namespace MV::Edit
