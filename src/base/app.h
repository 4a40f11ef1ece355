// The application record (global App): what the running program is and
// how it is configured. It lives with the foundation, which reads its error
// text, live-block count, language and executable; the application frame
// fills the rest at start-up.
#pragma once
#include <atomic>

#include "base/lang.h"
#include "base/str.h"
#include "base/types.h"

namespace MV {
struct Secure;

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
  APP_PARTICLES_TO_BLEND     = 0x100000,
  APP_ALLOW_NO_GPU           = 0x200000,
  APP_EXIT_IMMEDIATELY       = 0x400000,
};

// Fields the window, display and start-up fill arrive with those services.
struct Application {
  Int       x = -1, y = 1;     // window placement inside the work area
  UInt      flag = 0;          // APP_FLAG
  LANG_TYPE lang = LANG_ENGLISH;
  LANG_TYPE langOs = LANG_NONE;
  Secure*   paksSecure = null; // cipher of the paks stored in the executable

  void (*onReceiveData)(CPtr data, Int size, Ptr sender_window) = null;
  void (*onDrop)() = null;
  void (*onClose)() = null;
  void (*onExit)(CChar* message) = null;

  CChar8* cmdLineText = null;
  Char    errorText[1024] = {};
  mutable Str exePath; // read through exe()
  Str         appName; // read through name(): the window's class name and title

  Bool active = false, activeBeforeMove = false, movingSizing = false, minimized = false, maximized = false,
       quitRequested = false, deleteSelf = false, pendingMode = false, elevated = false;
  Int  desktopW = 0, desktopH = 0;
  UInt processID = 0, threadID = 0, timerId = 0;
  Ptr  hwnd = null, hinstance = null;

  // Live heap blocks: Alloc and Free change it only atomically.
  std::atomic<Int> memBlocks{0};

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

  // Shows the pending error text in the error box. At normal shut-down with
  // APP_MEM_LEAKS it first runs the exit-time destructors and reports the
  // blocks still alive as "N Memory Leak(s)"; the process then ends with -1.
  void showError(Bool at_shut_down);
};

extern Application App;

} // namespace MV
