/*
 * Finds processes by window, name or id, and acts on them. ProcClose and ProcKill by name go
 * through ProcFind and then work by id, so they reach one process, the first match, even when
 * several run the same executable. ProcWindow and the id form of ProcClose share the callback
 * OfProcess, steered by a WindowSearch on the caller's stack. A process or snapshot handle is
 * closed by the function that opened it.
 */
#include "application/process_helpers.h"

#include "application/dll.h"
#include "base/crit_sect.h"
#include "base/global_order.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "platform/path.h"
#include "platform/win32/processes.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

// The image-name query of newer systems, found at the first need.
struct QueryFullProcessImageNameLoaderClass {
  DLL      dll;
  CritSect lock;
  // Set before the lookup is attempted, so a failed one is remembered too and not repeated for
  // each process.
  Bool     tried = false;
  PW::BOOL (*func)(PW::HANDLE, PW::DWORD, Char*, PW::DWORD*) = null;
};
MV_GLOBAL_ORDER(GlobalOrder::PROCESS_NAME_LOADER) static QueryFullProcessImageNameLoaderClass QueryFullProcessImageNameLoader;

UInt ProcGet(Ptr window) {
  PW::DWORD pid = 0;
  PW::GetWindowThreadProcessId(static_cast<PW::HWND>(window), &pid);
  return pid;
}

void ProcPriority(Int priority) {
  PW::DWORD c = priority < -1  ? PW::IDLE_PRIORITY_CLASS
                : priority == -1 ? PW::BELOW_NORMAL_PRIORITY_CLASS
                : priority == 0  ? PW::NORMAL_PRIORITY_CLASS
                : priority == 1  ? PW::ABOVE_NORMAL_PRIORITY_CLASS
                                 : PW::HIGH_PRIORITY_CLASS;
  PW::SetPriorityClass(PW::GetCurrentProcess(), c);
}

void ProcList(Memc<UInt>& list) {
  PW::DWORD ids[2048], bytes = 0;
  // A failed query counts as zero bytes and so empties the list. Otherwise bytes tells how much of
  // ids was filled: 400 bytes of 4-byte ids give 100 elements.
  if (!PW::EnumProcesses(ids, sizeof(ids), &bytes)) bytes = 0;
  list.setNum(Int(bytes / sizeof(PW::DWORD)));
  for (Int i = 0; i < list.elms(); i++) list[i] = ids[i];
}

Str ProcName(UInt id) {
  if (!id) return S;
  // Listing another process's modules needs both the query and the memory-read right.
  PW::HANDLE process = PW::OpenProcess(PW::PROCESS_QUERY_INFORMATION | PW::PROCESS_VM_READ, PW::FALSE, id);
  if (!process) return S;
  Char name[PW::MAX_PATH];
  name[0] = 0;
  PW::HMODULE module;
  PW::DWORD   needed;
  // The first module is the executable itself, so room for one handle is enough; the call demands
  // needed, but its value is not used.
  if (PW::EnumProcessModules(process, &module, sizeof(module), &needed))
    PW::GetModuleFileNameExW(process, module, name, PW::MAX_PATH);
  // Still empty when either module call failed; the same process handle then serves the image-name
  // query.
  if (!name[0]) {
    QueryFullProcessImageNameLoaderClass& l = QueryFullProcessImageNameLoader;
    {
      // Guards the one-time lookup only. Once tried is set, func is not written again, so it can
      // be called after the lock is released.
      CritSectLock guard(l.lock);
      if (!l.tried) {
        l.tried = true;
        if (l.dll.createFile(u"Kernel32.dll"))
          l.func = reinterpret_cast<decltype(l.func)>(l.dll.getFunc("QueryFullProcessImageNameW"));
      }
    }
    if (l.func) {
      // Counted in characters: the buffer's capacity going in, the length of the path coming out.
      PW::DWORD size = PW::MAX_PATH;
      if (!l.func(process, 0, name, &size)) name[0] = 0;
    }
  }
  PW::CloseHandle(process);
  return Str(name);
}

