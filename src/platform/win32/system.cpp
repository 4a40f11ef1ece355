/*
 * Answers questions about the screen, work area, language, version and display modes from one set
 * of values guarded by a mutex. The API calls read or change these values, ask Faulted whether a
 * test wants another outcome, and log the result with Note; the Harness functions set them
 * directly, without logging. The desktop has a current mode and a stored one: mode changes touch
 * only the current one, and a null mode copies the stored one back.
 */
#include "platform/win32/system.h"
#include "platform/win32/api_log.h"

#include <mutex>
#include <string>

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Note;

namespace {
// Must stay above the values object: namespace-scope objects in a file are built in order, and
// values copies this list while it is being built.
const std::vector<Harness::DisplayMode> DefaultModes = {
    {640, 480, 32, 60},   {800, 600, 32, 60},   {1024, 768, 32, 60}, {1280, 720, 32, 60},
    {1280, 1024, 32, 60}, {1600, 900, 32, 60},  {1920, 1080, 32, 60}};

struct SystemValues {
  int    screenW = 1920, screenH = 1080; // current desktop mode
  int    bits = 32, hz = 60;
  // ChangeMode only reads these stored fields; SetScreen is what moves the stored size.
  int    storedW = 1920, storedH = 1080; // the desktop's own mode
  int    storedBits = 32, storedHz = 60;
  std::vector<Harness::DisplayMode> modes = DefaultModes;
  RECT   workArea{0, 0, 1920, 1040};
  LANGID language = 0x0409;
  DWORD  osMajor = 6;
  int    comInits = 0;
};
std::mutex lock;
SystemValues values;
} // namespace

void Detail::ResetSystem() {
  std::lock_guard<std::mutex> g(lock);
  // A fresh object brings back every default at once, the mode list and the COM count included.
  values = SystemValues();
}

int GetSystemMetrics(int index) {
  int r = 0;
  {
    std::lock_guard<std::mutex> g(lock);
    if (index == SM_CXSCREEN) r = values.screenW;
    else if (index == SM_CYSCREEN) r = values.screenH;
  }
  int64_t f;
  // A fault here replaces the answer instead of failing the call, so a test can return any number
  // for any index.
  if (Faulted("GetSystemMetrics", &f)) r = int(f);
  Note("GetSystemMetrics", std::to_string(index), r);
  return r;
}

BOOL SystemParametersInfoW(UINT action, UINT param, void* out, UINT win_ini) {
  BOOL ok = FALSE;
  if (action == SPI_GETWORKAREA && out && !Faulted("SystemParametersInfoW")) {
    std::lock_guard<std::mutex> g(lock);
    *static_cast<RECT*>(out) = values.workArea;
    ok = TRUE;
  }
  Note("SystemParametersInfoW", Detail::Hex(action) + "|" + std::to_string(param) + "|" + std::to_string(win_ini), ok);
  return ok;
}

// Both language calls read the same value. Since the name passed in is also the fault key, a test
// can make the two differ by faulting one of them.
static LANGID Language(const char* function) {
  LANGID id;
  {
    std::lock_guard<std::mutex> g(lock);
    id = values.language;
  }
  int64_t f;
  if (Faulted(function, &f)) id = LANGID(f);
  Note(function, "", id);
  return id;
}
LANGID GetSystemDefaultLangID() { return Language("GetSystemDefaultLangID"); }
LANGID GetUserDefaultLangID() { return Language("GetUserDefaultLangID"); }

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  // The caller must set the size field first; too small a size fails and leaves the structure
  // unwritten.
  BOOL ok = info && info->dwOSVersionInfoSize >= sizeof(OSVERSIONINFOW) && !Faulted("GetVersionExW");
  if (ok) {
    std::lock_guard<std::mutex> g(lock);
    // Only the major number can be set; with 10 the caller reads version 10.1, build 7601.
    info->dwMajorVersion = values.osMajor;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = 2;
    info->szCSDVersion[0] = 0;
  }
  Note("GetVersionExW", "", ok);
  return ok;
}

// dmSize is left as the caller had it.
static void FillMode(DEVMODEW* mode, int w, int h, int bits, int hz) {
  mode->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
  mode->dmPelsWidth = DWORD(w);
  mode->dmPelsHeight = DWORD(h);
  mode->dmBitsPerPel = DWORD(bits);
  mode->dmDisplayFrequency = DWORD(hz);
}

BOOL EnumDisplaySettingsW(const char16_t*, DWORD mode_num, DEVMODEW* mode) {
  BOOL ok = FALSE;
  if (mode && !Faulted("EnumDisplaySettingsW")) {
    std::lock_guard<std::mutex> g(lock);
    const SystemValues& v = values;
    ok = TRUE;
    // The two special numbers are tested before the list index. With the default list, 6 gives
    // 1920 x 1080 and 7 gives FALSE, which is how a caller counting upwards finds the end.
    if (mode_num == ENUM_CURRENT_SETTINGS) FillMode(mode, v.screenW, v.screenH, v.bits, v.hz);
    else if (mode_num == ENUM_REGISTRY_SETTINGS) FillMode(mode, v.storedW, v.storedH, v.storedBits, v.storedHz);
    else if (mode_num < v.modes.size()) {
      const Harness::DisplayMode& m = v.modes[mode_num];
      FillMode(mode, m.width, m.height, m.bits, m.hz);
    } else ok = FALSE;
  }
  Note("EnumDisplaySettingsW", std::to_string(int32_t(mode_num)), ok);
  return ok;
}

