/*
 * Copies the platform's memory status into the fields of MemStats, converted to their types.
 */
#include "base/mem_stats.h"

#include "platform/memory_status.h"

namespace MV {
Bool MemStats::get() {
  Platform::MemoryStatus s;
  Bool ok = Platform::GetMemoryStatus(s);
  // Drops anything a failed query left in s.
  if (!ok) s = Platform::MemoryStatus();
  usage = Byte(s.usage);
  availPhys = Long(s.physAvail);
  totalPhys = Long(s.physTotal);
  availPage = Long(s.pageAvail);
  totalPage = Long(s.pageTotal);
  availVirt = Long(s.virtualAvail);
  totalVirt = Long(s.virtualTotal);
  return ok;
}
} // namespace MV
