/*
 * Keeps one record per failing address in a list searched linearly. A login is meant to ask
 * blocked first, then report its outcome through failed or succeeded; the public methods hold the
 * lock throughout, while _find relies on its caller for it.
 */
#include "net/login_throttle.h"

#include "base/time.h"

namespace MV {
namespace {
// a is later than b, on a clock that wraps.
Bool After(UInt a, UInt b) { return Int(a - b) > 0; }
} // namespace

Int LoginThrottle::_find(UInt ip) const {
  for (Int i = 0; i < _addresses.elms(); i++)
    if (_addresses[i].ip == ip) return i;
  return -1;
}

Bool LoginThrottle::blocked(UInt ip) const {
  CritSectLock lock(_lock);
  Int          i = _find(ip);
  return i >= 0 && _addresses[i].backoff && After(_addresses[i].backoffEnd, Time.curTimeMs());
}

void LoginThrottle::failed(UInt ip) {
  CritSectLock lock(_lock);
  UInt         now = Time.curTimeMs();
  Int          i = _find(ip);
  if (i < 0) {
    if (_addresses.elms() >= ADDRESSES) {
      Int oldest = 0;
      for (Int k = 1; k < _addresses.elms(); k++)
        if (After(_addresses[oldest].lastFailure, _addresses[k].lastFailure)) oldest = k;
      _addresses.remove(oldest);
    }
    i = _addresses.elms();
    Address& a = _addresses.New();
    a = Address{ip, now, 0, 0, 0, now};
  }
  Address& a = _addresses[i];
  // Unsigned subtraction keeps the age right when the clock wraps. Only the count restarts here;
  // the back-off length stays.
  if (now - a.windowStart >= WINDOW_MS) {
    a.windowStart = now;
    a.failures = 0;
  }
  a.lastFailure = now;
  if (++a.failures < FAILURES) return;
  // The count is not reset by a back-off, so within one window the fifth failure gives 1000 ms and
  // the sixth 2000; 256000 is followed by 300000.
  a.backoff = !a.backoff ? FIRST_BACKOFF_MS : a.backoff >= MAX_BACKOFF_MS / 2 ? MAX_BACKOFF_MS : a.backoff * 2;
  a.backoffEnd = now + a.backoff;
}

void LoginThrottle::succeeded(UInt ip) {
  CritSectLock lock(_lock);
  Int          i = _find(ip);
  if (i >= 0) _addresses.remove(i);
}

void LoginThrottle::clear() {
  CritSectLock lock(_lock);
  _addresses.clear();
}
} // namespace MV
