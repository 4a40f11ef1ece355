// The editor's entry: start-up before the window (application record,
// display defaults, configuration, the single-instance hand-off), start-up
// after it (caches, physics, menus, every editor's windows, settings, the
// file named on the command line) and shut-down.
//
// On this platform other programs' windows exist only in the window
// stand-in's process table: the hand-off reaches a window of that table
// through the copy-data message; no channel between real processes exists.
#include <cstring>

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "application/config.h"
#include "application/process_helpers.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/cpu.h"
#include "base/enum.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/settings.h"
#include "edit/shell/video_options.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_find.h"
#include "game/obj_params.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "graphics/water_params.h"
#include "gui/gui.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"

namespace MV::Edit {
// The three states belong to the host program. Init stores their addresses, and nothing here
// deletes them.
State*      StateEdit = null;
State*      StateGame = null;
State*      StateMiniMaps = null;
VideoOptions* VideoOptionsWindow = null;
Window*     FontMakerWindow = null;
Window*     TextStyleEditorWindow = null;
Window*     GuiStyleEditorWindow = null;
ButtonImage FullscreenButton, VideoOptionsButton;
Memc<WindowAutoHide> AutoHides;
BackgroundFileFind   CatalogueFinder;
EditorHooks          Editors;

namespace {
CChar8* const OpenFileTag = "Editor Open File";

// The editor executables a running editor may be, in the order they are
// tried; on this platform without ".exe" first, then with it.
CChar* const EditorNames[] = {u"Editor", u"Editor 64", u"Editor DX10+", u"Editor 64 DX10+"};

void ToggleFullscreen(Ptr) { D.toggle(false); }
// Reads the global at each press rather than when the button is made, so a press while the window
// is null does nothing.
void ToggleVideoOptions(Ptr) { ToggleWindow(static_cast<Window*>(VideoOptionsWindow)); }

void CornerButton(ButtonImage& b, void (*func)(Ptr), const Str& desc, CChar* image) {
  b.create();
  b.func(func);
  b.desc(desc);
  b.icon.get(Str(image)());
  b.keep = 0;
  Gui += b;
}

// Takes the pointer by reference so that the global itself becomes null. Deleting a null pointer
// is harmless, which covers the windows whose hook was never set.
template <typename T> void DeleteWindow(T*& w) {
  delete w;
  w = null;
}
} // namespace

// --- the hand-off ---------------------------------------------------------------------------
Memc<Byte> OpenFileBlock(const Str& command_line) {
  // Writes the tag and then the command line, the order in which ReceiveOpenFile reads them back.
  File f;
  f.writeMem(65536);
  f.putStr(OpenFileTag);
  f.putStr(command_line());
  Memc<Byte> block;
  block.setNum(Int(f.size()));
  // Writing left the position at the end, so it goes back to the start before the bytes are copied
  // out.
  f.pos(0);
  if (block.elms()) f.get(block.data(), block.elms());
  return block;
}

// Without a command line there is nothing to pass on, so a second editor simply starts. Otherwise
// the process list is searched from its end, and the first matching process that has a window
// receives the block.
Bool HandOff(const Str& command_line) {
  if (!command_line.is()) return false;
  const Str  folder = ExeDir();
  Memc<UInt> procs;
  ProcList(procs);
  for (Int i = procs.elms() - 1; i >= 0; i--) {
    const UInt id = procs[i];
    // This process runs from the same folder under one of the same names, so without the test it
    // could find itself.
    if (id == App.processID()) continue;
    const Str exe = ProcName(id);
    Bool      match = false;
    for (CChar* name : EditorNames) {
      const Str path = folder + u"/" + name;
      // Full paths are compared, so an editor running from another folder does not match, even
      // under the same name.
      if (EqualPath(exe, path) || EqualPath(exe, path + u".exe")) {
        match = true;
        break;
      }
    }
    if (!match) continue;
    Ptr window = ProcWindow(id);
    // A matching process without a window cannot take the message, so the search goes on to the
    // next one.
    if (!window) continue;
    // Set only once a receiver is found. This flag is what ends the start-up, as InitPre does not
    // look at the result.
    App.flag |= APP_EXIT_IMMEDIATELY;
    const Memc<Byte> block = OpenFileBlock(command_line);
    WindowSendData(window, block.data(), block.elms());
    return true;
  }
  return false;
}

namespace {
// One string of the engine's coding at `at`; false when its length field
// or its characters do not fit in the block, or it holds a NUL.
Bool ReadBlockStr(const Byte* data, Int size, Int& at, Str& out) {
  // Keeps at no greater than size, so the subtraction cannot go negative. On failure at may
  // already stand behind the length field, so a caller must stop instead of reading on.
  if (size - at < 4) return false;
  UInt n;
  std::memcpy(&n, data + at, 4);
  at += 4;
  // The top bit marks two-byte characters and the other 31 bits count them: 0x80000005 means 5
  // characters in 10 bytes.
  const Bool wide = n & 0x80000000u;
  n &= 0x7FFFFFFFu;
  // Counted in 64 bits because twice the largest length, 0x7FFFFFFF, would not fit in a signed
  // 32-bit size and could slip past the check below.
  const U64 bytes = U64(n) * (wide ? 2 : 1);
  if (bytes > U64(size - at)) return false;
  out.clear();
  for (UInt i = 0; i < n; i++) {
    Char c;
    // The low byte comes first, so the bytes 41 04 in hexadecimal give the character 0x0441.
    if (wide) c = Char(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
    else c = Char(data[at + i]);
    if (!c) return false;
    out += c;
  }
  at += Int(bytes);
  return true;
}
} // namespace

void ReceiveOpenFile(CPtr data, Int size, Ptr) {
  if (!data || size <= 0) return;
  const Byte* bytes = static_cast<const Byte*>(data);
  Int         at = 0;
  Str         tag, path;
  // The tag is read and compared first, so a block meant for something else is dropped before its
  // path is looked at.
  if (!ReadBlockStr(bytes, size, at, tag) || !Equal(tag(), Str(OpenFileTag)())) return;
  if (!ReadBlockStr(bytes, size, at, path)) return;
  OpenFile(path, false);
}

// --- start-up ---------------------------------------------------------------------------------
void InitPre() {
  App.name(u"Editor");
  // Assigns the whole flag word, so it has to come before HandOff, which adds its exit flag to it.
  App.flag = 0x427C;
  // Without the limit, 256 cores would become 0 threads in the cast.
  App.threads = Byte(Cpu.cores() < 255 ? Cpu.cores() : 255); // truncated to a byte
  App.onReceiveData = ReceiveOpenFile;
  App.onDrop = DropFiles;
  App.onClose = CloseRequest;
  D.mode(1024, 720, 0);
  D.sync(true);
  D.grassMirror(false);
  D.grassShadow(false);
  D.lostFunc = DeviceLost;
  D.screenChangedFunc = ScreenChanged;
  D.shaderResetFunc = SetShaders;
  // Loaded after the display defaults above, so that values from the configuration file can
  // replace them.
  ConfigLoad(ExeDir() + u"/Editor.txt");
  // Quotes round a path are taken out before it is sent. The result is not needed, since HandOff
  // sets the exit flag itself.
  HandOff(Replace(Str(App.cmdLine()), u'"', Char(0)));
}

// The order matters. The caches get their modes before menus, windows and icons load anything, and
// the states are stored before any editor is created. The settings are loaded once the windows
// they fill exist and the first mode is chosen, and the file from the command line is opened after
// that, so that it comes on top of the restored settings.
Bool Init(State& edit, State* game, State* mini_maps) {
  // 1.
  SaveEnumsHeader(Str(DataPath()) + u"Enum");
  Game::ObjTypeName(0);
  // 2.
  _Images.mode(2);
  _Materials.mode(2);
  _Meshes.mode(2);
  _PhysBodies.mode(2);
  Skeletons.mode(2);
  Animations.mode(2);
  ParticlesCache.mode(2);
  Game::ObjParams::_Objs.mode(2);
  Fonts.mode(2);
  Enums.mode(2);
  WaterParamsCache.mode(2);
  GuiStyles.mode(2);
  TextDSs.mode(2);
  // 3.
  StateEdit = &edit;
  StateGame = game;
  StateMiniMaps = mini_maps;
  // 4.
  if (!Physics.created()) {
    // A host that has already created the physics world keeps it, along with its own time step.
    Physics.create(CSS_MATERIALS, true, u"../Installation/PhysX");
    Physics.timestep(PHYS_TIMESTEP_VARIABLE);
  }
  // 5.
  CreateMainMenu();
  // 6.
  VideoOptionsWindow = new VideoOptions;
  VideoOptionsWindow->create();
  VideoOptionsWindow->level(202);
  VideoOptionsWindow->hide();
  if (Editors.makeFontMaker) FontMakerWindow = Editors.makeFontMaker();
  if (Editors.textStyle.make) TextStyleEditorWindow = Editors.textStyle.make();
  if (Editors.guiStyle.make) GuiStyleEditorWindow = Editors.guiStyle.make();
  // These windows start hidden and are shown later by ToggleWindow or by loading a file into them.
  // A pointer is null here when its hook was not set.
  for (Window* w : {FontMakerWindow, TextStyleEditorWindow, GuiStyleEditorWindow})
    if (w) w->hide();
  // 7.
  CornerButton(FullscreenButton, ToggleFullscreen,
               MLT(u"Fullscreen", LANG_POLISH, u"Pełny ekran", LANG_GERMAN, u"Vollbild", LANG_RUSSIAN,
                   u"Полноэкранный режим", LANG_PORTUGUESE, u"Ecrã inteiro") +
                   u"\nKeyboard Shortcut: F11",
               u"gui/fullscreen.gfx");
  CornerButton(VideoOptionsButton, ToggleVideoOptions,
               MLT(u"Video Options", LANG_POLISH, u"Opcje grafiki", LANG_GERMAN, u"Grafikoptionen", LANG_RUSSIAN,
                   u"Настройки видео", LANG_PORTUGUESE, u"Opções de vídeo") +
                   u"\nKeyboard Shortcut: F10",
               u"gui/display.gfx");
  // Needs both buttons, so it follows their creation.
  CornerButtonsLayout();
  // 8.
  Call(Editors.dataBrowser.create);
  Call(Editors.gui.create);
  if (Editors.code.createCode) Editors.code.createCode(false);
  Call(Editors.model.create);
  Call(Editors.world.create);
  Call(Editors.miniDataBrowser.create);
  Call(Editors.material.create);
  Call(Editors.materialList.create);
  SaveChangesDialog.create();
  SaveChangesDialog.level(202);
  Call(Editors.connect.create);
  // 9.
  AutoHides.clear();
  for (Int i = 0; i < 3; i++) {
    Window* panel = Editors.particles.panel ? Editors.particles.panel(i) : null;
    // A missing panel adds no entry, so the list can hold fewer than three.
    if (panel) AutoHides.New().bind(*panel);
  }
  // 10. The mode was -1: the switch is inlined.
  Mode(MODE_DATA_BROWSER);
  // 11.
  LoadSettings();
  // 12.
  if (App.cmdLine()) OpenFile(Replace(Str(App.cmdLine()), u'"', Char(0)), false);
  // 13.
  if (Str(DataPath()).is()) CatalogueFinder.find(DataPath());
  // 14.
  Time.skipUpdate();
  return true;
}

// --- shut-down ----------------------------------------------------------------------------------
void Shut() {
  // Comes first because the settings are gathered from the editors, which the calls below take
  // down.
  SaveSettings();
  Call(Editors.miniDataBrowser.del);
  Call(Editors.material.del);
  Call(Editors.materialList.del);
  Call(Editors.world.del);
  Call(Editors.code.del);
  Call(Editors.dataBrowser.del);
  ConfigSaveSafely(ExeDir() + u"/Editor.txt");
  // The heap windows go last, and their globals are null again afterwards.
  DeleteWindow(VideoOptionsWindow);
  DeleteWindow(FontMakerWindow);
  DeleteWindow(TextStyleEditorWindow);
  DeleteWindow(GuiStyleEditorWindow);
}

// Null is accepted because the windows made through hooks may not exist.
void ToggleWindow(Window* w) {
  if (!w) return;
  if (w->hidden()) w->activate();
  else w->hide();
}
} // namespace MV::Edit
