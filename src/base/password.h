// Random passwords.
#pragma once
#include "base/str.h"

namespace MV {
// `length` characters drawn from the concatenation of the lower-case letters
// (letters), the decimal digits (digits) and the 31 characters
// "~!@#$%^&*()_-+=[]{};:,.<>?'\"/|\\" (special), in this order. Every
// character comes from the system's cryptographic source, uniform over the
// set. A length below 1 or an empty set gives an empty text.
Str8 RandomPassword(Int length, Bool letters, Bool digits, Bool special);
} // namespace MV
