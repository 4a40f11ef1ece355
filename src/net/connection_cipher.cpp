/*
 * Agrees on session keys with a peer and turns each direction of a connection into a ChaCha20
 * stream. randomize must run before derive, which reads our public key back out of addKey and
 * xorKey and consumes _secret. The four secure and unsecure methods then all go through Xor,
 * differing only in the key and in the width of the position.
 */
#include "net/connection_cipher.h"

#include <sodium.h>

#include <cstring>
#include <utility>

namespace MV {
namespace {
static_assert(crypto_kx_PUBLICKEYBYTES == 32 && crypto_kx_SECRETKEYBYTES == 32 && crypto_kx_SESSIONKEYBYTES == 32);
static_assert(crypto_stream_chacha20_KEYBYTES == 32 && crypto_stream_chacha20_NONCEBYTES == 8);
static_assert(crypto_kdf_CONTEXTBYTES == 8);

const char KEY_CONTEXT[crypto_kdf_CONTEXTBYTES + 1] = "MVNCsess";

void Init() {
  static const int ready = sodium_init(); // thread-safe, once; the system random source
  (void)ready;
}

// Each key serves one direction of one connection, so one fixed nonce is enough.
const Byte NONCE[crypto_stream_chacha20_NONCEBYTES] = {};

// Position 100 with size 100 gives block 1 and skip 36: the first 28 bytes use the end of that
// block, the other 72 start at block 2.
void Xor(const Byte key[32], Ptr dest, CPtr src, UInt size, U64 position) {
  if (!dest || Int(size) <= 0) return;
  Byte*       d = static_cast<Byte*>(dest);
  const Byte* s = static_cast<const Byte*>(src);
  U64         block = position / 64;
  UInt        skip = UInt(position % 64);
  if (skip) { // the rest of a started 64-byte block
    Byte stream[64] = {};
    // Enciphering zeros yields the bare key stream, from which the loop takes the bytes after
    // skip.
    crypto_stream_chacha20_xor_ic(stream, stream, 64, NONCE, block, key);
    UInt n = 64 - skip < size ? 64 - skip : size;
    for (UInt i = 0; i < n; i++) d[i] = Byte((s ? s[i] : 0) ^ stream[skip + i]);
    sodium_memzero(stream, sizeof(stream));
    d += n;
    if (s) s += n;
    size -= n;
    block++;
  }
  if (!size) return;
  if (!s) {
    // Zeros enciphered in place leave the key stream itself in dest.
    std::memset(d, 0, size);
    s = d;
  }
  crypto_stream_chacha20_xor_ic(d, s, size, NONCE, block, key);
}
} // namespace

ConnectionCipher::ConnectionCipher() {
  Init();
  wipe();
}

ConnectionCipher::~ConnectionCipher() { wipe(); }

void ConnectionCipher::wipe() {
  sodium_memzero(addKey, sizeof(addKey));
  sodium_memzero(xorKey, sizeof(xorKey));
  sodium_memzero(_secret, sizeof(_secret));
  sodium_memzero(_sendKey, sizeof(_sendKey));
  sodium_memzero(_receiveKey, sizeof(_receiveKey));
  _derived = false;
}

void ConnectionCipher::randomize() {
  wipe();
  Byte pk[32];
  crypto_kx_keypair(pk, _secret);
  std::memcpy(addKey, pk, 16);
  std::memcpy(xorKey, pk + 16, 16);
}

Bool ConnectionCipher::derive(const Byte peer_key[32]) {
  // Old session keys go first, so every failing return leaves derived() false.
  sodium_memzero(_sendKey, sizeof(_sendKey));
  sodium_memzero(_receiveKey, sizeof(_receiveKey));
  _derived = false;
  Byte own[32];
  std::memcpy(own, addKey, 16);
  std::memcpy(own + 16, xorKey, 16);
  // Both ends compare the same two keys from opposite sides, so the signs differ and each takes
  // another role. If the first differing byte is 0x10 in ours and 0x20 in the peer's, we are the
  // client, and our tx equals the peer's rx.
  Int order = std::memcmp(own, peer_key, 32);
  if (order == 0) return false; // our own key sent back: no secret at all
  Byte rx[32], tx[32];
  // Fails for a peer key of small order (an all-zero shared secret).
  Int r = order < 0 ? crypto_kx_client_session_keys(rx, tx, own, _secret, peer_key)
                    : crypto_kx_server_session_keys(rx, tx, own, _secret, peer_key);
  if (r == 0) {
    crypto_kdf_derive_from_key(_sendKey, 32, CONNECTION_KEY_CONSTANT, KEY_CONTEXT, tx);
    crypto_kdf_derive_from_key(_receiveKey, 32, CONNECTION_KEY_CONSTANT, KEY_CONTEXT, rx);
    _derived = true;
  }
  sodium_memzero(rx, sizeof(rx));
  sodium_memzero(tx, sizeof(tx));
  // This also runs after a failed exchange, so another derive needs randomize first.
  sodium_memzero(_secret, sizeof(_secret)); // one exchange per key pair
  return _derived;
}

void ConnectionCipher::secure(Ptr dest, CPtr src, UInt size, Int offset) const {
  // The cast keeps a negative offset from being sign-extended to 64 bits: -1 becomes position
  // 4294967295.
  Xor(_sendKey, dest, src, size, UInt(offset));
}
void ConnectionCipher::unsecure(Ptr dest, CPtr src, UInt size, Int offset) const {
  Xor(_receiveKey, dest, src, size, UInt(offset));
}
void ConnectionCipher::secure64(Ptr dest, CPtr src, UInt size, U64 position) const {
  Xor(_sendKey, dest, src, size, position);
}
void ConnectionCipher::unsecure64(Ptr dest, CPtr src, UInt size, U64 position) const {
  Xor(_receiveKey, dest, src, size, position);
}

void ConnectionCipher::swap(ConnectionCipher& other) {
  std::swap(addKey, other.addKey);
  std::swap(xorKey, other.xorKey);
  std::swap(_secret, other._secret);
  std::swap(_sendKey, other._sendKey);
  std::swap(_receiveKey, other._receiveKey);
  std::swap(_derived, other._derived);
}
} // namespace MV