// Lock held.
static bool Listed(int w, int h) {
  // Compares the size only; depth and rate play no part in whether a mode is listed.
  for (const Harness::DisplayMode& m : values.modes)
    if (m.width == w && m.height == h) return true;
  return false;
}

// Each check runs only while r is still successful, so the first failure is the one returned: a
// fault, then missing or zero sizes, then a size not in the list. The current mode changes only if
// all pass.
static LONG ChangeMode(const char* function, DEVMODEW* mode, DWORD flags) {
  LONG r = DISP_CHANGE_SUCCESSFUL;
  std::string args;
  int64_t f;
  // A fault without a code must not look like success, so 0 becomes DISP_CHANGE_FAILED.
  if (Faulted(function, &f)) r = f ? LONG(f) : DISP_CHANGE_FAILED;
  std::lock_guard<std::mutex> g(lock);
  SystemValues& v = values;
  if (mode) {
    args = std::to_string(mode->dmPelsWidth) + "x" + std::to_string(mode->dmPelsHeight) + "|" + Detail::Hex(flags);
    // Both bits are needed; a width alone gives DISP_CHANGE_FAILED, whereas 1000 x 700 with both
    // bits gives DISP_CHANGE_BADMODE under the default list.
    bool fields = (mode->dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) == (DM_PELSWIDTH | DM_PELSHEIGHT);
    if (r == DISP_CHANGE_SUCCESSFUL && !(fields && mode->dmPelsWidth > 0 && mode->dmPelsHeight > 0))
      r = DISP_CHANGE_FAILED;
    if (r == DISP_CHANGE_SUCCESSFUL && !Listed(int(mode->dmPelsWidth), int(mode->dmPelsHeight))) r = DISP_CHANGE_BADMODE;
    if (r == DISP_CHANGE_SUCCESSFUL) {
      v.screenW = int(mode->dmPelsWidth);
      v.screenH = int(mode->dmPelsHeight);
      if (mode->dmFields & DM_BITSPERPEL) v.bits = int(mode->dmBitsPerPel);
      if (mode->dmFields & DM_DISPLAYFREQUENCY) v.hz = int(mode->dmDisplayFrequency);
    }
  } else {
    args = "stored|" + Detail::Hex(flags);
    if (r == DISP_CHANGE_SUCCESSFUL) {
      v.screenW = v.storedW;
      v.screenH = v.storedH;
      v.bits = v.storedBits;
      v.hz = v.storedHz;
    }
  }
  Note(function, args, r);
  return r;
}

LONG ChangeDisplaySettingsExW(const char16_t*, DEVMODEW* mode, HWND, DWORD flags, void*) {
  return ChangeMode("ChangeDisplaySettingsExW", mode, flags);
}
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags) { return ChangeMode("ChangeDisplaySettingsW", mode, flags); }

// All four are read under one lock, so they belong to the same mode even if another thread is
// changing it.
void Detail::CurrentMode(int& width, int& height, int& bits, int& hz) {
  std::lock_guard<std::mutex> g(lock);
  width = values.screenW;
  height = values.screenH;
  bits = values.bits;
  hz = values.hz;
}

bool Detail::ListedMode(int width, int height) {
  std::lock_guard<std::mutex> g(lock);
  return Listed(width, height);
}

HRESULT CoInitializeEx(void*, DWORD co_init) {
  int64_t f;
  // As in ChangeMode, a fault without a code turns into a failure, here E_FAIL.
  HRESULT r = Faulted("CoInitializeEx", &f) ? (f ? HRESULT(f) : E_FAIL) : S_OK;
  // Only S_OK is counted, so a failed start needs no matching CoUninitialize.
  if (r == S_OK) {
    std::lock_guard<std::mutex> g(lock);
    values.comInits++;
  }
  Note("CoInitializeEx", Detail::Hex(co_init), r);
  return r;
}

void CoUninitialize() {
  {
    std::lock_guard<std::mutex> g(lock);
    // Stops at 0, so a surplus call cannot hide a later start that is never matched.
    if (values.comInits > 0) values.comInits--;
  }
  Note("CoUninitialize", "", 0);
}

namespace Harness {
// Overwrites the work area as well, so a test wanting its own must call SetWorkArea afterwards.
// SetScreen(1280, 720) leaves a work area 680 high; depth, rate and mode list stay.
void SetScreen(int width, int height) {
  std::lock_guard<std::mutex> g(lock);
  values.screenW = values.storedW = width;
  values.screenH = values.storedH = height;
  values.workArea = RECT{0, 0, width, height - 40};
}
// The current mode stays even if the new list lacks it. With an empty list, any valid size is
// answered with DISP_CHANGE_BADMODE.
void SetDisplayModes(const std::vector<DisplayMode>& modes) {
  std::lock_guard<std::mutex> g(lock);
  values.modes = modes;
}
void SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> g(lock);
  values.workArea = area;
}
void SetSystemLanguage(LANGID id) {
  std::lock_guard<std::mutex> g(lock);
  values.language = id;
}
void SetOsMajorVersion(DWORD major) {
  std::lock_guard<std::mutex> g(lock);
  values.osMajor = major;
}
int ComInitCount() {
  std::lock_guard<std::mutex> g(lock);
  return values.comInits;
}
} // namespace Harness
} // namespace Platform::Win32
