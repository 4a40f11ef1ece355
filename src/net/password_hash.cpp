/*
 * Makes and checks stored passwords. Both sides pass through Folded, which lowers the case and
 * encodes UTF-8, so a check ignores case, and changing the folding would invalidate the hashes
 * already stored. PasswordMatch picks its way by the stored text's prefix: an Argon2id string is
 * verified under a CheckTurn, which bounds how many run together, while other text is compared as
 * a plain password. Making a hash takes no turn.
 */
#include "net/password_hash.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/char.h"
#include "base/text_compare.h"
#include "platform/process.h"

namespace MV {
namespace {
const char HASH_PREFIX[] = "$argon2id$";

std::atomic<Byte> Cost{PASSWORD_COST_INTERACTIVE};

// The hash checks running, at most PasswordChecksAtOnce().
struct CheckGate {
  std::mutex              lock;
  std::condition_variable freed;
  Int                     running = 0;
  std::atomic<void (*)()> hook{null};
};
CheckGate& Gate() {
  static CheckGate g;
  return g;
}

// One turn through the gate, for as long as it lives.
struct CheckTurn {
  CheckTurn() {
    CheckGate&                   g = Gate();
    std::unique_lock<std::mutex> l(g.lock);
    // Waiting releases the mutex, and the constructor's end releases it again, so the slow hashing
    // runs with only the counter raised.
    g.freed.wait(l, [&] { return g.running < PasswordChecksAtOnce(); });
    g.running++;
  }
  ~CheckTurn() {
    CheckGate& g = Gate();
    {
      std::lock_guard<std::mutex> l(g.lock);
      // The inner block drops the mutex before the notify, so the woken thread can take it at
      // once. One freed turn admits one waiter, hence notify_one.
      g.running--;
    }
    g.freed.notify_one();
  }
  CheckTurn(const CheckTurn&) = delete;
  CheckTurn& operator=(const CheckTurn&) = delete;
};

void Init() {
  static const int ready = sodium_init(); // thread-safe, once
  (void)ready;
}

// The folded password as UTF-8, wiped when it goes.
struct Folded {
  std::vector<char> bytes;

  explicit Folded(const Str& s) {
    Int n = s.length();
    // Three bytes per unit are enough: a single unit needs at most 3, a surrogate pair 4 for its
    // two. Without regrowth no earlier buffer with password bytes is left behind unwiped.
    bytes.reserve(size_t(n) * 3);
    for (Int i = 0; i < n; i++) {
      UInt c = CaseDown(s[i]);
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
        // D83D DE00 becomes 10000 + F400 + 200 = 1F600 (hexadecimal); the extra step of i skips
        // the second half.
        c = 0x10000 + ((c - 0xD800) << 10) + (UInt(s[i + 1]) - 0xDC00);
        i++;
      } else if (c >= 0xD800 && c < 0xE000) {
        c = 0xFFFD; // half of a pair
      }
      if (c < 0x80) {
        put(c);
      } else if (c < 0x800) {
        // For example E9 becomes the bytes C3 A9.
        put(0xC0 | (c >> 6)), put(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        put(0xE0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
      } else {
        put(0xF0 | (c >> 18)), put(0x80 | ((c >> 12) & 0x3F)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
      }
    }
  }
  ~Folded() {
    if (bytes.capacity()) sodium_memzero(bytes.data(), bytes.capacity());
  }
  Folded(const Folded&) = delete;
  Folded& operator=(const Folded&) = delete;

  void put(UInt b) {
    if (bytes.size() == bytes.capacity()) return; // never reached: reserved for the longest form
    bytes.push_back(char(b));
  }
  const char*        data() const { return bytes.empty() ? "" : bytes.data(); }
  unsigned long long size() const { return bytes.size(); }
};
} // namespace

void          PasswordHashCost(PASSWORD_COST cost) { Cost = cost; }
PASSWORD_COST PasswordHashCost() { return PASSWORD_COST(Cost.load()); }

Int PasswordChecksAtOnce() {
  // Counted once, so the limit is fixed for the whole run; at least two checks may overlap even on
  // one processor.
  static const Int n = std::max(2, Int(Platform::CpusAllowed()));
  return n;
}

Int PasswordChecksRunning() {
  std::lock_guard<std::mutex> l(Gate().lock);
  return Gate().running;
}

void PasswordCheckHook(void (*hook)()) { Gate().hook = hook; }

Bool PasswordIsHash(const Str& stored) { return Starts(stored(), HASH_PREFIX, true); }

Bool PasswordHash(const Str& password, Str& hash) {
  Init();
  // Cleared before the password is read, so the two arguments must be different strings; after a
  // failure the hash is empty.
  hash.clear();
  Folded f(password);
  Bool   minimum = PasswordHashCost() == PASSWORD_COST_MINIMUM;
  char   out[crypto_pwhash_STRBYTES];
  // The resulting string carries its own salt and cost, so hashes made at one cost still verify
  // after the cost is changed.
  if (crypto_pwhash_str_alg(out, f.data(), f.size(),
                            minimum ? crypto_pwhash_argon2id_OPSLIMIT_MIN : crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                            minimum ? crypto_pwhash_argon2id_MEMLIMIT_MIN : crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    return false;
  hash = out;
  return true;
}

Bool PasswordMatch(const Str& stored, const Str& password) {
  Init();
  Folded given(password);
  if (PasswordIsHash(stored)) {
    char s[crypto_pwhash_STRBYTES];
    // Leaves room for the terminating 0, which the loop below copies as well by running up to the
    // length itself.
    if (stored.length() >= Int(sizeof(s))) return false;
    for (Int i = 0; i <= stored.length(); i++) s[i] = char(stored[i]); // the prefix is ASCII; so is the rest of a hash
    CheckTurn turn;
    // The hook runs after the turn is taken, so PasswordChecksRunning already counts this check,
    // and without the gate's mutex held, so it may call that function.
    if (void (*hook)() = Gate().hook.load()) hook();
    return crypto_pwhash_str_verify(s, given.data(), given.size()) == 0;
  }
  // Plain: the digests of both folded texts, compared in constant time, so
  // that neither the content nor the length shows in the time taken.
  Folded        kept(stored);
  unsigned char a[32], b[32];
  crypto_generichash(a, sizeof(a), reinterpret_cast<const unsigned char*>(kept.data()), kept.size(), null, 0);
  crypto_generichash(b, sizeof(b), reinterpret_cast<const unsigned char*>(given.data()), given.size(), null, 0);
  Bool same = sodium_memcmp(a, b, sizeof(a)) == 0;
  sodium_memzero(a, sizeof(a));
  sodium_memzero(b, sizeof(b));
  return same;
}

void PasswordWipe(Str& s) {
  // Must come before the clear: afterwards the length is 0 and nothing would be overwritten.
  if (s()) sodium_memzero(const_cast<Char*>(s()), size_t(s.length()) * sizeof(Char));
  s.clear();
}
} // namespace MV
