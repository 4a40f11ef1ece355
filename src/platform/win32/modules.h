// Modules of the Win32 slice. Fake modules stand for the system libraries
// the engine looks functions up in ("Kernel32.dll" is always there; tests
// add their own): their exports, by name and by ordinal, lie at addresses
// below 4 GiB, where a small jump leads to the function when the export has
// one. Other names are loaded through dlopen and looked up with dlsym.
//
// The entry point of an image the engine maps itself is i386 code, which
// never runs here: CallDllEntry hands the call to a hook the test installs;
// without one the call fails.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
HMODULE LoadLibraryW(const char16_t* name);
HMODULE LoadLibraryA(const char* name);
// A name, or an ordinal in the low 16 bits of a pointer below 0x10000.
FARPROC GetProcAddress(HMODULE module, const char* name_or_ordinal);
BOOL    FreeLibrary(HMODULE module);
HMODULE GetModuleHandleW(const char16_t* name); // null: the executable's own module
// The folder searched before the others for libraries named without one;
// null or empty restores the default search.
BOOL    SetDllDirectoryW(const char16_t* folder);
// Copies at most size - 1 characters and a terminator; the characters copied
// (size itself when the name was cut).
DWORD   GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size);

// Calls an entry point at base + rva with (base, reason, reserved).
BOOL CallDllEntry(void* base, uint32_t rva, DWORD reason, void* reserved);

struct FakeExport {
  std::string name;      // empty: by ordinal only
  uint16_t    ordinal = 0;
  void*       function = nullptr; // null: the address leads nowhere (never called)
};
// Registers a module that a stand-in provides, as a fake module that Reset
// puts back. Registering a name again changes nothing.
void AddBuiltInModule(const std::string& name, const std::vector<FakeExport>& exports);

namespace Harness {
using Win32::FakeExport;
// Adds (or replaces) a fake module; names compare without case, ".dll" optional.
void AddFakeModule(const std::string& name, const std::vector<FakeExport>& exports);
// Takes a module (a built-in one too, until the next Reset) or one export of it
// away; false when there was none.
bool RemoveFakeModule(const std::string& name);
bool RemoveFakeExport(const std::string& module, const std::string& name);
// The folder SetDllDirectoryW set, empty for the default search.
std::u16string DllDirectory();
// Where an export of a fake module lies (0 when absent).
uintptr_t FakeExportAddress(const std::string& module, const std::string& name);
uintptr_t FakeExportAddress(const std::string& module, uint16_t ordinal);
// Loading through dlopen on or off (off: only fake modules load).
void SetSystemModules(bool on);
int  LoadedCount(const std::string& module); // loads not yet freed
using DllEntryHook = std::function<bool(void* base, uint32_t rva, DWORD reason)>;
void SetDllEntryHook(DllEntryHook hook);
// Overrides the executable's path that GetModuleFileNameW gives ("" : the real one).
void SetModulePath(const std::u16string& path);
} // namespace Harness
} // namespace Platform::Win32
