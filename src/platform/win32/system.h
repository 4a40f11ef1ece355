// System values of the Win32 slice: screen size and work area, languages,
// the system version, desktop display modes, and COM's per-thread start and
// end. A headless desktop: the values are the harness's (1920 x 1080 with a
// 40-pixel task bar at the bottom, US English, version 6 by default).
#pragma once
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
int    GetSystemMetrics(int index);                                // SM_CXSCREEN, SM_CYSCREEN; 0 for others
BOOL   SystemParametersInfoW(UINT action, UINT param, void* out, UINT win_ini); // SPI_GETWORKAREA: a RECT
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();
BOOL   GetVersionExW(OSVERSIONINFOW* info);

// The fields of a display mode this system reads.
struct DEVMODEW {
  DWORD dmSize;
  DWORD dmFields;     // DM_PELSWIDTH | DM_PELSHEIGHT
  DWORD dmPelsWidth, dmPelsHeight;
};
// Changes the desktop's size; a null mode goes back to the size stored for
// the desktop (the harness's screen size).
LONG ChangeDisplaySettingsExW(const char16_t* device, DEVMODEW* mode, HWND hwnd, DWORD flags, void* param);

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
HRESULT CoInitializeEx(void* reserved, DWORD co_init);
void    CoUninitialize();

namespace Harness {
// Sets the stored desktop size too, and puts the work area at the whole
// screen less a 40-pixel bottom task bar.
void SetScreen(int width, int height);
void SetWorkArea(const RECT& area);
void SetSystemLanguage(LANGID id);
void SetOsMajorVersion(DWORD major);
// Open CoInitializeEx calls not yet matched by CoUninitialize.
int  ComInitCount();
} // namespace Harness
} // namespace Platform::Win32
