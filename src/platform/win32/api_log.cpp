/*
 * Keeps one call log and one fault table, both function-local statics, for the slice's functions.
 * A function asks Faulted whether it must fail and passes its outcome to Note; FailNext arms the
 * table, and Reset runs the parts' own resets before clearing both.
 */
#include "platform/win32/api_log.h"
#include "platform/d3d9/d3d9.h"

#include <atomic>
#include <cstdio>

namespace Platform::Win32 {
namespace {
std::atomic<int>  faults_armed{0}; // a fault was armed since the last Reset: look in the table

FaultTable& Faults() {
  static FaultTable t;
  return t;
}
} // namespace

CallLog& Log() {
  static CallLog log;
  return log;
}

void SetLogging(bool on) { Log().setOn(on); }
bool Logging() { return Log().on(); }

void FailNext(const std::string& function, int count, int64_t result) {
  Faults().failNext(function, count, result);
  // Stays 1 until Reset even when the armed calls are used up; until it is set, Faulted returns
  // without touching the table.
  faults_armed = 1;
}

void Reset() {
  using namespace Detail;
  // Windows before the devices and modules they may hold.
  ResetWindows();
  ResetGdi();
  ResetIme();
  ResetDrops();
  ResetDevices();
  ResetInputSlice();
  D3D9::Detail::Reset();
  ResetProcesses();
  ResetModules();
  ResetMemory();
  ResetCpu();
  ResetSystem();
  ResetCrypt();
  Faults().clear();
  faults_armed = 0;
  // Comes last, so that calls noted by the part resets above go too.
  Log().reset(true);
}

namespace Detail {
void Note(const char* function, const std::string& args, int64_t result) {
  Log().add(function, args, result);
}

bool Faulted(const char* function, int64_t* result) {
  if (!faults_armed.load(std::memory_order_relaxed)) return false;
  int64_t r = 0;
  if (!Faults().shouldFail(function, r)) return false;
  if (result) *result = r;
  return true;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}
} // namespace Detail
} // namespace Platform::Win32
