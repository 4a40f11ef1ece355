// SQLBudget: how much memory one result (or one value) of the SQL client may
// take. Results are copied into memory whole and values arrive with sizes
// that a server chooses, so every allocation is counted first: past a free
// allowance the system's available memory is asked once, and a result may use
// half of it. What does not fit fails with SQL_TOO_LARGE instead of ending
// the program.
#pragma once
#include "base/types.h"

namespace MV {
extern const Char SQL_TOO_LARGE[]; // "Not enough memory for the result"

struct SQLBudget {
  static constexpr U64 FREE = 16u << 20; // bytes taken without asking the system

  // Counts the bytes; false once the total passes what the budget allows.
  Bool take(U64 bytes);

 private:
  U64 _used = 0, _limit = 0; // 0: not asked yet
};
} // namespace MV
