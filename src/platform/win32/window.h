// Windows and messages of the Win32 slice, headless: a window manager that
// keeps window records (class, styles, screen rectangle, show state, title,
// parent, owning process and thread, window procedure, client surface), the
// foreground window and the z-order, one posted-message queue per thread,
// timers on the platform clock, and the default window procedure with the
// system commands and the modal move and size loop.
//
// Section index: classes and windows; placement and state; messages; timers;
// input state and cursor; resources, brushes and boxes; harness.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
// --- classes and windows ------------------------------------------------------------
ATOM RegisterClassExW(const WNDCLASSEXW* wc);     // 0 when a class of that name exists
BOOL UnregisterClassW(const char16_t* name, HINSTANCE instance);
// Sends WM_CREATE, and with WS_VISIBLE shows the window: WM_SHOWWINDOW, the
// activation messages when it takes the foreground, WM_WINDOWPOSCHANGED.
HWND CreateWindowExW(DWORD ex_style, const char16_t* class_name, const char16_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// --- placement and state ------------------------------------------------------------------
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL ShowWindow(HWND hwnd, int cmd); // the previous visibility
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, const char16_t* text);
int  GetWindowTextW(HWND hwnd, char16_t* buffer, int max_count); // copies at most max_count - 1 characters
int  GetWindowTextLengthW(HWND hwnd);
DWORD GetWindowLongW(HWND hwnd, int index); // GWL_STYLE, GWL_EXSTYLE
// The previous value (0 on failure). A new style changes the frame and with
// it the client size at once; the window is not moved, shown or hidden.
LONG  SetWindowLongW(HWND hwnd, int index, LONG value);
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20;
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);
DWORD GetCurrentThreadId();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
BOOL AttachThreadInput(DWORD attach, DWORD attach_to, BOOL on);
HWND WindowFromPoint(POINT point);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param); // top-level windows, front to back
BOOL FlashWindowEx(const FLASHWINFO* info);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);

// --- messages ------------------------------------------------------------------------------
BOOL    PostMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp); // null hwnd: the calling thread's queue
void    PostQuitMessage(int exit_code);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Posted messages first, then WM_PAINT of a window that needs painting,
// then WM_TIMER of a timer that is due.
BOOL    PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL    TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL    WaitMessage();
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// --- timers --------------------------------------------------------------------------------
typedef void (*TIMERPROC)(HWND, UINT, uintptr_t, DWORD);
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse_ms, TIMERPROC proc);
BOOL      KillTimer(HWND hwnd, uintptr_t id);

// --- input state and cursor ---------------------------------------------------------------------
int16_t GetKeyState(int vk); // bit 15 while down, as the messages taken so far say
BOOL    GetCursorPos(POINT* point);
BOOL    SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR LoadCursorW(HINSTANCE instance, int id);
BOOL    ClipCursor(const RECT* rect);

// --- resources, brushes and boxes -------------------------------------------------------------
HGDIOBJ GetStockObject(int object);
// Integer resource types and names are the "#number" resources of
// platform/resources.h; names are handed to the callback as text.
typedef BOOL (*ENUMRESNAMEPROCW)(HMODULE module, int type, const char16_t* name, LPARAM param);
BOOL  EnumResourceNamesW(HMODULE module, int type, ENUMRESNAMEPROCW proc, LPARAM param);
HICON LoadIconW(HINSTANCE instance, const char16_t* name);
constexpr int IDOK = 1;
// Shown through the platform's message box (no desktop: standard error and the box log).
int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type);

// --- harness ---------------------------------------------------------------------------------
namespace Harness {
// New visible top-level windows take the foreground (on by default).
void SetNewWindowsForeground(bool on);
// Makes the window the foreground one, with the activation messages of the
// windows that lose and gain it. Null: another program takes the foreground.
void Activate(HWND hwnd);
// A click of mouse button 0..4 at a client point: an inactive window is
// activated by the click first (WM_MOUSEACTIVATE, WA_CLICKACTIVE); the
// button's down and up messages are posted.
void Click(HWND hwnd, int button, int x, int y);
// A key going down or up, posted to the foreground window (WM_SYSKEY* while
// Alt is down or for Alt itself).
void Key(int vk, bool down);
void PostChar(char16_t c);

// Imitates the user dragging the caption (or with `sizing` the bottom-right
// corner of the sizing frame): WM_SYSCOMMAND goes to the window, and when it
// reaches the default procedure the modal loop runs: WM_ENTERSIZEMOVE, then
// per step the manual clock moves on by step_ns, the window moves (or
// grows), and waiting messages, due timers included, are dispatched; then
// WM_EXITSIZEMOVE. False when the window has no sizing frame to drag.
struct DragStep { int dx = 0, dy = 0; };
bool DragWindow(HWND hwnd, const std::vector<DragStep>& steps, uint64_t step_ns, bool sizing = false);

void SetCursorPosition(int x, int y);
// A top-level window of another process (no window procedure here).
HWND CreateForeignWindow(DWORD process_id, const std::u16string& title, bool visible, bool minimized);
// Client pixels (B8G8R8A8 words, rows top first) of a window, or of the
// screen for null.
void     FillSurface(HWND hwnd, const std::function<uint32_t(int x, int y)>& pixel);
uint32_t SurfacePixel(HWND hwnd, int x, int y);
// Called by WaitMessage instead of blocking (tests post the next message
// from it); empty: block.
void SetWaitMessageHook(std::function<void()> hook);
size_t QueuedMessages(); // posted to the calling thread and not yet taken
size_t WindowCount();    // windows that exist
size_t TimerCount();
size_t ClassCount();
HCURSOR CurrentCursor();
bool   ClipCursorRect(RECT* rect); // the rectangle of the last ClipCursor; false while free
} // namespace Harness

namespace Detail {
// Copies client pixels of a window (or the screen for null) into `out`,
// rows top first; pixels outside the surface read as 0. False without such a window.
bool CopySurface(HWND hwnd, int x, int y, int width, int height, uint32_t* out, int out_pitch_words);
// Writes client pixels of a window from the top-left corner, cut to its
// surface (a presented frame); false without such a window.
bool PutSurface(HWND hwnd, const uint32_t* pixels, int width, int height, int pitch_words);
// The client size a GDI context of the window (or the screen) shows.
bool SurfaceSize(HWND hwnd, int& width, int& height);
} // namespace Detail
} // namespace Platform::Win32
