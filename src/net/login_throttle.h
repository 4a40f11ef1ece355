// Failed logins counted per peer address. Five failures from one address
// within 60 s start a back-off: for its length every login from there is
// refused without a check. The first lasts 1 s, each one after it twice as
// long as the one before, up to 5 minutes; a successful login forgets the
// address. Times come from the platform clock (Time.curTimeMs), so tests
// drive them with the manual clock.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"

namespace MV {
struct LoginThrottle {
  static constexpr Int  FAILURES = 5;
  static constexpr UInt WINDOW_MS = 60000;
  static constexpr UInt FIRST_BACKOFF_MS = 1000;
  static constexpr UInt MAX_BACKOFF_MS = 300000;
  static constexpr Int  ADDRESSES = 4096; // remembered at most; the longest idle goes first

  // The address is within a back-off now.
  Bool blocked(UInt ip) const;
  void failed(UInt ip);
  void succeeded(UInt ip);
  void clear();

 private:
  struct Address {
    UInt ip;
    UInt windowStart; // of the failures counted
    Int  failures;
    UInt backoffEnd;  // meaningful while backoff is not 0
    UInt backoff;     // length of the last back-off, 0 before the first
    UInt lastFailure;
  };
  CritSect      _lock;
  Memc<Address> _addresses;

  Int _find(UInt ip) const;
};
} // namespace MV
