/*
 * Process, token and snapshot calls that answer from one shared state behind P(), guarded by a
 * single mutex. When a process table is set they read and change that table, otherwise they go to
 * /proc, kill and pidfd. Opening calls store a HandleRec in a map and hand out its key; later
 * calls look the key up by kind and check the access bits kept with it. Calls ask Faulted whether
 * to fail on purpose and write their outcome with Note. Waits on fake processes sleep on the
 * condition variable, so code that ends a process or drops the table has to notify it.
 */
#include "platform/win32/processes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <limits.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/process.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
// Never put in the handle map, so Rec finds nothing for it: calls that accept it compare with it
// directly, and CloseHandle refuses it.
const HANDLE CURRENT_PROCESS = reinterpret_cast<HANDLE>(intptr_t(-1));
// The one module EnumProcessModules reports, and the only value GetModuleFileNameExW accepts; it
// is compared here, never dereferenced.
const HMODULE MAIN_MODULE = reinterpret_cast<HMODULE>(uintptr_t(0x400000));

enum HandleKind { PROCESS, TOKEN, SNAPSHOT };
// The kind decides which fields count: a process uses pid, access and pidfd, a token access, a
// snapshot entries and cursor. There is no destructor, so whoever erases a record must close its
// pidfd first, as CloseHandle and ResetProcesses do.
struct HandleRec {
  HandleKind kind = PROCESS;
  DWORD pid = 0, access = 0;
  // Set only for a real process opened with SYNCHRONIZE, else -1.
  int   pidfd = -1;
  std::vector<std::pair<DWORD, std::u16string>> entries; // snapshot: id and executable file name
  size_t cursor = 0;
};

struct Procs {
  std::mutex                          lock;
  std::condition_variable             ended;
  // Unset means the real system. An empty table is still table mode, with no processes at all.
  std::optional<std::vector<Harness::FakeProcess>> table;
  std::map<uintptr_t, HandleRec>      handles;
  // Not put back by ResetProcesses, so a handle kept from before a reset cannot match a newer
  // record.
  uintptr_t                           next = 1;
  bool                                answerable = true;
  std::optional<bool>                 elevated; // unset: the real user's
  DWORD                               priority = NORMAL_PRIORITY_CLASS;
};
Procs& P() {
  static Procs p;
  return p;
}

// The pointer leads into the table's vector and is good only while the lock is held and the table
// stays. With duplicate ids the first entry wins.
Harness::FakeProcess* Fake(DWORD pid) { // lock held, table mode
  for (auto& f : *P().table)
    if (f.pid == pid) return &f;
  return nullptr;
}

std::u16string RealExe(DWORD pid) {
  char link[64], buf[PATH_MAX];
  std::snprintf(link, sizeof(link), "/proc/%u/exe", pid);
  // readlink adds no terminator, so the length comes from n. A link that cannot be read, as for
  // another user's process, gives an empty string, which callers take as "unknown".
  ssize_t n = readlink(link, buf, sizeof(buf) - 1);
  return n > 0 ? ToUtf16(std::string_view(buf, size_t(n))) : std::u16string();
}

bool RealExists(DWORD pid) {
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/%u", pid);
  return access(path, F_OK) == 0;
}

std::vector<DWORD> RealIds() {
  std::vector<DWORD> ids;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      char* end;
      unsigned long v = std::strtoul(e->d_name, &end, 10);
      // Keeps names that are a number from start to end: "1234" passes, while "self" stops at its
      // first letter and 0 is dropped.
      if (*e->d_name && !*end && v > 0 && v <= 0xFFFFFFFFul) ids.push_back(DWORD(v));
    }
    closedir(d);
  }
  // readdir promises no order; sorting gives callers ascending ids.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Accepts both separators, since table paths may be in Windows form and /proc gives slashes:
// "C:\a\b.exe" and "/a/b.exe" both give "b.exe".
std::u16string FileName(const std::u16string& path) {
  size_t s = path.find_last_of(u"/\\");
  return s == std::u16string::npos ? path : path.substr(s + 1);
}

// A handle of another kind counts as unknown, so a token passed where a process is expected fails
// like a closed handle.
HandleRec* Rec(HANDLE h, HandleKind kind) { // lock held
  auto it = P().handles.find(uintptr_t(h));
  return it != P().handles.end() && it->second.kind == kind ? &it->second : nullptr;
}

