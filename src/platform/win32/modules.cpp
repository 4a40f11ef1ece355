/*
 * Stands in for the Windows loader. Load looks for a fake module first and otherwise hands the
 * name to dlopen; GetProcAddress and FreeLibrary then tell the two kinds apart by handle. A fake's
 * handle is the address of its executable block of jumps, one slot per export, so callers receive
 * real code addresses. The state sits in one Mods object under a non-recursive lock, which is
 * released around dlopen, dlsym and the entry hook. ResetModules unloads everything and builds the
 * standard fakes again.
 */
#include "platform/win32/modules.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/mman.h>

#include "platform/process.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/processes.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
// The jump takes 12 bytes and the other 4 keep the trap fill. An export's index times SLOT is its
// offset, so exports must not be reordered or erased once the code is built.
constexpr size_t SLOT = 16; // bytes of one export's jump

// Owns its mapping without a destructor: whoever erases an entry must munmap `code` first. At 0
// `loads` the module is still registered and its code still mapped.
struct FakeModule {
  std::string                     name;
  std::vector<FakeExport>         exports;
  uint8_t*                        code = nullptr; // below 4 GiB: one slot per export
  size_t                          codeSize = 0;
  int                             loads = 0;
};

struct Mods {
  std::mutex                             lock;
  std::map<std::string, FakeModule>      fakes;     // by canonical name
  // Must change together with `fakes`: GetProcAddress indexes that map with the name found here,
  // and a stale name would insert an empty module.
  std::map<uintptr_t, std::string>       byHandle;  // a fake module's handle is its code address
  std::map<uintptr_t, int>               system;    // dlopen handles and their loads
  bool                                   systemOn = true;
  Harness::DllEntryHook                  entry;
  std::u16string                         modulePath;
  std::u16string                         dllDirectory; // SetDllDirectoryW's folder
  // Modules of other stand-ins, put back by every Reset, in registration order.
  std::vector<std::pair<std::string, std::vector<FakeExport>>> builtIn;
};
Mods& M() {
  static Mods m;
  return m;
}

// The executable's own module; any address that is none of the others.
char own_module;

// "Kernel32.DLL" and "kernel32" both give "kernel32". Other extensions stay, and so does a bare
// ".dll".
std::string Canonical(std::string n) {
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dll") == 0) n.resize(n.size() - 4);
  return n;
}

// The file name of a path ("" when it ends in a separator).
std::string BaseName(const std::string& n) {
  size_t slash = n.find_last_of("/\\");
  return slash == std::string::npos ? n : n.substr(slash + 1);
}

// Writes `movabs rax, target; jmp rax` (x86-64) or a trap into each slot.
bool BuildCode(FakeModule& m) {
  // Whole 4096-byte pages, at least one so that a module without exports still has a handle: 300
  // exports need 4800 bytes and get 8192.
  size_t size = std::max<size_t>(4096, (m.exports.size() * SLOT + 4095) / 4096 * 4096);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED) return false;
  auto* code = static_cast<uint8_t*>(p);
  // 0xCC is the int3 instruction, so calling an export that has no function stops there instead of
  // running into the next slot.
  std::memset(code, 0xCC, size);
  for (size_t i = 0; i < m.exports.size(); i++) {
    if (!m.exports[i].function) continue;
    uint8_t* s = code + i * SLOT;
    uint64_t target = reinterpret_cast<uintptr_t>(m.exports[i].function);
    s[0] = 0x48;
    s[1] = 0xB8;
    std::memcpy(s + 2, &target, 8);
    s[10] = 0xFF;
    s[11] = 0xE0;
  }
  if (mprotect(p, size, PROT_READ | PROT_EXEC) != 0) {
    munmap(p, size);
    return false;
  }
  m.code = code;
  m.codeSize = size;
  return true;
}

// A fake module by its name, else by the file name of a path.
std::map<std::string, FakeModule>::iterator FindFake(const std::string& name) { // lock held
  // The full name is tried first; failing that, "C:\x\User32.dll" is looked up as "user32".
  auto it = M().fakes.find(Canonical(name));
  if (it == M().fakes.end()) it = M().fakes.find(Canonical(BaseName(name)));
  return it;
}

