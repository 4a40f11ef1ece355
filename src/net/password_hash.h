// Stored passwords. A password is kept as a salted Argon2id hash (libsodium's
// string form, which starts "$argon2id$" and carries its own salt and cost)
// of the password with its letters folded to one case, so that a login
// ignores letter case as the users file always has. A stored value of any
// other form is a plain password from an older file: it is compared folded
// and in constant time, and hashed by whoever keeps it.
#pragma once
#include "base/str.h"

namespace MV {
// The cost of new hashes, for the whole process: libsodium's interactive
// limits, or its minimum ones (for tests and benchmarks only; a hash made
// with either is checked the same way).
enum PASSWORD_COST : Byte {
  PASSWORD_COST_INTERACTIVE,
  PASSWORD_COST_MINIMUM,
};
void          PasswordHashCost(PASSWORD_COST cost);
PASSWORD_COST PasswordHashCost();

Bool PasswordIsHash(const Str& stored);
// A fresh hash with a random salt; false when it cannot be made (memory).
Bool PasswordHash(const Str& password, Str& hash);
// The password matches what is stored, hash or plain. Any number of threads
// may check at once; checks of hashes beyond PasswordChecksAtOnce() wait
// their turn, so that their memory (64 MiB each at the interactive cost)
// stays bounded.
Bool PasswordMatch(const Str& stored, const Str& password);
Int  PasswordChecksAtOnce(); // the processors the process may use, at least 2
// For tests: hash checks running now, and a function each of them calls
// while it runs (null for none).
Int  PasswordChecksRunning();
void PasswordCheckHook(void (*hook)());
// Overwrites the characters, then empties the text.
void PasswordWipe(Str& s);
} // namespace MV
