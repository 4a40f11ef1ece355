// The editor's spine: the entry callbacks a host program calls (InitPre
// before the window, Init after it, Shut at the end), the four callbacks
// of the editor's own state, the current editor mode and its switch, the
// hand-off of a file to an editor that is already running, and the shell's
// global controls and heap windows.
//
// Index: modes · states · entry · callbacks · shell objects.
#pragma once
#include "application/state.h"
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Window;
struct WindowAutoHide;
struct BackgroundFileFind;
} // namespace MV

namespace MV::Edit {
struct VideoOptions;
struct ButtonImage;

// --- modes -------------------------------------------------------------------------
typedef Int MODE; // -1 none yet, then the editors in their tab order
enum : MODE { MODE_NONE = -1, MODE_DATA_BROWSER, MODE_MODEL, MODE_WORLD, MODE_GUI, MODE_CODE, MODE_NUM };

MODE Mode();
// Nothing when m is the current mode; else the mode-apply step, the title
// and the mode tab (with its callback).
void Mode(MODE m);
void ModeApply(MODE m);
// The sky, sun, clouds, fog and water the data browser and model editor
// preview with.
void PreviewEnvironmentReset();

// --- states ------------------------------------------------------------------------
extern State* StateEdit;     // the editor's own state
extern State* StateGame;     // what the world editor's play command selects
extern State* StateMiniMaps; // used while mini maps are built
Bool StateInit();
Bool StateUpdate();
void StateDraw();
void StateShut();
// The main menu's screenshot command: the frames left before it is taken.
extern Int ScreenShotCountdown;

// --- entry -------------------------------------------------------------------------
void InitPre();
Bool Init(State& edit, State* game, State* mini_maps); // always true
void Shut();

// --- callbacks -----------------------------------------------------------------------
// A data block another program sent: "Editor Open File" and a path opens
// the path; anything else is ignored. Every length is checked against the
// block; nothing past it is read.
void ReceiveOpenFile(CPtr data, Int size, Ptr sender_window);
// The block the hand-off sends for a command line.
Memc<Byte> OpenFileBlock(const Str& command_line);
// The single-instance hand-off of InitPre: true when a running editor of
// this folder took the command line (start-up then ends before the window).
Bool HandOff(const Str& command_line);
void CloseRequest(); // the close handler: quits, or asks about unsaved work
void DropFiles();    // the drop handler
Bool DeviceLost();
void ScreenChanged(Flt old_w, Flt old_h);
void CornerButtonsLayout(); // the full-screen and video-options buttons in the top-right corner
void SetShaders();

// --- shell objects -----------------------------------------------------------------
extern VideoOptions* VideoOptionsWindow; // the four heap windows: null outside Init .. Shut
extern Window*       FontMakerWindow;
extern Window*       TextStyleEditorWindow;
extern Window*       GuiStyleEditorWindow;
extern ButtonImage   FullscreenButton, VideoOptionsButton;
extern Memc<WindowAutoHide> AutoHides; // the particles editor's panels
extern BackgroundFileFind   CatalogueFinder;

// Shows a hidden window (giving it the focus), hides a visible one.
void ToggleWindow(Window* window);
} // namespace MV::Edit