// The entry is erased last because the two steps before it read from it. Handles and export
// addresses already given out for the module are dead afterwards.
void RemoveFake(std::map<std::string, FakeModule>::iterator it) { // lock held
  M().byHandle.erase(uintptr_t(it->second.code));
  munmap(it->second.code, it->second.codeSize);
  M().fakes.erase(it);
}

// Replaces a module of the same canonical name, with the load count back at 0. When the code
// cannot be built, the name is left with no module.
void AddFake(const std::string& name, const std::vector<FakeExport>& exports) { // lock held
  std::string key = Canonical(name);
  auto old = M().fakes.find(key);
  if (old != M().fakes.end()) RemoveFake(old);
  FakeModule m;
  m.name = name;
  m.exports = exports;
  if (!BuildCode(m)) return;
  M().byHandle[uintptr_t(m.code)] = key;
  M().fakes[key] = std::move(m);
}

// The modules every Reset starts with: Kernel32 and the other stand-ins' own.
void AddKernel32() { // lock held
  AddFake("Kernel32.dll",
          {{"QueryFullProcessImageNameW", 1, reinterpret_cast<void*>(&QueryFullProcessImageNameW)},
           {"GetCurrentProcessId", 2, reinterpret_cast<void*>(&GetCurrentProcessId)}});
  for (const auto& [name, exports] : M().builtIn) AddFake(name, exports);
}

HMODULE Load(const std::string& name, const std::string& shown) {
  HMODULE h = nullptr;
  if (!Faulted("LoadLibrary")) {
    std::unique_lock<std::mutex> g(M().lock);
    if (M().fakes.empty()) AddKernel32();
    auto it = FindFake(name);
    if (it != M().fakes.end()) {
      it->second.loads++;
      h = reinterpret_cast<HMODULE>(it->second.code);
    } else if (M().systemOn && !name.empty()) {
      std::string first; // the search folder's copy of a name without a folder
      // With the folder "/opt/x", "a.so" is tried as "/opt/x/a.so" and then as given; "d/a.so"
      // names a folder itself and skips the first try.
      if (!M().dllDirectory.empty() && BaseName(name) == name) first = ToUtf8(M().dllDirectory) + "/" + name;
      // dlopen runs the library's initialisers, which would deadlock if they called a function
      // here under the lock. `it` must not be used from here on, since the map may change
      // meanwhile.
      g.unlock();
      void* d = first.empty() ? nullptr : dlopen(first.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!d) d = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
      g.lock();
      if (d) {
        // dlopen returns the same handle for a library that is already open, so each success is
        // counted and needs its own dlclose.
        M().system[uintptr_t(d)]++;
        h = static_cast<HMODULE>(d);
      }
    }
  }
  Note("LoadLibrary", shown, int64_t(uintptr_t(h)));
  return h;
}
} // namespace

void Detail::ResetModules() {
  std::lock_guard<std::mutex> g(M().lock);
  for (auto& [k, m] : M().fakes) munmap(m.code, m.codeSize);
  M().fakes.clear();
  M().byHandle.clear();
  for (auto& [h, n] : M().system)
    for (int i = 0; i < n; i++) dlclose(reinterpret_cast<void*>(h));
  M().system.clear();
  M().systemOn = true;
  M().entry = nullptr;
  M().modulePath.clear();
  M().dllDirectory.clear();
  AddKernel32();
}

void AddBuiltInModule(const std::string& name, const std::vector<FakeExport>& exports) {
  std::lock_guard<std::mutex> g(M().lock);
  for (const auto& b : M().builtIn)
    if (Canonical(b.first) == Canonical(name)) return;
  // Done before the list grows, or the new module would be built twice.
  if (M().fakes.empty()) AddKernel32();
  M().builtIn.emplace_back(name, exports);
  AddFake(name, exports);
}

HMODULE LoadLibraryW(const char16_t* name) {
  std::string n = name ? ToUtf8(name) : std::string();
  return Load(n, n);
}