UInt ProcFind(const Str& name) {
  if (!name.is()) return 0;
  // Chosen once for the whole search. "app.exe" is compared with the snapshot's file names alone,
  // while "C:\tools\app.exe" makes the loop open each process through ProcName, which costs more
  // and gives an empty name for those that cannot be opened.
  Bool full = HasDrive(name) || Platform::IsFullSystemPath(name());
  UInt found = 0;
  PW::HANDLE snapshot = PW::CreateToolhelp32Snapshot(PW::TH32CS_SNAPPROCESS, 0);
  if (snapshot == PW::INVALID_HANDLE_VALUE) return 0;
  PW::PROCESSENTRY32W entry{};
  // The system checks this size and fails the first query if it is not set.
  entry.dwSize = sizeof(entry);
  for (PW::BOOL more = PW::Process32FirstW(snapshot, &entry); more; more = PW::Process32NextW(snapshot, &entry)) {
    Bool match = full ? EqualPath(ProcName(entry.th32ProcessID), name) : Equal(entry.szExeFile, name());
    if (match) {
      found = entry.th32ProcessID;
      break;
    }
  }
  PW::CloseHandle(snapshot);
  return found;
}

namespace {
struct WindowSearch {
  UInt                  id;
  Bool                  all; // every top-level window, not only the first shown one
  // Filled only when all is set; ProcWindow passes null here.
  Memc<PW::HWND>*       list;
  PW::HWND              first;
};

// Called by EnumWindows for each top-level window: TRUE goes on to the next one, FALSE ends the
// enumeration. With all set it runs to the end and gathers hidden windows too.
PW::BOOL OfProcess(PW::HWND hwnd, PW::LPARAM param) {
  WindowSearch& s = *reinterpret_cast<WindowSearch*>(param);
  PW::DWORD pid = 0;
  PW::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s.id) return PW::TRUE;
  if (s.all) {
    s.list->New() = hwnd;
    return PW::TRUE;
  }
  if (PW::IsWindowVisible(hwnd) || PW::IsIconic(hwnd)) {
    s.first = hwnd;
    return PW::FALSE;
  }
  return PW::TRUE;
}
} // namespace

Ptr ProcWindow(UInt id) {
  if (!id) return null;
  WindowSearch s{id, false, null, null};
  // The result is not checked, because EnumWindows also reports failure when the callback stops it
  // early; first stays null if nothing matched.
  PW::EnumWindows(OfProcess, reinterpret_cast<PW::LPARAM>(&s));
  return s.first;
}

void ProcWait(UInt id) {
  if (!id) return;
  if (PW::HANDLE process = PW::OpenProcess(PW::SYNCHRONIZE, PW::FALSE, id)) {
    // Blocks the calling thread with no time limit.
    PW::WaitForSingleObject(process, PW::INFINITE);
    PW::CloseHandle(process);
  }
}

void ProcClose(UInt id) {
  if (!id) return;
  Memc<PW::HWND> windows;
  WindowSearch   s{id, true, &windows, null};
  PW::EnumWindows(OfProcess, reinterpret_cast<PW::LPARAM>(&s));
  // Posted after the enumeration has finished, and without waiting: the process may still be
  // running when this returns, or may refuse to close.
  for (Int i = 0; i < windows.elms(); i++) PW::PostMessageW(windows[i], PW::WM_SYSCOMMAND, PW::SC_CLOSE, 0);
}

void ProcClose(const Str& name) {
  if (UInt id = ProcFind(name)) ProcClose(id);
}

Bool ProcKill(UInt id) {
  if (!id) return false;
  PW::HANDLE process = PW::OpenProcess(PW::PROCESS_TERMINATE, PW::FALSE, id);
  if (!process) return false;
  Bool ok = PW::TerminateProcess(process, 0) != 0;
  PW::CloseHandle(process);
  return ok;
}

Bool ProcKill(const Str& name) {
  UInt id = ProcFind(name);
  // An id of 0 from ProcFind means no match and gives false.
  return id && ProcKill(id);
}
} // namespace MV