HANDLE NewHandle(HandleRec r) { // lock held
  // The first handle is 0x800010 and the next 0x800020.
  uintptr_t h = 0x800000 + (P().next++) * 16;
  P().handles[h] = std::move(r);
  return reinterpret_cast<HANDLE>(h);
}

// The executable of a process opened for querying, "" when unknown.
bool ExeOf(HANDLE process, std::u16string& exe, bool module_list) {
  std::lock_guard<std::mutex> g(P().lock);
  HandleRec* r = Rec(process, PROCESS);
  // Either of the two access bits is enough.
  if (!r || !(r->access & (PROCESS_QUERY_INFORMATION | PROCESS_VM_READ))) return false;
  if (P().table) {
    Harness::FakeProcess* f = Fake(r->pid);
    // Module calls pass module_list as true and honour modulesReadable; QueryFullProcessImageNameW
    // passes false and still gets the path of such a process.
    if (!f || (module_list && !f->modulesReadable)) return false;
    exe = f->exe;
  } else {
    exe = RealExe(r->pid);
  }
  return !exe.empty();
}
} // namespace

void Detail::ResetProcesses() {
  std::lock_guard<std::mutex> g(P().lock);
  for (auto& [h, r] : P().handles)
    if (r.pidfd >= 0) close(r.pidfd);
  P().handles.clear();
  P().table.reset();
  P().answerable = true;
  P().elevated.reset();
  P().priority = NORMAL_PRIORITY_CLASS;
  // Wakes waiters on fake processes; with the table gone their condition holds and they return
  // WAIT_OBJECT_0.
  P().ended.notify_all();
}

HANDLE GetCurrentProcess() { return CURRENT_PROCESS; }
DWORD GetCurrentProcessId() { return Platform::ProcessId(); }

BOOL EnumProcesses(DWORD* ids, DWORD bytes, DWORD* returned) {
  BOOL ok = ids && returned && !Faulted("EnumProcesses");
  size_t n = 0;
  if (ok) {
    std::vector<DWORD> all;
    bool table;
    {
      std::lock_guard<std::mutex> g(P().lock);
      table = P().table.has_value();
      if (table)
        for (auto& f : *P().table)
          if (f.alive) all.push_back(f.pid);
    }
    // /proc is read after the lock is released, so a slow scan holds up no other call.
    if (!table) all = RealIds();
    // Only whole ids are copied: 10 bytes take two ids and report 8. A full buffer still succeeds,
    // so a caller that gets back as many bytes as it offered should retry with more.
    n = std::min<size_t>(all.size(), bytes / 4);
    std::copy(all.begin(), all.begin() + n, ids);
    *returned = DWORD(n * 4);
  }
  Note("EnumProcesses", std::to_string(bytes), ok ? int64_t(n) : -1);
  return ok;
}

HANDLE OpenProcess(DWORD access, BOOL, DWORD pid) {
  HANDLE h = nullptr;
  // Id 0 is refused before anything is looked up.
  if (pid && !Faulted("OpenProcess")) {
    std::lock_guard<std::mutex> g(P().lock);
    bool ok;
    int  pidfd = -1;
    if (P().table) {
      Harness::FakeProcess* f = Fake(pid);
      ok = f && f->alive;
      // Only these three rights are refused; a protected process can still be opened with
      // SYNCHRONIZE alone and waited for.
      if (ok && f->isProtected && (access & (PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE))) ok = false;
    } else {
      ok = RealExists(pid);
      if (ok && (access & (PROCESS_QUERY_INFORMATION | PROCESS_VM_READ))) ok = !RealExe(pid).empty();
      // Signal 0 sends nothing; it only checks that this user may signal the process.
      if (ok && (access & PROCESS_TERMINATE)) ok = kill(pid_t(pid), 0) == 0;
      if (ok && (access & SYNCHRONIZE)) {
        // The descriptor stays tied to this very process, so a later wait cannot land on a
        // newcomer that was given the same id.
        pidfd = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
        ok = pidfd >= 0;
      }
    }
    if (ok) {
      HandleRec r;
      r.kind = PROCESS;
      r.pid = pid;
      r.access = access;
      r.pidfd = pidfd;
      h = NewHandle(std::move(r));
    }
  }
  Note("OpenProcess", Hex(access) + "|" + std::to_string(pid), int64_t(uintptr_t(h)));
  return h;
}

