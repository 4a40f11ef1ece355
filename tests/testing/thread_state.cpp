/*
 * Reads thread states and ids from /proc/self/task, and polls a state until the thread sleeps or
 * is gone.
 */
#include "testing/thread_state.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace MVTest {
char ThreadState(uint32_t tid) {
  std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string   line;
  if (!std::getline(f, line)) return 0;
  // "tid (name) S ...": the name may hold spaces and parentheses itself.
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return 0;
  // In "12 (a b) S 1" the last ')' is at 7 and the letter at 9.
  return line[close + 2];
}

bool WaitUntilBlocked(uint32_t tid, int patience_ms) {
  return WaitUntil(
      [tid] {
        char s = ThreadState(tid);
        return s == 0 || s == 'S' || s == 'Z' || s == 'X'; // asleep, or gone
      },
      patience_ms);
}

std::set<uint32_t> ThreadIds() {
  std::set<uint32_t> ids;
  std::error_code    ec;
  // A folder that cannot be opened gives an empty set.
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task", ec))
    ids.insert(uint32_t(std::stoul(e.path().filename().string())));
  return ids;
}
} // namespace MVTest
