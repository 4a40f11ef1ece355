/*
 * Exercises the connection cipher alone, without sockets. Two cipher objects swap their 32 public
 * key bytes and derive session keys from them; after that, what one end enciphers at a stream
 * position the other must decipher at the same position. Enciphering with a null source exposes
 * the key stream, so that positions, directions and pairs can be compared directly. Refused peer
 * keys, ignored arguments and wiping follow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/connection_cipher.h"

namespace {
using namespace MV;
using Bytes = std::vector<Byte>;

Bytes PublicKey(const ConnectionCipher& c) {
  Bytes k(c.addKey, c.addKey + 16);
  k.insert(k.end(), c.xorKey, c.xorKey + 16);
  return k;
}

// Two ends that exchanged their public keys.
struct Pair {
  ConnectionCipher a, b;
  Pair() {
    a.randomize();
    b.randomize();
    // Both public keys are copied out before either end derives, so that neither derive() can
    // change what the other end is given.
    Bytes ka = PublicKey(a), kb = PublicKey(b);
    EXPECT_TRUE(a.derive(kb.data()));
    EXPECT_TRUE(b.derive(ka.data()));
  }
};

// With a null source the output depends on the keys and the position alone. The 0xEE fill helps to
// show it: a zero-filled buffer at the same position must give equal bytes, so old destination
// content may not enter the result.
Bytes Stream(const ConnectionCipher& c, UInt n, U64 at) {
  Bytes s(n, 0xEE);
  c.secure64(s.data(), null, n, at);
  return s;
}

TEST(ConnectionCipher, PositionsComposeLikeOneStream) {
  Pair p;
  Bytes plain(10);
  for (int i = 0; i < 10; i++) plain[size_t(i)] = Byte(i * 7 + 1);
  Bytes whole(10), parts(10);
  p.a.secure(whole.data(), plain.data(), 10, 6);
  p.a.secure(parts.data(), plain.data(), 4, 6);
  // The second piece starts at position 6 + 4 = 10, where the first one ended.
  p.a.secure(parts.data() + 4, plain.data() + 4, 6, 10);
  EXPECT_EQ(whole, parts);
  EXPECT_NE(whole, plain);

  // Across block edges and far past 2^31, with no 32-bit wrap.
  const U64 far = (U64(1) << 31) + 60;
  Bytes     big = Stream(p.a, 200, far);
  Bytes     tail = Stream(p.a, 150, far + 50);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), big.begin() + 50));
  EXPECT_NE(Stream(p.a, 64, 5), Stream(p.a, 64, (U64(1) << 32) + 5));
  // The Int form is the unsigned 32-bit position.
  Bytes viaInt(16, 0);
  // As an Int this value is negative; sign-extended to 64 bits it would name another position than
  // 2147483664.
  p.a.secure(viaInt.data(), null, 16, Int(0x80000010u));
  EXPECT_EQ(viaInt, Stream(p.a, 16, 0x80000010u));
}

TEST(ConnectionCipher, ThePeerUndoesEachDirection) {
  Pair  p;
  Bytes plain(1000);
  for (size_t i = 0; i < plain.size(); i++) plain[i] = Byte(i * 31);
  Bytes c(plain.size()), back(plain.size());
  p.a.secure64(c.data(), plain.data(), 1000, 12345);
  p.b.unsecure64(back.data(), c.data(), 1000, 12345);
  EXPECT_EQ(back, plain);
  p.b.secure64(c.data(), plain.data(), 1000, 7);
  p.a.unsecure64(back.data(), c.data(), 1000, 7);
  EXPECT_EQ(back, plain);
  // The two directions use different keys.
  EXPECT_NE(Stream(p.a, 64, 0), Stream(p.b, 64, 0));
  // In place.
  Bytes inPlace = plain;
  p.a.secure(inPlace.data(), inPlace.data(), 1000, 3);
  p.b.unsecure(inPlace.data(), inPlace.data(), 1000, 3);
  EXPECT_EQ(inPlace, plain);
}

TEST(ConnectionCipher, NoKeysAreEverRepeated) {
  Pair  first, second;
  EXPECT_NE(PublicKey(first.a), PublicKey(second.a));
  EXPECT_NE(Stream(first.a, 64, 0), Stream(second.a, 64, 0));
  EXPECT_NE(Stream(first.b, 64, 0), Stream(second.b, 64, 0));
  // The key stream does not repeat every 16 bytes as the file cipher's does.
  Bytes s = Stream(first.a, 64, 0);
  EXPECT_FALSE(std::equal(s.begin(), s.begin() + 16, s.begin() + 16));
}

TEST(ConnectionCipher, RefusesKeysThatGiveNoSecret) {
  ConnectionCipher c;
  c.randomize();
  Bytes own = PublicKey(c);
  EXPECT_FALSE(c.derive(own.data())); // our own key sent back
  EXPECT_FALSE(c.derived());
  Bytes zero(32, 0), one(32, 0);
  one[0] = 1; // points of small order give an all-zero shared secret
  // A fresh key pair for each attempt, so that a refusal comes from the peer's bytes and not from
  // what the failed derive() left behind.
  c.randomize();
  EXPECT_FALSE(c.derive(zero.data()));
  c.randomize();
  EXPECT_FALSE(c.derive(one.data()));
  EXPECT_FALSE(c.derived());
}

TEST(ConnectionCipher, IgnoresNullDestinationsAndHugeSizes) {
  Pair  p;
  Bytes buf(32, 5), orig = buf;
  p.a.secure(null, buf.data(), 32, 0);
  p.a.secure(buf.data(), buf.data(), 0, 0);
  // 2^31 bytes against a 32-byte buffer: the call must return before it touches anything.
  p.a.secure(buf.data(), buf.data(), 0x80000000u, 0);
  EXPECT_EQ(buf, orig);
  ConnectionCipher wiped;
  wiped.randomize();
  wiped.wipe();
  EXPECT_EQ(PublicKey(wiped), Bytes(32, 0));
}
} // namespace