HMODULE LoadLibraryA(const char* name) {
  std::string n = name ? name : "";
  return Load(n, n);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  // Values below 0x10000 are ordinals and must not be read as text. A null name thus counts as
  // ordinal 0, which no export matches.
  bool by_ordinal = reinterpret_cast<uintptr_t>(name) < 0x10000;
  std::string shown = by_ordinal ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name ? name : "");
  void* r = nullptr;
  if (module && (by_ordinal || name) && !Faulted("GetProcAddress")) {
    std::unique_lock<std::mutex> g(M().lock);
    auto f = M().byHandle.find(uintptr_t(module));
    if (f != M().byHandle.end()) {
      const FakeModule& m = M().fakes[f->second];
      for (size_t i = 0; i < m.exports.size(); i++) {
        const auto& e = m.exports[i];
        if (by_ordinal ? (e.ordinal != 0 && e.ordinal == uint16_t(reinterpret_cast<uintptr_t>(name))) : (!e.name.empty() && e.name == name)) {
          // The slot's address, not the function's own. An export with a null function is found
          // too, and traps when called.
          r = m.code + i * SLOT;
          break;
        }
      }
    } else if (M().system.count(uintptr_t(module)) && !by_ordinal) {
      g.unlock();
      r = dlsym(module, name);
    }
  }
  Note("GetProcAddress", Hex(uintptr_t(module)) + "|" + shown, int64_t(uintptr_t(r)));
  return reinterpret_cast<FARPROC>(r); // cast-checked: an export's address, called as its caller declares it
}

BOOL FreeLibrary(HMODULE module) {
  BOOL ok = FALSE;
  if (!Faulted("FreeLibrary")) {
    std::lock_guard<std::mutex> g(M().lock);
    auto f = M().byHandle.find(uintptr_t(module));
    if (f != M().byHandle.end()) {
      FakeModule& m = M().fakes[f->second];
      // Only the count drops: the code stays mapped, so addresses from GetProcAddress keep
      // working. One call more than there were loads fails.
      if (m.loads > 0) {
        m.loads--;
        ok = TRUE;
      }
    } else if (auto s = M().system.find(uintptr_t(module)); s != M().system.end()) {
      ok = dlclose(module) == 0;
      if (--s->second == 0) M().system.erase(s);
    }
  }
  Note("FreeLibrary", Hex(uintptr_t(module)), ok);
  return ok;
}

HMODULE GetModuleHandleW(const char16_t* name) {
  HMODULE h = nullptr;
  if (Faulted("GetModuleHandleW")) {
  } else if (!name) {
    h = reinterpret_cast<HMODULE>(&own_module);
  } else {
    std::lock_guard<std::mutex> g(M().lock);
    auto it = FindFake(ToUtf8(name));
    // Finds only fakes with a load outstanding, not dlopen libraries, and adds no load itself.
    if (it != M().fakes.end() && it->second.loads > 0) h = reinterpret_cast<HMODULE>(it->second.code);
  }
  Note("GetModuleHandleW", name ? ToUtf8(name) : std::string("null"), int64_t(uintptr_t(h)));
  return h;
}

BOOL SetDllDirectoryW(const char16_t* folder) {
  BOOL ok = FALSE;
  if (!Faulted("SetDllDirectoryW")) {
    std::lock_guard<std::mutex> g(M().lock);
    M().dllDirectory = folder ? folder : u"";
    ok = TRUE;
  }
  Note("SetDllDirectoryW", folder ? ToUtf8(folder) : std::string("null"), ok);
  return ok;
}

DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size) {
  DWORD n = 0;
  if ((!module || module == reinterpret_cast<HMODULE>(&own_module)) && buffer && size > 0 &&
      !Faulted("GetModuleFileNameW")) {
    std::u16string path;
    {
      std::lock_guard<std::mutex> g(M().lock);
      path = M().modulePath;
    }
    if (path.empty()) path = Platform::ExePath();
    // A path of 5 units with size 5 gives 4 units, a zero and the result 5; with size 6 it fits
    // and also gives 5. A result equal to `size` therefore means the path was cut.
    if (path.size() >= size) { // cut, as the system does
      std::copy(path.begin(), path.begin() + (size - 1), buffer);
      buffer[size - 1] = 0;
      n = size;
    } else {
      std::copy(path.begin(), path.end(), buffer);
      buffer[path.size()] = 0;
      n = DWORD(path.size());
    }
  }
  Note("GetModuleFileNameW", Hex(uintptr_t(module)) + "|" + std::to_string(size), n);
  return n;
}

