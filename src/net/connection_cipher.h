// The cipher of a message connection: a Secure whose three slots carry a key
// agreement and a stream cipher instead of the file cipher.
//
// randomize() makes a fresh X25519 key pair; the public key fills the 32
// key bytes (addKey then xorKey) that the handshake sends. derive() combines
// our secret key with the peer's public key into one ChaCha20 key per
// direction (the side with the smaller public key takes the client role of
// the exchange), so both ends agree without the key ever crossing the wire.
// secure() enciphers with the sending key, unsecure() deciphers with the
// receiving key, so the peer's unsecure undoes our secure (not our own); a
// byte's transform depends only on the key and its 64-bit position in its
// direction's stream.
//
// There is no room in the wire format for a tag or an identity: the stream
// is secret from onlookers but neither authenticated nor protected against
// changes, and a peer is whoever answers. Treat every peer as untrusted.
#pragma once
#include "base/secure.h"

namespace MV {
struct ConnectionCipher : Secure {
  ConnectionCipher();
  ~ConnectionCipher() override; // wipes every key

  // A new key pair; the session keys are forgotten until derive.
  void randomize() override;
  // The session keys from the peer's 32 public key bytes. False (and no
  // keys) for a key equal to ours or one that gives no shared secret.
  Bool derive(const Byte peer_key[32]);
  Bool derived() const { return _derived; }

  // offset is taken as an unsigned 32-bit position.
  void secure(Ptr dest, CPtr src, UInt size, Int offset) const override;
  void unsecure(Ptr dest, CPtr src, UInt size, Int offset) const override;
  // Any 64-bit position. A null src gives the key stream; dest may equal
  // src; a null dest, a size of 0 or of 2^31 and more does nothing.
  void secure64(Ptr dest, CPtr src, UInt size, U64 position) const;
  void unsecure64(Ptr dest, CPtr src, UInt size, U64 position) const;

  void wipe(); // no key pair, no session keys
  void swap(ConnectionCipher& other);

  ConnectionCipher(const ConnectionCipher&) = delete;
  ConnectionCipher& operator=(const ConnectionCipher&) = delete;

 private:
  Byte _secret[32];  // of the key pair whose public half is addKey + xorKey
  Byte _sendKey[32], _receiveKey[32];
  Bool _derived = false;
};

// Mixed into every session key; both ends of a connection must use the same.
constexpr Byte CONNECTION_KEY_CONSTANT = 0xA7;
} // namespace MV
