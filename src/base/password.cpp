#include "base/password.h"

#include <cstring>

#include "platform/uuid.h"

namespace MV {
Str8 RandomPassword(Int length, Bool letters, Bool digits, Bool special) {
  char set[128];
  Int n = 0;
  auto add = [&](const char* chars) {
    Int l = Int(std::strlen(chars));
    std::memcpy(set + n, chars, size_t(l));
    n += l;
  };
  if (letters) add("abcdefghijklmnopqrstuvwxyz");
  if (digits) add("0123456789");
  if (special) add("~!@#$%^&*()_-+=[]{};:,.<>?'\"/|\\");
  if (length < 1 || !n) return Str8();

  // Bytes at or above the largest multiple of n are dropped, so that every
  // character of the set is equally likely.
  const UInt limit = 256 - 256 % UInt(n);
  Str8 password(Str8(), length);
  Byte pool[64];
  Int left = 0;
  for (Int k = 0; k < length;) {
    if (!left) {
      Platform::RandomBytes(pool, sizeof(pool));
      left = Int(sizeof(pool));
    }
    Byte b = pool[--left];
    if (b < limit) {
      password += Char8(set[b % UInt(n)]);
      k++;
    }
  }
  explicit_bzero(pool, sizeof(pool)); // no trace of the password left on the stack
  return password;
}
} // namespace MV
