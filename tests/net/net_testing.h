// Shared by the network tests: loopback servers and peers, a raw peer that
// speaks the connection's wire form byte by byte, and waiting for events
// with a generous failure time.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/connection.h"
#include "net/socket.h"
#include "platform/net/sockets.h"

namespace MVTest {
using Bytes = std::vector<MV::Byte>;

// Calls `step` until it returns true or `seconds` of real time ran out (a
// failure bound only: nothing is asserted about speed).
bool Until(const std::function<bool()>& step, double seconds = 10);

// A TCP listener on 127.0.0.1 at a port the system chose.
void Listen(MV::Socket& listener);

// A connected client/server pair of Connections, handshakes completed.
struct ConnectionPair {
  MV::Socket     listener;
  MV::Connection client, server;
  ConnectionPair(); // asserts the handshake
};

// The wire form of one message: prefix L, kind, payload.
Bytes Message(MV::Byte kind, const Bytes& payload = {});
// A handshake message with this version and key bytes.
Bytes Handshake(MV::UInt version, const Bytes& key, const char* magic = "MVNC");

// A peer talking to a Connection through a plain socket: it reads the
// connection's handshake, may answer with its own, and then enciphers what
// it sends and deciphers what it reads at the running positions.
struct RawPeer {
  MV::Socket           socket;
  MV::ConnectionCipher cipher;
  MV::U64              sentPos = 0, receivedPos = 0;
  Bytes                theirKey; // the 32 key bytes of the connection's handshake

  // Connects to `listener`'s port and lets `server` accept; reads its handshake.
  void connect(MV::Socket& listener, MV::Connection& server);
  // Sends our handshake (a fresh key pair) and derives the keys; the
  // connection then needs a receive to reach CONNECT_CONNECTED.
  void handshake();
  // Raw bytes as they are, or enciphered at the running position.
  void sendRaw(const Bytes& b);
  void sendCiphered(const Bytes& b);
  // Exactly n bytes (deciphered when asked), within a few seconds.
  Bytes read(int n, bool decipher);
  // True when the connection closed its end (EOF) within `seconds`.
  bool closedByPeer(double seconds = 10);
  // True when nothing arrives within ms (the connection did not write or close).
  bool quiet(int ms = 50);
};

// Raises the descriptor limit to what the system allows (the tests open
// hundreds of sockets).
void RaiseDescriptorLimit();

// Receives on c until it reports a block or `seconds` ran out.
bool ReceiveBlock(MV::Connection& c, double seconds = 10);
// The block in c.data as bytes.
Bytes DataBytes(MV::Connection& c);
} // namespace MVTest
