// System values of the Win32 slice: screen size and work area, languages,
// the system version, desktop display modes, and COM's per-thread start and
// end. A headless desktop: the values are the harness's (1920 x 1080 at 32
// bits and 60 Hz with a 40-pixel task bar at the bottom, US English,
// version 6 by default). The display settings the desktop offers are the
// harness's mode list: 640 x 480, 800 x 600, 1024 x 768, 1280 x 720,
// 1280 x 1024, 1600 x 900 and 1920 x 1080, each at 32 bits and 60 Hz.
#pragma once
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
int    GetSystemMetrics(int index);                                // SM_CXSCREEN, SM_CYSCREEN; 0 for others
BOOL   SystemParametersInfoW(UINT action, UINT param, void* out, UINT win_ini); // SPI_GETWORKAREA: a RECT
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();
BOOL   GetVersionExW(OSVERSIONINFOW* info);

// The fields of a display mode this system reads and writes.
struct DEVMODEW {
  DWORD dmSize;
  DWORD dmFields; // DM_PELSWIDTH, DM_PELSHEIGHT, DM_BITSPERPEL, DM_DISPLAYFREQUENCY
  DWORD dmPelsWidth, dmPelsHeight;
  DWORD dmBitsPerPel = 0;
  DWORD dmDisplayFrequency = 0;
};
constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu, ENUM_REGISTRY_SETTINGS = 0xFFFFFFFEu;
// Mode `mode_num` of the list, or the current or the stored (registry) mode;
// false past the end of the list.
BOOL EnumDisplaySettingsW(const char16_t* device, DWORD mode_num, DEVMODEW* mode);
// Changes the desktop's mode to a size of the list (the fields given; a
// missing depth or rate keeps the current one); DISP_CHANGE_BADMODE for a
// size the list lacks. A null mode goes back to the stored mode.
LONG ChangeDisplaySettingsExW(const char16_t* device, DEVMODEW* mode, HWND hwnd, DWORD flags, void* param);
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
HRESULT CoInitializeEx(void* reserved, DWORD co_init);
void    CoUninitialize();

namespace Harness {
// Sets the stored desktop size too, and puts the work area at the whole
// screen less a 40-pixel bottom task bar.
void SetScreen(int width, int height);
struct DisplayMode { int width, height, bits, hz; };
void SetDisplayModes(const std::vector<DisplayMode>& modes);
void SetWorkArea(const RECT& area);
void SetSystemLanguage(LANGID id);
void SetOsMajorVersion(DWORD major);
// Open CoInitializeEx calls not yet matched by CoUninitialize.
int  ComInitCount();
} // namespace Harness

namespace Detail {
// The current desktop mode, unlogged (for the Direct3D stand-in).
void CurrentMode(int& width, int& height, int& bits, int& hz);
bool ListedMode(int width, int height);
} // namespace Detail
} // namespace Platform::Win32