BOOL CallDllEntry(void* base, uint32_t rva, DWORD reason, void*) {
  Harness::DllEntryHook hook;
  {
    std::lock_guard<std::mutex> g(M().lock);
    // Copied so that the hook runs without the lock and may call the functions here.
    hook = M().entry;
  }
  BOOL ok = hook && !Faulted("CallDllEntry") && hook(base, rva, reason);
  Note("CallDllEntry", Hex(uintptr_t(base)) + "|" + Hex(rva) + "|" + std::to_string(reason), ok);
  return ok;
}

namespace Harness {
void AddFakeModule(const std::string& name, const std::vector<FakeExport>& exports) {
  std::lock_guard<std::mutex> g(M().lock);
  // Kernel32 has to go in first: it is added only while there are no fakes, so this module would
  // otherwise keep it out until a reset.
  if (M().fakes.empty()) AddKernel32();
  AddFake(name, exports);
}

// Takes the module away however many loads are outstanding. Unlike loading, it does not fall back
// to the file name of a path.
bool RemoveFakeModule(const std::string& name) {
  std::lock_guard<std::mutex> g(M().lock);
  auto it = M().fakes.find(Canonical(name));
  if (it == M().fakes.end()) return false;
  RemoveFake(it);
  return true;
}

bool RemoveFakeExport(const std::string& module, const std::string& name) {
  std::lock_guard<std::mutex> g(M().lock);
  auto it = M().fakes.find(Canonical(module));
  if (it == M().fakes.end()) return false;
  // The others keep their places: addresses already handed out stay valid.
  for (FakeExport& e : it->second.exports)
    if (!e.name.empty() && e.name == name) {
      // GetProcAddress skips an empty name and ordinal 0, so the export can no longer be found,
      // while its slot still jumps to the function.
      e.name.clear();
      e.ordinal = 0;
      return true;
    }
  return false;
}

std::u16string DllDirectory() {
  std::lock_guard<std::mutex> g(M().lock);
  return M().dllDirectory;
}

// Gives the same address as GetProcAddress, but needs no load and logs nothing. `match` runs under
// the lock, so it must not call back into the functions here.
static uintptr_t ExportAddress(const std::string& module, const std::function<bool(const FakeExport&)>& match) {
  std::lock_guard<std::mutex> g(M().lock);
  auto it = M().fakes.find(Canonical(module));
  if (it == M().fakes.end()) return 0;
  for (size_t i = 0; i < it->second.exports.size(); i++)
    if (match(it->second.exports[i])) return uintptr_t(it->second.code + i * SLOT);
  return 0;
}
uintptr_t FakeExportAddress(const std::string& module, const std::string& name) {
  return ExportAddress(module, [&](const FakeExport& e) { return !e.name.empty() && e.name == name; });
}
uintptr_t FakeExportAddress(const std::string& module, uint16_t ordinal) {
  return ExportAddress(module, [&](const FakeExport& e) { return e.ordinal == ordinal; });
}

// When off, a name that matches no fake fails to load; libraries already open stay usable.
void SetSystemModules(bool on) {
  std::lock_guard<std::mutex> g(M().lock);
  M().systemOn = on;
}

int LoadedCount(const std::string& module) {
  std::lock_guard<std::mutex> g(M().lock);
  auto it = M().fakes.find(Canonical(module));
  return it == M().fakes.end() ? 0 : it->second.loads;
}

void SetDllEntryHook(DllEntryHook hook) {
  std::lock_guard<std::mutex> g(M().lock);
  M().entry = std::move(hook);
}

// An empty path makes GetModuleFileNameW use ExePath again.
void SetModulePath(const std::u16string& path) {
  std::lock_guard<std::mutex> g(M().lock);
  M().modulePath = path;
}
} // namespace Harness
} // namespace Platform::Win32
