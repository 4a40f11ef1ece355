// Download: the owner's side (create, next, del, error), then the worker: the
// request with the reply's header, the body, and a chunked body's end.
#include "net/download.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/sync_event.h"
#include "net/http_reply.h"
#include "net/http_request.h"
#include "net/sock_addr.h"
#include "platform/net/sockets.h"

namespace MV {
namespace PN = Platform::Net;

namespace {
// The longest wait of the worker before it looks at a stop request again; a
// socket that is shut down ends every wait at once.
constexpr Int DOWNLOAD_WAIT_SLICE_MS = 100;
// A reply with neither a length nor chunking gets this long for one more read.
constexpr Int DOWNLOAD_NO_LENGTH_WAIT_MS = 500;
// A chunked body is read in pieces of this size.
constexpr Int DOWNLOAD_CHUNKED_READ = 16384;
} // namespace

Download& Download::create(const Str8& url, Int offset, Int size) {
  del(-1);
  begin(url, offset, size);
  if (!_thread.create(Work, 0, 0, 0, this)) {
    _socket.del();
    _state = DWNL_ERROR;
  }
  signal();
  return *this;
}

Download& Download::next(const Str8& url, Int offset, Int size) {
  closeSocket();
  clear();
  begin(url, offset, size);
  signal();
  return *this;
}

void Download::begin(const Str8& url, Int offset, Int size) {
  _url = HttpEncodeUrl(url);
  _offset = offset;
  _size = size;
  _totalSize = -1;
  _state = DWNL_CONNECT;
  std::lock_guard<std::mutex> lock(_socketLock); // against a shutdown by the owner
  _socket.createTcp(); // without a socket the connect fails, and with it the download
}

void Download::clear() {
  std::free(_data.exchange(null));
  _chunkData.del();
  _chunks = HttpChunks();
  _url.del();
  _chunked = false;
  _offset = 0;
  _done = _size = _totalSize = _status = 0;
}

Download& Download::del(Int ms) {
  _thread.stop();
  shutdownSocket();
  // The worker uses the members until it ends; with its socket shut down
  // only a name look-up can keep it longer than a moment.
  if (!_thread.wait(ms)) _thread.wait(-1);
  _thread.del();
  _socket.del();
  clear();
  _state = DWNL_NONE;
  return *this;
}

Download& Download::pause() {
  _thread.pause();
  return *this;
}
Download& Download::resume() {
  _thread.resume();
  return *this;
}
Download& Download::wait(Int ms) {
  _thread.wait(ms);
  return *this;
}

Bool Download::error() {
  _state = DWNL_ERROR;
  // Closing here could pull the number from under a call of the worker
  // (and a new socket could get it at once): the shutdown ends the worker's
  // waits, and the worker, seeing the error, closes the socket and ends.
  shutdownSocket();
  signal();
  return false;
}

void Download::signal() const {
  if (_notify) _notify->on();
}

void Download::closeSocket() {
  std::lock_guard<std::mutex> lock(_socketLock);
  _socket.del();
}

void Download::shutdownSocket() {
  std::lock_guard<std::mutex> lock(_socketLock);
  if (_socket.is()) PN::shutdown(_socket.handle(), PN::SD_BOTH);
}

Bool Download::advance(DWNL_STATE from, DWNL_STATE to) {
  Byte expected = from;
  if (!_state.compare_exchange_strong(expected, to, std::memory_order_acq_rel)) return false;
  signal();
  return true;
}

Bool Download::stopAsked() const { return _thread.wantToStop() || state() == DWNL_ERROR; }

Bool Download::fail() {
  _state = DWNL_ERROR;
  signal();
  return finish();
}

Bool Download::finish() {
  closeSocket();
  return _chain && !_thread.wantToStop() && _chain(*this, _chainUser);
}

Bool Download::Work(Thread& thread) {
  Download& d = *static_cast<Download*>(thread.user);
  switch (d.state()) {
    case DWNL_NONE: d.advance(DWNL_NONE, DWNL_CONNECT); return true;
    case DWNL_CONNECT: return d.request();
    case DWNL_DOWNLOAD: return d.body();
    default: return d.finish();
  }
}

// Runs once: connect, send the request, read and judge the reply's header,
// and take the bytes that came with it. Returning true before the end is
// only for a stop request or an error set by the owner, either of which
// ends the thread.
Bool Download::request() {
  Str8 host, path;
  HttpSplitUrl(_url, host, path);
  SockAddr to;
  if (!to.setHttp(Str(host))) return fail();
  if (stopAsked()) return true;
  // Non-blocking from the connect on, so that every wait is a poll that a
  // stop request or a shut-down socket ends. (A blocking connect would not
  // see a shutdown that came just before it.) The connect's outcome is not
  // asked for with a second connect: a failed connect fails the send.
  if (!_socket.block(false)) return fail();
  if (!_socket.connect(to)) {
    if (PN::WSAGetLastError() != EINPROGRESS) return fail();
    while (!_socket.flush(DOWNLOAD_WAIT_SLICE_MS))
      if (stopAsked()) return true;
  }

  Int  asked = _size;
  Str8 request = HttpRequest(host, path, _offset, asked);
  for (Int sent = 0; sent < request.length();) {
    Int r = _socket.send(request() + sent, request.length() - sent);
    if (r > 0) {
      sent += r;
    } else if (r < 0 && SocketWouldBlock()) {
      while (!_socket.flush(DOWNLOAD_WAIT_SLICE_MS))
        if (stopAsked()) return true;
    } else {
      return fail();
    }
  }
  if (stopAsked()) return true;

  // The reply cannot be there the moment the request went out: each read
  // of the header waits for bytes first (a read before would only say
  // "would block").
  Char8 buf[HTTP_HEADER_BUFFER];
  Int   have = 0, end = -1;
  buf[0] = 0;
  while (end < 0) {
    if (have >= HTTP_HEADER_BUFFER - 1) return fail(); // full, and the header has not ended
    while (!_socket.wait(DOWNLOAD_WAIT_SLICE_MS))
      if (stopAsked()) return true;
    Int r = _socket.receive(buf + have, HTTP_HEADER_BUFFER - 1 - have);
    if (r > 0) {
      Int from = have;
      have += r;
      buf[have] = 0;
      end = HttpHeaderEnd(buf, have, from);
    } else if (!(r < 0 && SocketWouldBlock())) {
      return fail(); // closed before the header's end
    }
  }

  HttpReply reply;
  Bool      ok = reply.parse(buf, end);
  _status = reply.status;
  if (!ok || !reply.answers(_offset, asked)) return fail();

  const Byte* early = reinterpret_cast<const Byte*>(buf) + end + 4;
  Int         early_size = have - (end + 4);
  _chunked = reply.chunked;
  if (reply.length >= 0) {
    if (overLimit(reply.length)) return fail();
    // One block for the whole body at once; a size the heap cannot give
    // fails the download instead of the program.
    Byte* data = null;
    if (reply.length && !(data = static_cast<Byte*>(std::calloc(size_t(reply.length), 1)))) return fail();
    Int k = early_size < reply.length ? early_size : reply.length;
    if (k > 0) std::memcpy(data, early, size_t(k));
    _size = reply.length;
    _totalSize = reply.totalSize();
    _done = k;
    _data.store(data, std::memory_order_release);
    return advance(DWNL_CONNECT, DWNL_DOWNLOAD) || fail();
  }
  if (_chunked) {
    _size = -1;
    _totalSize = reply.totalSize();
    Int done = 0;
    if (!_chunks.feed(early, early_size, _chunkData, done) || overLimit(done)) return fail();
    _done = done;
    return advance(DWNL_CONNECT, DWNL_DOWNLOAD) || fail();
  }
  // Neither: what came with the header and one more read within the wait.
  if (_socket.wait(DOWNLOAD_NO_LENGTH_WAIT_MS)) {
    Int r = _socket.receive(buf + have, HTTP_HEADER_BUFFER - 1 - have);
    if (r > 0) have += r;
  }
  Int n = have - (end + 4);
  if (overLimit(n)) return fail();
  Byte* data = null;
  if (n && !(data = static_cast<Byte*>(std::malloc(size_t(n))))) return fail();
  if (n) std::memcpy(data, buf + end + 4, size_t(n));
  _size = _totalSize = _done = n;
  _data.store(data, std::memory_order_release);
  if (!advance(DWNL_CONNECT, DWNL_DONE)) return fail();
  return finish();
}

// One read of the body per pass, so that pause and stop requests are seen
// between reads.
Bool Download::body() {
  Int r;
  if (_chunked) {
    if (_chunks.finished()) return finishChunked();
    Byte buf[DOWNLOAD_CHUNKED_READ];
    r = _socket.receive(buf, DOWNLOAD_CHUNKED_READ);
    if (r > 0) {
      Int done = _done;
      if (!_chunks.feed(buf, r, _chunkData, done) || overLimit(done)) return fail();
      _done = done;
      return _chunks.finished() ? finishChunked() : true;
    }
  } else {
    Int size = _size, done = _done;
    if (done >= size) {
      if (!advance(DWNL_DOWNLOAD, DWNL_DONE)) return fail();
      return finish();
    }
    r = _socket.receive(_data.load(std::memory_order_relaxed) + done, size - done);
    if (r > 0) {
      _done = done + r;
      return true;
    }
  }
  // Nothing to read: a stalled server keeps the download here (the owner
  // decides when to give up); a closed or broken connection ends it.
  if (r == 0 || !SocketWouldBlock()) return fail();
  _socket.wait(DOWNLOAD_WAIT_SLICE_MS);
  return true;
}

Bool Download::finishChunked() {
  Int   n = _chunkData.elms();
  Byte* data = null;
  if (n && !(data = static_cast<Byte*>(std::malloc(size_t(n))))) return fail();
  if (n) _chunkData.copyTo(data);
  _chunkData.del();
  _size = _totalSize = n;
  _data.store(data, std::memory_order_release);
  if (!advance(DWNL_DOWNLOAD, DWNL_DONE)) return fail();
  return finish();
}
} // namespace MV
