// One environment variable set for a scope (a test pointing the user's
// folders at a temporary one); the previous value, or its absence, comes
// back at the end, also when an assertion leaves the test early.
#pragma once
#include <cstdlib>
#include <string>

namespace MVTest {
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) saved_ = v;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_.c_str(), saved_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, saved_;
  bool        had_ = false;
};
} // namespace MVTest
