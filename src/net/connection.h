// Connection: length-prefixed messages over one TCP socket, opened by a
// handshake that agrees on the session keys and enciphered after it.
//
// Wire form: each message is a length L (File's variable-length UInt, at
// most 5 bytes) and L body bytes, the first of them the kind:
//   0 handshake        "MVNC", UInt version 1, the sender's 32 key bytes (L 41)
//   1 bye              (L 1)
//   2 full data        the block (L size + 1)
//   3 stream start     Int total size (L 5)
//   4 stream continue  one piece (L size + 1)
//   5 stream finished  (L 1)
//   6 stream abort     (L 1)
// L 0 is skipped. Handshakes travel in the clear; every later byte, prefixes
// included, goes through the cipher at the running position of its
// direction. See net/connection_cipher.h for what the cipher does and does
// not protect.
//
// Everything a peer sends is untrusted: a prefix longer than 5 bytes, a
// message or stream larger than ConnectionDataLimit(), a message longer than
// a handshake can be (256 bytes) before the handshake is through, an unknown
// kind, a handshake out of place, a stream piece or finish that does not fit
// the announced stream close the connection (state CONNECT_NONE).
//
// Sending waits for room by default: send() returns once the whole queue is
// written, each write waiting up to 10 s. A connection given a queue limit
// (a server's, see connection_server.h) never waits: send() writes what the
// socket takes now and keeps the rest queued for a later send(); a message
// queued while more than the limit is still unsent ends the connection.
//
// Not locked: one thread at a time uses a connection. The one exception is
// shutdown, which another thread may call to end a connection in use.
#pragma once
#include <mutex>

#include "file/file.h"
#include "net/connection_cipher.h"
#include "net/sock_addr.h"
#include "net/socket.h"

namespace MV {
enum CONNECT_STATE : Byte {
  CONNECT_NONE = 0,             // not connected
  CONNECT_VERSION_MISMATCH = 1, // the peer speaks another protocol version; still open, carries nothing
  CONNECT_HANDSHAKE = 2,        // our handshake sent, the peer's awaited
  CONNECT_CONNECTED = 3,        // the cipher is active
};

// The largest block (full message or stream total) a peer may send or we
// queue; process-wide, 512 MiB unless changed.
UInt ConnectionDataLimit();
void ConnectionDataLimit(UInt bytes);

struct Connection {
  File data; // the last complete block, at its start when receive reports it

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Both reset as del does. The client connects blocking; the server takes
  // the next peer of a listening socket. On success the handshake starts.
  Bool clientConnectToServer(const SockAddr& addr);
  Bool serverAcceptClient(Socket& listener);

  // Reads and handles at most one message: waits up to ms for the first
  // byte, then takes only what has arrived; a partial message is kept for
  // the next call. True only when a complete block is ready in data.
  Bool receive(Int ms);
  // Writes the whole queue (each write waits up to 10 s for room); with a
  // queue limit, what the socket takes now, keeping the rest queued.
  Bool send();
  // send, then true only when the socket is writable within ms.
  Bool flush(Int ms);

  // Queue one message; with `send` the queue is written at once. Size 0:
  // true and nothing queued; negative: false. In the handshake state the
  // peer gets up to 10 s first (none with a queue limit). False unless
  // connected; with a queue limit, false and the connection ended when the
  // bytes still unsent pass the limit (a message alone is always taken).
  Bool dataFull(CPtr data, Int size, Bool send = true);
  Bool dataFull(File& f, Int size, Bool send = true); // size bytes from f's position
  Bool dataStreamStart(Int size, Bool send = true);   // any size is announced
  Bool dataStreamContinue(CPtr data, Int size, Bool send = true);
  Bool dataStreamContinue(File& f, Int size, Bool send = true);
  Bool dataStreamFinished(Bool send = true);
  Bool dataStreamAbort(Bool send = true);

