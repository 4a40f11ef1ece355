// The application record (global App): what the running program is and
// how it is configured. It lives with the foundation, which reads its error
// text, live-block count, language and executable; the application frame
// (src/application) fills the rest at start-up and defines the methods that
// need the window or the frame.
#pragma once
#include <atomic>

#include "base/lang.h"
#include "base/str.h"
#include "base/types.h"
#include "math/rect.h"

namespace MV {
struct Secure;
enum DIR_ENUM : Int; // math/matrix3.h

enum APP_FLAG : UInt {
  APP_NO_TITLE_BAR           = 0x1,
  APP_NO_CLOSE               = 0x2,
  APP_MINIMIZABLE            = 0x4,
  APP_MAXIMIZABLE            = 0x8,
  APP_RESIZABLE              = 0x10,
  APP_FULL_TOGGLE            = 0x20,
  APP_WORK_IN_BACKGROUND     = 0x40,
  APP_ONLY_ONE_INSTANCE      = 0x80,
  APP_WAIT_FOR_PREV_INSTANCE = 0x100,
  APP_DISABLE_WIN_KEY        = 0x200,
  APP_MS_EXCLUSIVE           = 0x400,
  APP_MEM_LEAKS              = 0x800,
  APP_BREAKPOINT_ON_ERROR    = 0x1000,
  APP_BASE_RENDER_TARGETS    = 0x2000,
  APP_DRAW_WHILE_MOVING      = 0x4000,
  APP_WINDOWED_FULL_SCREEN   = 0x8000,
  APP_NO_DRIVER_MANAGEMENT   = 0x10000,
  APP_MULTITHREADED_DEVICE   = 0x20000,
  APP_FREE_IMAGE_DATA        = 0x40000,
  APP_FREE_PHYS_DATA         = 0x80000,
  APP_FREE_PHYS_HELPER       = APP_FREE_PHYS_DATA, // the physics layer's name for it
  APP_PARTICLES_TO_BLEND     = 0x100000,
  APP_ALLOW_NO_GPU           = 0x200000,
  APP_EXIT_IMMEDIATELY       = 0x400000,
};

// The record's fields, in the order the frame keeps them. Fields that have an
// accessor of the same name are stored under a leading underscore: the frame
// (src/application) writes them, everybody else reads the accessors.
struct Application {
  Int       x = -1, y = 1;     // window placement inside the work area: <0 left/bottom, 0 centred, >0 right/top
  UInt      flag = 0;          // APP_FLAG
  Byte      threads = 1;       // hardware threads a program may use: 1 at start-up, the program may raise it
  LANG_TYPE lang = LANG_ENGLISH;
  Secure*   paksSecure = null; // cipher of the paks stored in the executable

  void (*onReceiveData)(CPtr data, Int size, Ptr sender_window) = null; // a data block sent by another program
  void (*onDrop)() = null;  // files dropped on the window (DropName reads them); the window accepts drops only while set
  void (*onClose)() = null; // replaces the end of the main loop that close() would request
  void (*onExit)(CChar* message) = null;

  CChar8* cmdLineText = null; // as the entry point received it; null when started by StartMVManually
  Char    errorText[1024] = {};
  mutable Str exePath; // read through exe()
  Str         appName; // read through name(): the window's class name and title

  Bool _active = false, activeBeforeMove = false, _movingSizing = false, _minimized = false, _maximized = false,
       quitRequested = false, deleteSelf = false, pendingMode = false, _elevated = false;
  Int   _desktopW = 0, _desktopH = 0;
  VecI2 windowedSize{0, 0}; // client size windowed, for leaving full screen and the configuration file
  VecI2 windowPos{0, 0};    // screen position windowed; (-1, -1) when started in full screen
  VecI2 borderSize{0, 0};   // what the windowed frame adds to the client size

  // Live heap blocks: Alloc and Free change it only atomically.
  std::atomic<Int> memBlocks{0};

  VecI2 pendingModeSize{0, 0}; // client size of the resize waiting in pendingMode
  UInt  styleWindowed = 0, styleMaximized = 0, styleFull = 0;
  UInt  _processID = 0, _threadID = 0, timerId = 0;
  Ptr   _hwnd = null, hinstance = null;
  RectI _desktopArea{0, 0, 0, 0};  // the work area at start-up (screen coordinates, y down)
  RectI maximizedBorder{0, 0, 0, 0}; // the maximised frame round an empty client area
  LANG_TYPE _langOs = LANG_NONE;

  mutable std::atomic<Bool> exeKnown{false}; // exePath filled

  constexpr Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  CChar8* cmdLine() const { return cmdLineText; }
  // Full path of the running executable, asked of the system on first use.
  const Str& exe() const;
  const Str& name() const { return appName; }
  // Sets the name only while it is empty and the new one is not.
  Application& name(const Str& name);

  Bool      active() const { return _active; }
  Bool      movingSizing() const { return _movingSizing; }
  Bool      minimized() const { return _minimized; }
  Bool      maximized() const { return _maximized; }
  Bool      elevated() const { return _elevated; }
  Int       desktopW() const { return _desktopW; } // the screen size at start-up
  Int       desktopH() const { return _desktopH; }
  UInt      processID() const { return _processID; }
  UInt      threadID() const { return _threadID; }
  Ptr       hwnd() const { return _hwnd; }
  const RectI& desktopArea() const { return _desktopArea; }
  LANG_TYPE langOs() const { return _langOs; }

  // Shows the pending error text in the error box. At normal shut-down with
  // APP_MEM_LEAKS it first runs the exit-time destructors and reports the
  // blocks still alive as "N Memory Leak(s)"; the process then ends with -1.
  void showError(Bool at_shut_down);

  // The frame: these are defined in src/application (start-up, main loop,
  // window), which needs the window, the display and the frame's states.
  Bool create(CChar8* cmd_line, Ptr hinstance); // start-up; the result decides whether the loop runs
  void del();                                   // shut-down
  void loop();                                  // the main loop
  void close();                                 // asks the main loop to end (onClose decides when set)
  Bool renameSelf(const Str& path);             // renames the executable; exe follows
  void deleteSelfAtExit() { deleteSelf = true; }
  Int  screenW() const; // the current screen size, asked each time
  Int  screenH() const;
  DIR_ENUM orientation() const; // always upward (DIR_UP)

  void windowCreate();
  void windowDel();
  void setActive(Bool on);
  void setMovingSizing(Bool on);
};

extern Application App;
// Hides the main window when it covers the screen, before the error box
// shows; the window's owner (src/application) sets it while a window exists.
extern void (*AppHideFullScreenWindow)();

} // namespace MV
