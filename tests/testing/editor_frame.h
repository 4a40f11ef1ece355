// The editor's test driver, built like the GUI's frame (GuiFrame, whose
// skin and font it writes): the executable's folder is a temp folder (the
// settings files land there, and it is the current folder), the data
// folder is generated, the per-user protection key lives in the temp
// folder, Edit::InitPre runs before the window and Edit::Init after it,
// and the editor's state is selected. Each frame runs what the main loop
// runs: the input, the state's update and its draw, on the manual clock.
//
// Tests fill the editor hooks (hooks()) before start-up and reach every
// action the way a user does: keys, characters, the mouse, file drops,
// copy-data blocks sent by another program's window, and main-menu
// elements run as a click runs them.
//
// Header-only: test programs that link the editor shell include it.
#pragma once
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "application/state.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/text_compare.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "base/enum.h"
#include "file/fs.h"
#include "game/obj_params.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "graphics/water_params.h"
#include "gui/gui_style.h"
#include "gui/msg_box.h"
#include "gui/text_ds.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "platform/win32/crypt.h"
#include "platform/win32/drop.h"
#include "platform/win32/processes.h"
#include "testing/gui_frame.h"

namespace MVTest {
// The main menu bar's element at `path` ("WE View/Grid"): the bar's menu
// named before the first slash, then the rest within it; null if none.
inline MV::CMenuElm* BarEntry(const std::string& path) {
  using namespace MV;
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return nullptr;
  const Str top(path.substr(0, slash).c_str()), rest(path.substr(slash + 1).c_str());
  for (Int i = 0; i < Edit::MainMenu.elms(); i++)
    if (Equal(Edit::MainMenu.elm(i).name(), top())) return Edit::MainMenu.elm(i).menu.find(rest);
  return nullptr;
}

class EditorFrame : public GuiFrame {
 protected:
  TempDir   exe;  // the executable's folder
  MV::State editState{MV::Edit::StateUpdate, MV::Edit::StateDraw, MV::Edit::StateInit, MV::Edit::StateShut};
  bool      running = true; // false once the editor selected the exit state and it took effect
  MV::UInt  flags = 0;
  bool      initialised = false;
  std::vector<MV::UInt> cacheModes; // of EditorCaches, before the editor's start

  // The caches whose modes the editor's start sets.
  static std::vector<MV::_Cache*> EditorCaches() {
    using namespace MV;
    return {&_Images, &_Materials, &_Meshes, &_PhysBodies, &Skeletons, &Animations, &ParticlesCache,
            &Game::ObjParams::_Objs, &Fonts, &Enums, &WaterParamsCache, &GuiStyles, &TextDSs};
  }

  // Runs before InitPre: tests set hooks and write files here.
  virtual void hooks() {}
  // Whether SetUp runs Edit::Init and selects the editor's state.
  virtual bool startsEditor() const { return true; }

  std::string exePath(const std::string& name) const { return exe.path() + "/" + name; }
  MV::Str     exeName(const std::string& name) const { return MV::Str(exePath(name).c_str()); }
  MV::Str     dataName(const std::string& name) const { return MV::Str((data.path() + "/" + name).c_str()); }

  void prepareData(const std::string&) override {
    using namespace MV;
    App.exePath = Str((exe.path() + "/Editor").c_str());
    App.exeKnown = true;
    App._processID = Platform::Win32::GetCurrentProcessId();
    Platform::Win32::Harness::SetProtectKeyFolder(exe.path() + "/keys");
    CurDir(Str(exe.path().c_str()));
    Edit::InitPre();
    flags = App.flag;
  }

  void SetUp() override {
    using namespace MV;
    Edit::Editors = Edit::EditorHooks();
    // The mode a program's start finds: its start then switches to the data
    // browser and selects its tab (one already there would select nothing).
    Edit::Mode(Edit::MODE_NONE);
    Edit::ScreenShotCountdown = 0;
    hooks();
    GuiFrame::SetUp();
    App.flag = flags; // the frame's start took its own
    if (startsEditor()) startEditor();
  }

