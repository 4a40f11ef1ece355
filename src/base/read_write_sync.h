// Many readers or one writer. Readers are re-entrant and never wait once they
// read; the writer's thread may also read while it writes. A thread that holds
// a read lock must not enter writing: it would wait for itself.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"
#include "base/sync_event.h"

namespace MV {
struct ReadWriteSync {
  ReadWriteSync() = default;
  // Waits for nobody: no thread may hold the lock then (debug builds assert it).
  ~ReadWriteSync();
  ReadWriteSync(const ReadWriteSync&) = delete;
  ReadWriteSync& operator=(const ReadWriteSync&) = delete;

  void enterRead();
  void leaveRead();
  void enterWrite();
  void leaveWrite();

 private:
  struct Reader {
    UInt threadId;
    Int  count;
  };
  CritSect     _listLock;  // guards _readers, held only for short look-ups
  CritSect     _writeLock; // held by a writer for the whole write, briefly by a new reader
  SyncEvent    _readerLeft;
  Memc<Reader> _readers;

  Int find(UInt thread_id) const; // from the last entry backwards, -1 when absent
};
} // namespace MV
