// The running process: its executable, folder, ids, debugger and exit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {
std::u16string ExePath();                 // full path of the executable ("" when unknown)
std::u16string CurrentDir();              // without trailing separator
bool           SetCurrentDir(std::u16string_view path);
uint32_t       ProcessId();
uint32_t       ThreadId();                // the calling thread's system id (gettid)
bool           DebuggerAttached();        // TracerPid of /proc/self/status is not 0
void           DebugBreak();              // SIGTRAP, only while a debugger is attached
unsigned       CpuCores();                // processors online, at least 1
// Processors the calling thread may run on (its affinity set, which taskset
// and container CPU sets narrow), at least 1: what a thread pool is sized by.
unsigned       CpusAllowed();

// Ends the process at once: stdio is flushed, no destructor or exit handler runs.
// The engine's exit code -1 reaches the parent as 255.
[[noreturn]] void ExitProcess(int code);
} // namespace Platform
