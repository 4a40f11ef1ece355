// Section index: limits and constants; life cycle and handshake; sending;
// queueing; receiving (prefix, body, complete messages); swap.
#include "net/connection.h"

#include <atomic>
#include <cstring>

#include "base/memory.h"
#include "base/time.h"

namespace MV {
// --- limits and constants ---------------------------------------------------------------

namespace {
std::atomic<UInt> DataLimit{512u << 20};

const Int  SEND_PIECE = 66560; // bytes per socket write (65 KiB)
const Int  READ_PIECE = 65536; // bytes per socket read and per piece copied from a File
const Int  SEND_WAIT = 10000;  // ms a write waits for room
const Int  PEER_WAIT = 10000;  // ms a data operation gives an unfinished handshake
const UInt FILE_BLOCK = 4096;  // block size of the memory files, at least
const UInt FILE_BLOCK_MAX = 65536;
const Int  QUEUE_KEEP = 1 << 20; // a queue up to this size keeps its memory when emptied
const UInt PROTOCOL_VERSION = 1;
const Byte MAGIC[4] = {'M', 'V', 'N', 'C'};
const UInt HANDSHAKE_BODY = 1 + 4 + 4 + 32;
// What a peer may send before its handshake is through: one handshake, of
// this version or, for the version check, of another one not much larger.
const UInt HANDSHAKE_LIMIT = 256;
const Int  PREFIX_MAX = 5; // bytes of a length prefix (a 32-bit value)

enum MESSAGE_KIND : Byte {
  KIND_HANDSHAKE = 0,
  KIND_BYE = 1,
  KIND_FULL = 2,
  KIND_STREAM_START = 3,
  KIND_STREAM_CONTINUE = 4,
  KIND_STREAM_FINISHED = 5,
  KIND_STREAM_ABORT = 6,
};

// Blocks for a body of this size: few for large ones, small for small ones.
UInt BlockFor(UInt size) {
  UInt b = FILE_BLOCK;
  while (b < size && b < FILE_BLOCK_MAX) b <<= 1;
  return b;
}

// An empty memory file, whatever the caller left in it.
void EmptyMem(File& f) {
  if (f.type() == FILE_MEMB) f.reset();
  else f.writeMem(FILE_BLOCK);
}
} // namespace

UInt ConnectionDataLimit() { return DataLimit.load(std::memory_order_relaxed); }
void ConnectionDataLimit(UInt bytes) { DataLimit = bytes > 0x7FFFFFFFu ? 0x7FFFFFFFu : bytes; }

// --- life cycle and handshake ------------------------------------------------------------

Connection::Connection() {}

Connection::~Connection() { del(); }

UInt Connection::life() const { return _state == CONNECT_NONE ? 0 : Time.curTimeMs() - _handshakeStart; }
UInt Connection::idle() const { return _state == CONNECT_NONE ? 0 : Time.curTimeMs() - _lastHeard; }

I64 Connection::buffered() const { return _incoming.size() + data.size() + (_inEnd - _inPos) + queued(); }

void Connection::_reset() {
  _handshakeStart = _lastHeard = 0;
  _nothingToRead = false;
  _prefixCount = 0;
  _remaining = 0;
  _expectedDataSize = -1;
  _kind = -1;
  _streamOpen = false;
  Free(_in);
  _in = null;
  _inPos = _inEnd = 0;
  {
    std::lock_guard<std::mutex> g(_closing);
    _socket.del();
  }
  data.del();
  _incoming.del();
  _queue.del();
  _cipher.wipe();
}

void Connection::del() {
  bye();
  _reset();
}

Bool Connection::clientConnectToServer(const SockAddr& addr) {
  del();
  if (!_socket.createTcp() || !_socket.connect(addr)) {
    _socket.del();
    return false;
  }
  _address = addr;
  _startHandshake();
  return true;
}

Bool Connection::serverAcceptClient(Socket& listener) {
  del();
  if (!listener.accept(_socket, _address)) return false;
  _startHandshake();
  return true;
}

void Connection::_startHandshake() {
  _socket.block(false);
  _sent = _received = 0;
  data.writeMem(FILE_BLOCK);
  _incoming.writeMem(FILE_BLOCK);
  _queue.clear();
  _cipher.randomize();
  _queueHead(HANDSHAKE_BODY, KIND_HANDSHAKE);
  Byte* body = _queue.add(HANDSHAKE_BODY - 1);
  std::memcpy(body, MAGIC, 4);
  std::memcpy(body + 4, &PROTOCOL_VERSION, 4);
  std::memcpy(body + 8, _cipher.addKey, 16);
  std::memcpy(body + 24, _cipher.xorKey, 16);
  _state = CONNECT_HANDSHAKE;
  _handshakeStart = _lastHeard = Time.curTimeMs();
  send(); // a failure shows in the state
}

void Connection::shutdown() {
  std::lock_guard<std::mutex> g(_closing);
  _socket.shutdown();
}

Bool Connection::bye() {
  if (_state != CONNECT_CONNECTED) {
    _state = CONNECT_NONE;
    return false;
  }
  _queueHead(1, KIND_BYE);
  Bool ok = send() && _socket.flush(0);
  _state = CONNECT_NONE;
  return ok;
}

// --- sending ----------------------------------------------------------------------------

Byte* Connection::Queue::add(Int n) {
  if (size + n > capacity && sent) { // the written bytes make room first
    std::memmove(data, data + sent, size_t(size - sent));
    size -= sent;
    ciphered -= sent;
    sent = 0;
  }
  if (size + n > capacity) {
    Int c = capacity ? capacity : 256;
    while (c < size + n) c = c > 0x3FFFFFFF ? 0x7FFFFFFF : c * 2;
    Byte* d = static_cast<Byte*>(Alloc(UIntPtr(c)));
    if (size) std::memcpy(d, data, size_t(size));
    Free(data);
    data = d;
    capacity = c;
  }
  Byte* at = data + size;
  size += n;
  return at;
}

void Connection::Queue::clear() {
  if (capacity > QUEUE_KEEP) del();
  size = sent = ciphered = 0;
}

void Connection::Queue::del() {
  Free(data);
  data = null;
  size = capacity = sent = ciphered = 0;
}

// Pieces are enciphered in place, just before they are written. Without a
// queue limit a write waits for room (once per write); with one, what does
// not fit now stays queued, its piece already enciphered.
Bool Connection::send() {
  Queue& q = _queue;
  while (q.sent < q.size) {
    if (q.sent == q.ciphered) {
      Int   n = q.size - q.ciphered < SEND_PIECE ? q.size - q.ciphered : SEND_PIECE;
      Byte* piece = q.data + q.ciphered;
      if (_state == CONNECT_CONNECTED) {
        _cipher.secure64(piece, piece, UInt(n), U64(_sent));
        _sent += n;
      }
      q.ciphered += n;
    }
    Int r = _socket.send(q.data + q.sent, q.ciphered - q.sent);
    if (r < 0 && SocketWouldBlock()) {
      if (_queueLimit) return true; // written later, when the socket has room
      _socket.flush(SEND_WAIT);
      r = _socket.send(q.data + q.sent, q.ciphered - q.sent);
    }
    if (r <= 0) {
      _state = CONNECT_NONE;
      del();
      return false;
    }
    q.sent += r;
  }
  q.clear();
  return true;
}

Bool Connection::flush(Int ms) { return send() && _socket.flush(ms); }

// --- queueing ---------------------------------------------------------------------------

// The length in File's variable-length form (7 bits a byte, lowest first),
// then the kind.
void Connection::_queueHead(UInt body, Byte kind) {
  Byte head[6];
  Int  n = 0;
  do {
    Byte b = Byte(body & 0x7F);
    body >>= 7;
    head[n++] = body ? Byte(b | 0x80) : b;
  } while (body);
  head[n++] = kind;
  std::memcpy(_queue.add(n), head, size_t(n));
}

// Bytes of the caller, or zeros for null.
void Connection::_queueBytes(CPtr data, Int size) {
  Byte* at = _queue.add(size);
  if (data) std::memcpy(at, data, size_t(size));
  else std::memset(at, 0, size_t(size));
}

// A peer that leaves more than the limit unread while another message is
// queued is ended: what it holds up is then given back at once.
void Connection::_drop() {
  _state = CONNECT_NONE;
  _reset();
}

Bool Connection::_ready(Int size) {
  if (size < 0 || UInt(size) > ConnectionDataLimit()) return false;
  if (queued() > 0x7FFFFFF0 - size) return false; // the queue's size is an Int
  if (_state == CONNECT_HANDSHAKE) receive(_queueLimit ? 0 : PEER_WAIT);
  if (_state != CONNECT_CONNECTED) return false;
  if (_queueLimit && queued() && I64(queued()) + size + 6 > _queueLimit) {
    _drop();
    return false;
  }
  return true;
}

Bool Connection::dataFull(CPtr data, Int size, Bool send) {
  if (size == 0) return true;
  if (!_ready(size)) return false;
  _queueHead(UInt(size) + 1, KIND_FULL);
  _queueBytes(data, size);
  return send ? this->send() : true;
}

// The message stays whole even when f falls short (its missing bytes are
// zeros), but the call then reports false.
Bool Connection::_queueFile(File& f, Int size, Byte kind, Bool send) {
  if (size == 0) return true;
  if (f.left() < size || !_ready(size)) return false;
  _queueHead(UInt(size) + 1, kind);
  Bool ok = true;
  for (Int done = 0; done < size;) {
    Int n = size - done < READ_PIECE ? size - done : READ_PIECE;
    ok &= f.getReturnSize(_queue.add(n), n) == n; // what is missing reads as zeros
    done += n;
  }
  if (send) ok &= this->send();
  return ok;
}

Bool Connection::dataFull(File& f, Int size, Bool send) { return _queueFile(f, size, KIND_FULL, send); }

Bool Connection::dataStreamStart(Int size, Bool send) {
  if (!_ready(0)) return false;
  _queueHead(5, KIND_STREAM_START);
  std::memcpy(_queue.add(4), &size, 4);
  return send ? this->send() : true;
}

Bool Connection::dataStreamContinue(CPtr data, Int size, Bool send) {
  if (size == 0) return true;
  if (!_ready(size)) return false;
  _queueHead(UInt(size) + 1, KIND_STREAM_CONTINUE);
  _queueBytes(data, size);
  return send ? this->send() : true;
}

Bool Connection::dataStreamContinue(File& f, Int size, Bool send) {
  return _queueFile(f, size, KIND_STREAM_CONTINUE, send);
}

Bool Connection::dataStreamFinished(Bool send) {
  if (!_ready(0)) return false;
  _queueHead(1, KIND_STREAM_FINISHED);
  return send ? this->send() : true;
}

Bool Connection::dataStreamAbort(Bool send) {
  if (!_ready(0)) return false;
  _queueHead(1, KIND_STREAM_ABORT);
  return send ? this->send() : true;
}

// --- receiving --------------------------------------------------------------------------

Bool Connection::_protocolError() {
  del();
  return false;
}

// Bytes at hand in the read buffer, reading the socket when it is empty: the
// first wait of a call takes up to ms, later ones none.
Bool Connection::_fill(Int ms, Bool& waited) {
  if (_inPos < _inEnd) {
    waited = true;
    return true;
  }
  Int wait = waited ? 0 : ms;
  if (_nothingToRead) {
    if (wait <= 0) return false; // a server's wait found nothing just now
    _nothingToRead = false;
  }
  if (!_socket.wait(wait)) return false;
  waited = true;
  if (!_in) _in = static_cast<Byte*>(Alloc(READ_PIECE));
  Int r = _socket.receive(_in, READ_PIECE);
  if (r < 0 && SocketWouldBlock()) return false;
  if (r <= 0 || r > READ_PIECE) return _protocolError(); // closed, failed
  _inPos = 0;
  _inEnd = r;
  _lastHeard = Time.curTimeMs();
  return true;
}

// Received bytes are deciphered as they are taken, so bytes read together
// with the peer's handshake are deciphered once the keys exist.
void Connection::_consume(Byte* bytes, Int n) {
  if (_state == CONNECT_CONNECTED) {
    _cipher.unsecure64(bytes, bytes, UInt(n), U64(_received));
    _received += n;
  }
}

Bool Connection::_prefix(Byte b) {
  U64 total = U64(_remaining) + (U64(b & 0x7F) << (7 * _prefixCount));
  if (total > 0xFFFFFFFFull) return _protocolError();
  _remaining = UInt(total);
  if (b & 0x80) {
    if (++_prefixCount >= PREFIX_MAX) return _protocolError(); // a sixth byte would follow
    return true;
  }
  if (!_remaining) {
    _prefixCount = 0; // an empty message: the next prefix follows
    return true;
  }
  if (_remaining - 1 > ConnectionDataLimit()) return _protocolError();
  // Before the handshake is through only a handshake may come: a peer that
  // announces more is ended before anything of it is collected.
  if (_state == CONNECT_HANDSHAKE && _remaining > HANDSHAKE_LIMIT) return _protocolError();
  _prefixCount = -1;
  _kind = -1;
  return true;
}

// The kind is checked as soon as it arrives, so a message that can only end
// the connection is not collected first.
Bool Connection::_kindArrived(Byte kind) {
  UInt payload = _remaining - 1;
  switch (kind) {
    case KIND_HANDSHAKE:
      if (_state != CONNECT_HANDSHAKE) return _protocolError();
      break;
    case KIND_BYE:
    case KIND_FULL:
    case KIND_STREAM_FINISHED:
    case KIND_STREAM_ABORT: break;
    case KIND_STREAM_START:
      if (payload != 4) return _protocolError();
      break;
    case KIND_STREAM_CONTINUE:
      if (!_streamOpen || data.size() + I64(payload) > I64(_expectedDataSize)) return _protocolError();
      break;
    default: return _protocolError();
  }
  _kind = kind;
  _incoming.writeMem(BlockFor(payload)); // empty here: nothing is lost
  return true;
}

Bool Connection::receive(Int ms) {
  if (_state != CONNECT_HANDSHAKE && _state != CONNECT_CONNECTED) return false;
  Bool waited = false;
  while (_prefixCount >= 0) {
    if (!_fill(ms, waited)) return false;
    Byte* b = _in + _inPos++;
    _consume(b, 1);
    if (!_prefix(*b)) return false;
  }
  while (_remaining) {
    if (!_fill(ms, waited)) return false;
    Int   n = _inEnd - _inPos;
    if (UInt(n) > _remaining) n = Int(_remaining);
    Byte* p = _in + _inPos;
    _inPos += n;
    _consume(p, n);
    if (_kind < 0) {
      if (!_kindArrived(*p)) return false;
      p++;
      n--;
      _remaining--;
    }
    if (n) {
      _incoming.put(p, n);
      _remaining -= UInt(n);
    }
  }
  _prefixCount = 0;
  return _complete();
}

Bool Connection::_complete() {
  Int kind = _kind;
  _kind = -1;
  _incoming.pos(0);
  switch (kind) {
    case KIND_HANDSHAKE: {
      Byte magic[4];
      if (!_incoming.get(magic, 4) || std::memcmp(magic, MAGIC, 4)) return _protocolError();
      if (_incoming.getUInt() != PROTOCOL_VERSION) {
        _state = CONNECT_VERSION_MISMATCH; // left open: the caller decides
        EmptyMem(_incoming);
        return false;
      }
      Byte key[32];
      if (_incoming.left() != 32 || !_incoming.get(key, 32) || !_cipher.derive(key)) return _protocolError();
      _state = CONNECT_CONNECTED;
      _queue.ciphered = _queue.size; // what is still queued of our handshake goes in the clear
    } break;

    case KIND_BYE: del(); return false;

    case KIND_FULL:
      // The body becomes the block as it is, without a copy.
      data.swap(_incoming);
      data.pos(0);
      _expectedDataSize = Int(data.size());
      _streamOpen = false;
      EmptyMem(_incoming);
      return _expectedDataSize != 0;

    case KIND_STREAM_START: {
      Int total = _incoming.getInt();
      if (total < 0 || UInt(total) > ConnectionDataLimit()) return _protocolError();
      EmptyMem(data);
      _expectedDataSize = total;
      _streamOpen = true;
    } break;

    case KIND_STREAM_CONTINUE: {
      Byte piece[READ_PIECE];
      data.pos(data.size());
      _incoming.copy(data, READ_PIECE, piece);
    } break;

    case KIND_STREAM_FINISHED:
      if (!_streamOpen || data.size() != _expectedDataSize) return _protocolError();
      _streamOpen = false;
      data.pos(0);
      if (data.size()) {
        EmptyMem(_incoming);
        return true;
      }
      break;

    case KIND_STREAM_ABORT:
      EmptyMem(data);
      _streamOpen = false;
      break;
  }
  EmptyMem(_incoming);
  return false;
}

// --- swap -------------------------------------------------------------------------------

namespace {
template <typename T> void SwapValues(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}
} // namespace

void Connection::swap(Connection& other) {
  data.swap(other.data);
  SwapValues(_state, other._state);
  SwapValues(_prefixCount, other._prefixCount);
  SwapValues(_received, other._received);
  SwapValues(_sent, other._sent);
  SwapValues(_expectedDataSize, other._expectedDataSize);
  SwapValues(_remaining, other._remaining);
  SwapValues(_handshakeStart, other._handshakeStart);
  SwapValues(_lastHeard, other._lastHeard);
  SwapValues(_queueLimit, other._queueLimit);
  SwapValues(_nothingToRead, other._nothingToRead);
  _incoming.swap(other._incoming);
  SwapValues(_queue, other._queue);
  _socket.swap(other._socket);
  SwapValues(_address, other._address);
  _cipher.swap(other._cipher);
  SwapValues(_kind, other._kind);
  SwapValues(_streamOpen, other._streamOpen);
  SwapValues(_in, other._in);
  SwapValues(_inPos, other._inPos);
  SwapValues(_inEnd, other._inEnd);
}
} // namespace MV
