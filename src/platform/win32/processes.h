// Processes and tokens of the Win32 slice. By default the running processes
// come from /proc (waits through pidfd); tests replace them by a table of
// fake processes, so that nothing real is ever signalled. A protected fake
// process refuses the query-and-read and the terminate opens.
#pragma once
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
HANDLE GetCurrentProcess(); // a pseudo handle, never closed
DWORD  GetCurrentProcessId();
BOOL   EnumProcesses(DWORD* ids, DWORD bytes, DWORD* bytes_returned);
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);
BOOL   CloseHandle(HANDLE handle);
BOOL   EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* bytes_needed);
// Copies at most size - 1 characters and a terminator; the characters copied.
DWORD  GetModuleFileNameExW(HANDLE process, HMODULE module, char16_t* buffer, DWORD size);
// *size: the buffer's characters in, the name's length out; false when it does not fit.
BOOL   QueryFullProcessImageNameW(HANDLE process, DWORD flags, char16_t* buffer, DWORD* size);
DWORD  WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL   TerminateProcess(HANDLE process, UINT exit_code);
// The class is kept and logged, not applied: lowering the priority of a
// test program cannot be undone without privileges.
BOOL   SetPriorityClass(HANDLE process, DWORD priority_class);
DWORD  GetPriorityClass(HANDLE process);
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD process_id);
BOOL   Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL   Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL   OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL   GetTokenInformation(HANDLE token, int info_class, void* info, DWORD length, DWORD* returned);

namespace Harness {
struct FakeWindow {
  std::u16string title;
  bool           visible = true, minimized = false;
};
struct FakeProcess {
  DWORD          pid = 0;
  std::u16string exe;                  // full path of its executable
  bool           alive = true;
  bool           isProtected = false;  // refuses the query-and-read and terminate opens
  bool           exitsWhenWaited = false; // ends as soon as someone waits for it
  bool           modulesReadable = true;  // false: its module list cannot be read
  std::vector<FakeWindow> windows;     // its top-level windows, back of the z-order
};
// Replaces the system's processes by the table; the windows are created and
// returned in table order.
std::vector<HWND> SetProcessTable(const std::vector<FakeProcess>& table);
void ClearProcessTable(); // back to /proc
void EndFakeProcess(DWORD pid);
bool FakeProcessAlive(DWORD pid);
// The token's elevation: whether the system can tell, and what it tells.
void SetElevation(bool answerable, bool elevated);
size_t OpenHandles();
} // namespace Harness
} // namespace Platform::Win32
