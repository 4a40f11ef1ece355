/*
 * Keeps a mutex-guarded list of calls and a map of pending failures keyed by function name.
 * Recording passes through add, which consults the switch, into addAlways; readers get copies made
 * under the lock. In the fault table the atomic armed_ mirrors whether the map holds entries, so
 * shouldFail can return without locking while it is empty.
 */
#include "platform/call_log.h"

namespace Platform {
void CallLog::add(std::string function, std::string args, int64_t result) {
  if (on()) addAlways(std::move(function), std::move(args), result);
}

void CallLog::addAlways(std::string function, std::string args, int64_t result) {
  std::lock_guard<std::mutex> g(lock_);
  records_.push_back({std::move(function), std::move(args), result});
}

std::vector<CallRecord> CallLog::records() const {
  std::lock_guard<std::mutex> g(lock_);
  return records_;
}

std::vector<CallRecord> CallLog::records(const std::string& function) const {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<CallRecord> out;
  for (const CallRecord& r : records_)
    if (r.function == function) out.push_back(r);
  return out;
}

size_t CallLog::count(const std::string& function) const {
  std::lock_guard<std::mutex> g(lock_);
  size_t n = 0;
  for (const CallRecord& r : records_) n += r.function == function;
  return n;
}

void CallLog::clear() {
  std::lock_guard<std::mutex> g(lock_);
  records_.clear();
}

void CallLog::reset(bool on) {
  clear();
  setOn(on);
}

void FaultTable::failNext(const std::string& function, int count, int64_t result) {
  std::lock_guard<std::mutex> g(lock_);
  // A count of zero or less disarms the function; a positive one replaces what was pending instead
  // of adding to it.
  if (count <= 0) faults_.erase(function);
  else faults_[function] = {count, result};
  armed_ = !faults_.empty();
}

bool FaultTable::shouldFail(const std::string& function, int64_t& result) {
  if (!armed_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> g(lock_);
  auto it = faults_.find(function);
  if (it == faults_.end()) return false;
  result = it->second.result;
  // With count 2 the first hit leaves 1, the second reaches 0 and drops the entry, and the third
  // call passes.
  if (--it->second.count <= 0) faults_.erase(it);
  armed_ = !faults_.empty();
  return true;
}

void FaultTable::clear() {
  std::lock_guard<std::mutex> g(lock_);
  faults_.clear();
  armed_ = false;
}
} // namespace Platform