  void startEditor() {
    using namespace MV;
    // The editor's start sets how the caches treat missing files, for the
    // rest of its program; tests after this one get the modes back.
    for (_Cache* c : EditorCaches()) cacheModes.push_back(c->mode());
    ASSERT_TRUE(Edit::Init(editState, nullptr, nullptr));
    initialised = true;
    editState.set();
    frame();
  }

  void TearDown() override {
    using namespace MV;
    if (initialised) {
      ShutState();
      Edit::Shut();
      Gui.runFuncCalls();
    }
    Physics.del(); // the editor's start-up made it
    for (size_t i = 0; i < cacheModes.size(); i++) EditorCaches()[i]->mode(cacheModes[i]);
    cacheModes.clear();
    StateNext = &StateMain;
    GuiFrame::TearDown();
    Edit::Editors = Edit::EditorHooks();
  }

  // One frame of the main loop: input, the state's update, its draw.
  void frame(int ms = 16) {
    using namespace MV;
    Frame(ms);
    if (!running) return;
    running = UpdateState();
    VI.clearBatches();
    if (running) {
      D.lock.on();
      if (StateActive && StateActive->draw) StateActive->draw();
      VI.end();
      D.lock.off();
    }
  }
  void frames(int n, int ms = 16) {
    for (int i = 0; i < n; i++) frame(ms);
  }
  void click(const MV::Vec2& p, int b = 0) {
    mouseTo(p);
    button(b, true);
    frame();
    button(b, false);
    frame();
  }

  // --- the main menu ---
  // Runs the bar's element at `path` as a click on it does: a toggle flips
  // first, then its commands are queued and run after the next GUI update.
  bool barRun(const std::string& path) {
    using namespace MV;
    CMenuElm* e = BarEntry(path);
    if (!e) return false;
    if (e->flag() & CMENU_TOGGLE) e->on = !e->on;
    if (e->func) Gui.addFuncCall(e->func);
    if (e->funcUser) Gui.addFuncCall(e->funcUser, e->user);
    frame();
    return true;
  }
  // Runs the editor menu's element at `path` as a click on it runs it: its
  // command is queued and runs after the next GUI update.
  bool menuRun(const char* path) {
    using namespace MV;
    CMenuElm* e = Edit::EditorMenu.menu.find(Str(path));
    if (!e) return false;
    if (e->func) Gui.addFuncCall(e->func);
    frame();
    return true;
  }

  // --- the outside world ---
  // Files dropped on the editor's window.
  void drop(const std::vector<std::u16string>& files) {
    ASSERT_TRUE(PW::Harness::DropFiles(Window(), files));
    frame();
  }
  // A copy-data block sent to the editor's window by another program's window.
  void copyData(const void* data, int size, MV::Ptr sender = nullptr) {
    MV::WindowSendData(MV::App.hwnd(), data, size);
    (void)sender;
  }
  // The window's title as the system holds it.
  std::string title() const { return Utf8(MV::WindowText(MV::App.hwnd())); }
  static std::string Utf8(const MV::Str& s) { return std::string(MV::Str8(s)() ? MV::Str8(s)() : ""); }

  // The message boxes asked for (shown or queued): title and text.
  static std::vector<std::pair<std::string, std::string>> messages() {
    std::vector<std::pair<std::string, std::string>> out;
    MV::Str t, x;
    for (MV::Int i = 0; MV::MsgRequestAt(i, t, x); i++) out.emplace_back(Utf8(t), Utf8(x));
    return out;
  }

  // Frames until `done` holds, at most `limit` of them (for worker threads).
  template <typename F> bool framesUntil(F done, int limit = 500) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      frame();
    }
    return done();
  }
};
} // namespace MVTest
