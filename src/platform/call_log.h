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

class CallLog {
 public:
  void add(std::string function, std::string args, int64_t result);
  std::vector<CallRecord> records() const;
  std::vector<CallRecord> records(const std::string& function) const;
  size_t count(const std::string& function) const;
  void clear();

 private:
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
