// Start-up: the application record filled, the basic services started, the
// program's InitPre, the instance test, the embedded paks, the window, sound,
// input and display, and last the program's Init.
#include "application/app_queries.h"
#include "application/frame_hooks.h"
#include "application/input_devices.h"
#include "application/process_helpers.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/cpu.h"
#include "base/crc32.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "base/time.h"
#include "file/fs.h"
#include "file/pak_set.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/fur.h"
#include "graphics/main_shader.h"
#include "math/matrix3.h"
#include "math/random.h"
#include "platform/win32/modules.h"
#include "platform/win32/processes.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"
#include "sound/sound_init.h"

namespace MV {
namespace PW = Platform::Win32;

Bool IsElevated() {
  PW::HANDLE token;
  if (!PW::OpenProcessToken(PW::GetCurrentProcess(), PW::TOKEN_QUERY, &token)) return false;
  PW::TOKEN_ELEVATION elevation{0};
  PW::DWORD size = 0;
  Bool elevated = PW::GetTokenInformation(token, PW::TokenElevation, &elevation, sizeof(elevation), &size)
                      ? elevation.TokenIsElevated != 0
                      : true; // a system that cannot tell has no elevation to withhold
  PW::CloseHandle(token);
  return elevated;
}

Str ModulePath() {
  Char path[PW::MAX_PATH];
  // A failing call leaves this empty string; a path too long for the buffer comes back cut to 259
  // characters.
  path[0] = 0;
  PW::GetModuleFileNameW(null, path, PW::MAX_PATH);
  path[PW::MAX_PATH - 1] = 0;
  return Str(path);
}

// Another running copy of this executable: waited for, or brought to the
// front (and this one ends).
static Bool InstanceTest() {
  // A false result makes create return false before the window, sound and display are started.
  if (App.flag & APP_EXIT_IMMEDIATELY) return false;
  if (!(App.flag & (APP_ONLY_ONE_INSTANCE | APP_WAIT_FOR_PREV_INSTANCE))) return true;
  Memc<UInt> ids;
  ProcList(ids);
  for (Int i = ids.elms() - 1; i >= 0; i--) {
    UInt id = ids[i];
    if (id == App.processID() || !EqualPath(ProcName(id), App.exe())) continue;
    // Waiting wins when both flags are set, and the loop goes on to wait for further copies.
    // Otherwise the first copy found ends this one, whether or not it has a window to activate.
    if (App.flag & APP_WAIT_FOR_PREV_INSTANCE) {
      ProcWait(id);
    } else {
      if (Ptr window = ProcWindow(id)) WindowActivate(window);
      return false;
    }
  }
  return true;
}

Bool Application::create(CChar8* cmd_line, Ptr instance) {
  // 1.
  Cpu.detect();
  // 2.
  x = -1;
  // windowCreate reads x = -1 as the left edge and y = 1 as the top edge of the work area. Both
  // are set before InitPre, which may change them.
  y = 1;
  cmdLineText = cmd_line;
  hinstance = instance;
  _elevated = IsElevated();
  _processID = PW::GetCurrentProcessId();
  _threadID = PW::GetCurrentThreadId();
  _desktopW = PW::GetSystemMetrics(PW::SM_CXSCREEN);
  _desktopH = PW::GetSystemMetrics(PW::SM_CYSCREEN);
  lang = LANG_ENGLISH;
  // The low byte holds the language without its regional variant: 0x0415 becomes 0x15.
  _langOs = LANG_TYPE(PW::GetSystemDefaultLangID() & 0xFF);
  PW::RECT area{0, 0, 0, 0};
  PW::SystemParametersInfoW(PW::SPI_GETWORKAREA, 0, &area, 0);
  _desktopArea.set(area.left, area.top, area.right, area.bottom);
  // The path is stored before exeKnown is set, because exe() returns it without locking once it
  // sees the flag.
  exePath = ModulePath();
  exeKnown = true;
  // 3.
  PW::CoInitializeEx(null, PW::COINIT_APARTMENTTHREADED);
  // 4.
  Random.randomize();
  Time.create();
  InitCRC32();
  CurDirToExe();
  if (AppHooks.initSockets) AppHooks.initSockets();
  // 5-6.
  threads = 1;
  if (InitPre) InitPre();
  // The setter keeps the first non-empty name, so this takes effect only when InitPre gave none.
  // windowCreate needs a name for the window class.
  if (!name().is()) name(u"Project");
  // 7.
  if (!InstanceTest()) return false;
  // 8-12.
  AddExeResourcePaks();
  windowCreate();
  InitSound();
  if (!InputDevices::create()) Exit(MLT(u"Can't create DirectInput", LANG_POLISH, u"Nie można utworzyć DirectInput"));
  // Runs after InitPre, so hooks the program has set by then are kept.
  if (!GraphicsDisplayHooks.mainShaderLoad) MainShaderHooksSet(); // unless the program loads its own
  if (!GraphicsDisplayHooks.furLoadBase) GraphicsDisplayHooks.furLoadBase = FurLoadBase;
  D.create();
  // 13.
  return Init ? Init() : true;
}

// Asks the system at each call, unlike _desktopW, which keeps the width found at start-up even
// after a mode change.
Int Application::screenW() const { return PW::GetSystemMetrics(PW::SM_CXSCREEN); }
Int Application::screenH() const { return PW::GetSystemMetrics(PW::SM_CYSCREEN); }
DIR_ENUM Application::orientation() const { return DIR_UP; }

void Application::close() {
  if (flag & APP_NO_CLOSE) return;
  // A program's onClose replaces the quit: the loop then goes on until something else sets
  // quitRequested.
  if (onClose) onClose();
  else quitRequested = true;
}

Bool Application::renameSelf(const Str& path) {
  // The stored path changes only after the rename has worked, since DeleteSelf builds its batch
  // file from it.
  if (!FRename(exe(), path)) return false;
  exePath = path;
  exeKnown = true;
  return true;
}
} // namespace MV