BOOL CloseHandle(HANDLE handle) {
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> g(P().lock);
    auto it = P().handles.find(uintptr_t(handle));
    // Faulted is asked only for a known handle, and a fault leaves that handle open.
    if (it != P().handles.end() && !Faulted("CloseHandle")) {
      if (it->second.pidfd >= 0) close(it->second.pidfd);
      P().handles.erase(it);
      ok = TRUE;
    }
  }
  Note("CloseHandle", Hex(uintptr_t(handle)), ok);
  return ok;
}

BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed) {
  std::u16string exe;
  BOOL ok = !Faulted("EnumProcessModules") && ExeOf(process, exe, true) && needed;
  if (ok) {
    // A missing or too small array is no error: the call succeeds and *needed tells the size to
    // come back with.
    if (modules && bytes >= sizeof(HMODULE)) modules[0] = MAIN_MODULE;
    *needed = DWORD(sizeof(HMODULE));
  }
  Note("EnumProcessModules", Hex(uintptr_t(process)), ok);
  return ok;
}

DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, char16_t* buffer, DWORD size) {
  std::u16string exe;
  DWORD n = 0;
  // size > 0 must be tested before the copy, as size - 1 would wrap for 0. A 30-character path
  // with size 10 gives 9 characters, a terminator and the result 9.
  if (module == MAIN_MODULE && buffer && size > 0 && !Faulted("GetModuleFileNameExW") && ExeOf(process, exe, true)) {
    n = DWORD(std::min<size_t>(exe.size(), size - 1));
    std::copy(exe.begin(), exe.begin() + n, buffer);
    buffer[n] = 0;
  }
  Note("GetModuleFileNameExW", Hex(uintptr_t(process)) + "|" + std::to_string(size), n);
  return n;
}

BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, char16_t* buffer, DWORD* size) {
  std::u16string exe;
  // The strict comparison keeps room for the terminator: a 10-character path needs *size of at
  // least 11. On failure neither the buffer nor *size is touched.
  BOOL ok = buffer && size && !Faulted("QueryFullProcessImageNameW") && ExeOf(process, exe, false) && exe.size() < *size;
  if (ok) {
    std::copy(exe.begin(), exe.end(), buffer);
    buffer[exe.size()] = 0;
    *size = DWORD(exe.size());
  }
  Note("QueryFullProcessImageNameW", Hex(uintptr_t(process)) + "|" + Hex(flags), ok);
  return ok;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  // Stays WAIT_FAILED for an unknown handle, one of another kind or one opened without
  // SYNCHRONIZE.
  DWORD r = WAIT_FAILED;
  DWORD pid = 0;
  int   pidfd = -1;
  bool  fake = false;
  if (!Faulted("WaitForSingleObject")) {
    std::unique_lock<std::mutex> g(P().lock);
    if (HandleRec* rec = Rec(handle, PROCESS); rec && (rec->access & SYNCHRONIZE)) {
      pid = rec->pid;
      pidfd = rec->pidfd;
      fake = P().table.has_value();
      if (fake) {
        Harness::FakeProcess* f = Fake(pid);
        // Ends the process before the wait starts, so even a wait of 0 ms returns WAIT_OBJECT_0.
        if (f && f->exitsWhenWaited) f->alive = false;
        // Looks the process up again each time, because waiting releases the lock and the table
        // may be replaced or cleared meanwhile. A process that is no longer in the table counts as
        // ended.
        auto done = [&] {
          Harness::FakeProcess* p = P().table ? Fake(pid) : nullptr;
          return !p || !p->alive;
        };
        if (ms == INFINITE) {
          P().ended.wait(g, done);
          r = WAIT_OBJECT_0;
        } else {
          r = P().ended.wait_for(g, std::chrono::milliseconds(ms), done) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        }
      }
    }
  }
  // Real waits poll without the lock, so other calls go on meanwhile. A handle opened in table
  // mode has no pidfd and gives WAIT_FAILED once the table is cleared.
  if (pid && !fake && pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int n;
    // poll takes a signed int, with -1 for no limit, so 3000000000 ms is cut to INT_MAX. An
    // interrupting signal restarts the poll instead of failing the wait.
    do n = poll(&p, 1, ms == INFINITE ? -1 : int(std::min<DWORD>(ms, INT_MAX)));
    while (n < 0 && errno == EINTR);
    r = n > 0 ? WAIT_OBJECT_0 : n == 0 ? WAIT_TIMEOUT : WAIT_FAILED;
  }
  Note("WaitForSingleObject", Hex(uintptr_t(handle)) + "|" + std::to_string(pid) + "|" + std::to_string(ms), r);
  return r;
}

