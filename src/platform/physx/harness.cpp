/*
 * Keeps a call log and a table of armed faults that the other physics code reaches through Detail.
 * Note passes each entry on, NoteFrame only while frame logging is on, and both end in the one
 * CallLog that Log() owns. A test arms a fault by function name with FailNth, and Faulted uses it
 * up call by call. Reset clears log and faults alike and is also registered with the platform's
 * harness.
 */
#include "platform/physx/harness.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/harness.h"
#include "platform/physx/log.h"
#include "platform/physx/nx_sdk.h"

namespace Platform::PhysX {
namespace {
std::atomic<bool> frame_logging{false};
std::atomic<bool> faults_armed{false};

struct Faults {
  struct Fault {
    int skip;  // calls that pass first
    int fail;  // then calls that fail
  };
  std::mutex                   lock;
  std::map<std::string, Fault> armed;
};
Faults& F() {
  static Faults f;
  return f;
}
} // namespace

CallLog& Log() {
  static CallLog log;
  return log;
}

namespace Detail {
std::atomic<int> LiveSDKs{0}, LiveScenes{0}, LiveActors{0};

void Note(const char* function, const std::string& args, int64_t result) {
  Log().add(function, args, result);
}

void NoteFrame(const char* function, const std::string& args, int64_t result) {
  if (frame_logging.load(std::memory_order_relaxed)) Log().add(function, args, result);
}

bool FrameLogging() { return frame_logging.load(std::memory_order_relaxed); }

bool Faulted(const char* function) {
  // Spares the lock while nothing has been armed since the last Reset.
  if (!faults_armed.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> g(F().lock);
  auto it = F().armed.find(function);
  if (it == F().armed.end()) return false;
  if (it->second.skip > 0) {
    it->second.skip--;
    return false;
  }
  // FailNth admits no count below 1, so this reaches 0 on the last failure and the entry goes.
  if (--it->second.fail == 0) F().armed.erase(it);
  return true;
}

std::string Text(NxReal v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof(buf), v);
  return std::string(buf, r.ptr);
}

std::string Text(const NxVec3& v) { return Text(v.x) + "," + Text(v.y) + "," + Text(v.z); }

std::string Hex(NxU32 v) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "0x%08X", v);
  return buf;
}

std::string Ptr(const void* p) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "%p", p);
  // The text %p gives for null differs between C libraries, so null is spelled out.
  return p ? buf : "null";
}
} // namespace Detail

namespace Harness {
void Reset() {
  {
    std::lock_guard<std::mutex> g(F().lock);
    F().armed.clear();
  }
  faults_armed = false;
  frame_logging = false;
  Log().reset(true);
  Install();
}

void SetFrameLogging(bool on) { frame_logging = on; }
void SetLogging(bool on) { Log().setOn(on); }

void FailNth(const std::string& function, int k, int count) {
  if (k < 1 || count < 1) return;
  std::lock_guard<std::mutex> g(F().lock);
  // With k = 3 and count = 2 this stores {2, 2}: two calls pass, the next two fail. Arming a name
  // again replaces what was left of it.
  F().armed[function] = {k - 1, count};
  faults_armed = true;
}

// The platform's harness resets this stand-in with the others.
[[maybe_unused]] static const bool ResetRegistered = (Platform::Harness::AddReset(&Reset), true);

int LiveSDKs() { return Detail::LiveSDKs; }
int LiveScenes() { return Detail::LiveScenes; }
int LiveActors() { return Detail::LiveActors; }
} // namespace Harness
} // namespace Platform::PhysX
