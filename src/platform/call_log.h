// Call logs and fault tables shared by the stand-ins: each API family records
// what the engine asked of it, and tests can make the next calls of a function
// fail with a chosen result.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {
struct CallRecord {
  std::string function; // e.g. "ShellExecute"
  std::string args;     // the arguments as text, in call order
  int64_t     result = 0;
};

// One switch per log: while it is off, add keeps nothing (what was recorded
// stays), so that a program running for hours keeps no record of every call.
// Families on hot paths ask on() before building the argument text.
class CallLog {
 public:
  explicit CallLog(bool on = true) : on_(on) {}
  bool on() const { return on_.load(std::memory_order_relaxed); }
  void setOn(bool on) { on_.store(on, std::memory_order_relaxed); }
  void add(std::string function, std::string args, int64_t result);
  // Recorded whatever the switch says: events a test must always see.
  void addAlways(std::string function, std::string args, int64_t result);
  std::vector<CallRecord> records() const;
  std::vector<CallRecord> records(const std::string& function) const;
  size_t count(const std::string& function) const;
  // The records dropped; the switch stays as it is.
  void clear();
  // The records dropped and the switch set: what a family's Reset does.
  void reset(bool on);

 private:
  std::atomic<bool> on_;
  mutable std::mutex lock_;
  std::vector<CallRecord> records_;
};

class FaultTable {
 public:
  // Cheap while nothing is armed, so that hot calls may ask every time.
  // The next `count` calls of `function` fail with `result`.
  void failNext(const std::string& function, int count, int64_t result);
  // True (with the result to give) when this call must fail; uses up one.
  bool shouldFail(const std::string& function, int64_t& result);
  void clear();
  // Whether any fault waits: callers on hot paths ask this before naming
  // their function.
  bool armed() const { return armed_.load(std::memory_order_acquire); }

 private:
  struct Fault { int count; int64_t result; };
  std::atomic<bool> armed_{false};
  std::mutex lock_;
  std::unordered_map<std::string, Fault> faults_;
};
} // namespace Platform