BOOL TerminateProcess(HANDLE process, UINT code) {
  BOOL ok = FALSE;
  DWORD pid = 0;
  if (!Faulted("TerminateProcess")) {
    std::lock_guard<std::mutex> g(P().lock);
    if (HandleRec* rec = Rec(process, PROCESS); rec && (rec->access & PROCESS_TERMINATE)) {
      pid = rec->pid;
      if (P().table) {
        // A fake process that has already ended cannot be ended again and gives FALSE. The exit
        // code is only logged.
        if (Harness::FakeProcess* f = Fake(pid); f && f->alive) {
          f->alive = false;
          P().ended.notify_all();
          ok = TRUE;
        }
      } else {
        // Success means the signal was sent; the process may take a moment longer to go, which a
        // wait can tell.
        ok = kill(pid_t(pid), SIGKILL) == 0;
      }
    }
  }
  Note("TerminateProcess", std::to_string(pid) + "|" + std::to_string(code), ok);
  return ok;
}

BOOL SetPriorityClass(HANDLE process, DWORD cls) {
  // Any class other than these five is refused and the kept one stays.
  bool valid = cls == IDLE_PRIORITY_CLASS || cls == BELOW_NORMAL_PRIORITY_CLASS || cls == NORMAL_PRIORITY_CLASS ||
               cls == ABOVE_NORMAL_PRIORITY_CLASS || cls == HIGH_PRIORITY_CLASS;
  BOOL ok = process == CURRENT_PROCESS && valid && !Faulted("SetPriorityClass");
  if (ok) {
    std::lock_guard<std::mutex> g(P().lock);
    P().priority = cls;
  }
  Note("SetPriorityClass", Hex(cls), ok);
  return ok;
}

DWORD GetPriorityClass(HANDLE process) {
  // 0 is the failure answer, given for any handle but the pseudo one.
  DWORD cls = 0;
  if (process == CURRENT_PROCESS && !Faulted("GetPriorityClass")) {
    std::lock_guard<std::mutex> g(P().lock);
    cls = P().priority;
  }
  Note("GetPriorityClass", "", cls);
  return cls;
}

// The list is taken once, here; processes that start or end later do not change what the handle
// returns. Failure gives INVALID_HANDLE_VALUE, not null.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  HANDLE h = INVALID_HANDLE_VALUE;
  if ((flags & TH32CS_SNAPPROCESS) && !Faulted("CreateToolhelp32Snapshot")) {
    HandleRec r;
    r.kind = SNAPSHOT;
    bool table;
    {
      std::lock_guard<std::mutex> g(P().lock);
      table = P().table.has_value();
      if (table)
        for (auto& f : *P().table)
          if (f.alive) r.entries.emplace_back(f.pid, FileName(f.exe));
    }
    if (!table)
      for (DWORD pid : RealIds()) {
        std::u16string exe = RealExe(pid);
        // The name file ends with a newline, which is stripped. If the process is gone by now, its
        // id stays listed with an empty name.
        if (exe.empty()) { // not ours to read: the kernel's short name
          char path[64];
          std::snprintf(path, sizeof(path), "/proc/%u/comm", pid);
          if (FILE* f = std::fopen(path, "r")) {
            char buf[64] = {};
            if (std::fgets(buf, sizeof(buf), f)) {
              std::string s(buf);
              while (!s.empty() && s.back() == '\n') s.pop_back();
              exe = ToUtf16(s);
            }
            std::fclose(f);
          }
        }
        r.entries.emplace_back(pid, FileName(exe));
      }
    std::lock_guard<std::mutex> g(P().lock);
    h = NewHandle(std::move(r));
  }
  Note("CreateToolhelp32Snapshot", Hex(flags), int64_t(uintptr_t(h)));
  return h;
}

