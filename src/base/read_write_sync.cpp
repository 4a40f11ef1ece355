#include "base/read_write_sync.h"

#include <cassert>

#include "base/thread_id.h"

namespace MV {
ReadWriteSync::~ReadWriteSync() {
#ifndef NDEBUG
  assert(!_readers.elms() && "a reader still holds the lock being destroyed");
  assert(!_writeLock.owned() && "the destroying thread still writes");
  Bool free = _writeLock.tryOn();
  assert(free && "a writer still holds the lock being destroyed");
  if (free) _writeLock.off();
#endif
} // the members then go in reverse order: readers, event, writers' lock, list lock

Int ReadWriteSync::find(UInt thread_id) const {
  for (Int i = _readers.elms() - 1; i >= 0; i--)
    if (_readers[i].threadId == thread_id) return i;
  return -1;
}

void ReadWriteSync::enterRead() {
  UInt me = GetThreadId();
  {
    CritSectLock list(_listLock);
    Int i = find(me);
    if (i >= 0) {
      _readers[i].count++; // already reading: never wait, not even for a writer
      return;
    }
  }
  CritSectLock write(_writeLock); // waits while a writer holds it
  CritSectLock list(_listLock);
  Reader& r = _readers.New();
  r.threadId = me;
  r.count = 1;
}

void ReadWriteSync::leaveRead() {
  CritSectLock list(_listLock);
  Int i = find(GetThreadId());
  if (i < 0) return;
  if (--_readers[i].count <= 0) _readers.remove(i);
  _readerLeft.on();
}

void ReadWriteSync::enterWrite() {
  _writeLock.on();
  for (;;) {
    Bool readers;
    {
      CritSectLock list(_listLock);
      readers = _readers.elms() > 0;
    }
    if (!readers) return;
    _readerLeft.wait(-1);
  }
}

void ReadWriteSync::leaveWrite() { _writeLock.off(); }
} // namespace MV
