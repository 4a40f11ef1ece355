// The call log and fault table of the Win32 slice. Every function of the
// slice notes its call (name, arguments as text, result) while logging is on,
// and fails with a chosen result when a test armed a fault for it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/call_log.h"

namespace Platform::Win32 {
CallLog& Log();
// Logging is on after Reset; benchmarks switch it off.
void SetLogging(bool on);
bool Logging();
// The next `count` calls of `function` fail; `result` is what the failing
// call gives where the function reports a value (an error code, a count).
void FailNext(const std::string& function, int count = 1, int64_t result = 0);
// Logging on, faults and log cleared, and every part of the slice (windows,
// processes, modules, memory regions, system values, overrides) back to its
// starting state.
void Reset();

namespace Detail {
void Note(const char* function, const std::string& args, int64_t result);
bool Faulted(const char* function, int64_t* result = nullptr);
std::string Hex(uint64_t v);
// What Reset puts back, part by part.
void ResetSystem();
void ResetCrypt(); // crypt.h
void ResetWindows();
void ResetGdi();
void ResetIme();
void ResetDrops();
void ResetProcesses();
void ResetModules();
void ResetMemory();
void ResetCpu();
void ResetDevices();
void ResetInputSlice(); // win32_input.h
} // namespace Detail
} // namespace Platform::Win32