// Shared by the first and next calls. The cursor lives in the handle's record, so two snapshots
// advance independently, and a first call rewinds its own.
static BOOL SnapshotEntry(HANDLE snapshot, PROCESSENTRY32W* e, bool first) {
  if (Faulted(first ? "Process32FirstW" : "Process32NextW")) return FALSE;
  std::lock_guard<std::mutex> g(P().lock);
  HandleRec* r = Rec(snapshot, SNAPSHOT);
  // The caller has to fill in dwSize before each call.
  if (!r || !e || e->dwSize < sizeof(PROCESSENTRY32W)) return FALSE;
  if (first) r->cursor = 0;
  if (r->cursor >= r->entries.size()) return FALSE;
  const auto& [pid, name] = r->entries[r->cursor++];
  // Saved because the next statement clears the whole entry; the caller can then reuse it for the
  // next call without setting the size again.
  DWORD size = e->dwSize;
  *e = PROCESSENTRY32W{};
  e->dwSize = size;
  e->th32ProcessID = pid;
  // Longer names are cut to leave room for the terminator.
  size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  std::copy(name.begin(), name.begin() + n, e->szExeFile);
  e->szExeFile[n] = 0;
  return TRUE;
}
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* e) { return SnapshotEntry(snapshot, e, true); }
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* e) { return SnapshotEntry(snapshot, e, false); }

BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
  // Only this process's own token can be opened; *token is left alone on failure.
  BOOL ok = process == CURRENT_PROCESS && token && !Faulted("OpenProcessToken");
  if (ok) {
    std::lock_guard<std::mutex> g(P().lock);
    HandleRec r;
    r.kind = TOKEN;
    r.access = access;
    *token = NewHandle(std::move(r));
  }
  Note("OpenProcessToken", Hex(access), ok);
  return ok;
}

BOOL GetTokenInformation(HANDLE token, int info_class, void* info, DWORD length, DWORD* returned) {
  BOOL ok = FALSE;
  if (!Faulted("GetTokenInformation")) {
    std::lock_guard<std::mutex> g(P().lock);
    HandleRec* r = Rec(token, TOKEN);
    if (r && (r->access & TOKEN_QUERY) && info_class == TokenElevation && P().answerable) {
      // Written before the buffer is checked, so a call with no buffer fails but still learns the
      // size needed.
      if (returned) *returned = sizeof(TOKEN_ELEVATION);
      if (info && length >= sizeof(TOKEN_ELEVATION)) {
        // Without a set elevation, an effective user id of 0 counts as elevated.
        bool elevated = P().elevated ? *P().elevated : geteuid() == 0;
        static_cast<TOKEN_ELEVATION*>(info)->TokenIsElevated = elevated;
        ok = TRUE;
      }
    }
  }
  Note("GetTokenInformation", std::to_string(info_class) + "|" + std::to_string(length), ok);
  return ok;
}

namespace Harness {
// Handles opened earlier stay valid and are matched to the new table by id. The windows are
// created after the lock is released.
std::vector<HWND> SetProcessTable(const std::vector<FakeProcess>& table) {
  {
    std::lock_guard<std::mutex> g(P().lock);
    P().table = table;
  }
  std::vector<HWND> windows;
  for (const FakeProcess& f : table)
    for (const FakeWindow& w : f.windows) windows.push_back(CreateForeignWindow(f.pid, w.title, w.visible, w.minimized));
  return windows;
}

void ClearProcessTable() {
  std::lock_guard<std::mutex> g(P().lock);
  P().table.reset();
  // Waiters on fake processes return as though these had ended.
  P().ended.notify_all();
}

void EndFakeProcess(DWORD pid) {
  std::lock_guard<std::mutex> g(P().lock);
  if (P().table)
    if (FakeProcess* f = Fake(pid)) f->alive = false;
  // Every waiter wakes and checks its own process; an id not in the table changes nothing.
  P().ended.notify_all();
}

bool FakeProcessAlive(DWORD pid) {
  std::lock_guard<std::mutex> g(P().lock);
  FakeProcess* f = P().table ? Fake(pid) : nullptr;
  return f && f->alive;
}

void SetElevation(bool answerable, bool elevated) {
  std::lock_guard<std::mutex> g(P().lock);
  P().answerable = answerable;
  // Kept even when answerable is false, though GetTokenInformation then fails before reading it.
  P().elevated = elevated;
}

// Counts process, token and snapshot handles together, so a test can compare it before and after
// to find unclosed ones.
size_t OpenHandles() {
  std::lock_guard<std::mutex> g(P().lock);
  return P().handles.size();
}
} // namespace Harness
} // namespace Platform::Win32
