/*
 * Adds up the bytes a result asks for; the system is asked for its limit once, when the total
 * first passes the free allowance.
 */
#include "net/sql_budget.h"

#include "platform/memory_status.h"

namespace MV {
const Char SQL_TOO_LARGE[] = u"Not enough memory for the result";

Bool SQLBudget::take(U64 bytes) {
  if (bytes > ~U64(0) - _used) return false;
  _used += bytes;
  if (_used <= FREE) return true;
  if (!_limit) {
    Platform::MemoryStatus status;
    // A system that cannot tell gets a fixed gigabyte.
    if (Platform::GetMemoryStatus(status))
      _limit = (status.physAvail < status.virtualAvail ? status.physAvail : status.virtualAvail) / 2;
    else _limit = U64(1) << 30;
    // Zero would read as not asked yet.
    if (!_limit) _limit = 1;
  }
  return _used <= _limit;
}
} // namespace MV