  // Connected only: sends a bye; the state becomes CONNECT_NONE in any case.
  Bool bye();
  // bye, then closes the socket and frees the files.
  void del();
  Bool tcpNoDelay(Bool on) { return _socket.tcpNoDelay(on); }
  // From any thread: ends the socket's traffic without closing it, so that
  // the thread using the connection returns from its wait or write at once
  // (the connection then closes itself there).
  void shutdown();

  CONNECT_STATE   state() const { return CONNECT_STATE(_state); }
  const SockAddr& address() const { return _address; }
  Int             expectedDataSize() const { return _expectedDataSize; }
  // Bytes moved since the handshake, clamped to an Int (the positions
  // themselves are 64-bit and never repeat).
  Int  received() const { return Clamp(_received); }
  Int  sent() const { return Clamp(_sent); }
  I64  received64() const { return _received; }
  I64  sent64() const { return _sent; }
  Int  queued() const { return _queue.size - _queue.sent; } // bytes not yet written
  UInt life() const; // ms since the handshake started, 0 when not connected
  UInt idle() const; // ms since the peer last sent anything, 0 when not connected
  // Bytes read from the socket and not yet handled: a receive needs no wait
  // for them.
  Bool pending() const { return _inPos < _inEnd; }
  // Bytes held for this peer: the message being received, the last block,
  // what was read and not handled, and what is queued.
  I64  buffered() const;

  // 0 (the default): sends wait for room. Else sends never wait, and the
  // unsent bytes may not pass this many while another message is queued.
  void queueLimit(Int bytes) { _queueLimit = bytes < 0 ? 0 : bytes; }
  Int  queueLimit() const { return _queueLimit; }
  // For a server that has just waited on all its sockets: nothing was there
  // to read on this one, so receives that would not wait need not ask the
  // socket again. Holds until it is called with false.
  void nothingToRead(Bool none) { _nothingToRead = none; }
  const Socket& socket() const { return _socket; }

  // Exchanges everything, the socket and the keys included.
  void swap(Connection& other);

 private:
  Byte             _state = CONNECT_NONE;
  Int              _prefixCount = 0; // prefix bytes read; -1 once complete
  I64              _received = 0, _sent = 0;
  Int              _expectedDataSize = -1;
  UInt             _remaining = 0; // body bytes still to come
  UInt             _handshakeStart = 0;
  UInt             _lastHeard = 0; // when the peer's bytes last arrived
  Int              _queueLimit = 0;
  Bool             _nothingToRead = false;
  File             _incoming;
  // Bytes queued for sending, unenciphered until their piece is about to
  // be written. Kept between messages, so that steady traffic allocates
  // nothing. The first `sent` bytes are written; those up to `ciphered` are
  // ready as they go on the wire (enciphered, or the handshake in the clear).
  struct Queue {
    Byte* data = null;
    Int   size = 0, capacity = 0, sent = 0, ciphered = 0;
    Byte* add(Int n); // n more bytes at the end (written bytes make room first)
    void  clear();    // empty; a large block is given back
    void  del();
  } _queue;
  Socket           _socket;
  SockAddr         _address;
  ConnectionCipher _cipher;
  std::mutex       _closing; // the socket is not closed while shutdown uses it

  Int   _kind = -1;         // of the message being received, -1 before its first body byte
  Bool  _streamOpen = false; // a stream start was received and not yet ended
  Byte* _in = null;         // bytes read from the socket and not yet handled
  Int   _inPos = 0, _inEnd = 0;

  static Int Clamp(I64 v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : Int(v); }

  void _reset();
  void _startHandshake();
  Bool _fill(Int ms, Bool& waited);
  Bool _prefix(Byte b);
  Bool _kindArrived(Byte kind);
  Bool _complete();
  void _queueHead(UInt body, Byte kind);
  void _queueBytes(CPtr data, Int size);
  Bool _ready(Int size);
  void _drop();
  Bool _queueFile(File& f, Int size, Byte kind, Bool send);
  void _consume(Byte* bytes, Int n);
  Bool _protocolError();
};
} // namespace MV
