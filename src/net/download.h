// Download: one resource, or a byte range of it, fetched over plain HTTP/1.1
// on a worker thread of its own and kept whole in memory. The owner starts it
// with create and polls state() (and done() and the sizes for progress) until
// it is done or failed; data() holds the body once the state is DWNL_DONE.
// An owner with a queue of resources can keep the worker for all of them: a
// chain hook takes each result on the worker and starts the next (next()),
// which saves a thread per resource.
#pragma once
#include <atomic>
#include <mutex>

#include "base/memb.h"
#include "base/str.h"
#include "base/thread.h"
#include "net/http_chunks.h"
#include "net/socket.h"

namespace MV {
struct SyncEvent;

enum DWNL_STATE : Byte {
  DWNL_NONE,     // nothing under way
  DWNL_CONNECT,  // connecting, sending the request and reading the reply's header
  DWNL_DOWNLOAD, // receiving the body
  DWNL_DONE,     // the body is complete in memory
  DWNL_ERROR,
};

struct Download {
  Download() = default;
  Download(const Str8& url, Int offset = 0, Int size = -1) { create(url, offset, size); }
  ~Download() { del(); }
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  // Deletes a previous download (waiting for it), then fetches `size` bytes
  // (-1: all the rest) from `offset` of the url ("http://" optional) from
  // port 80 of its host.
  Download& create(const Str8& url, Int offset = 0, Int size = -1);
  // Ends the download and frees everything: the socket is shut down, which
  // wakes every wait of the worker at once, and the worker is waited for (up
  // to ms, and beyond that while a name look-up holds it: until it ends, the
  // members are its own). State DWNL_NONE.
  Download& del(Int ms = -1);
  Download& pause();
  Download& resume();
  Download& wait(Int ms = -1); // up to ms for the worker to end (it ends when done or failed)
  // State DWNL_ERROR: shuts the socket down, which ends the worker's waits;
  // the worker then closes it and ends. Returns false.
  Bool error();

  DWNL_STATE state() const { return DWNL_STATE(_state.load(std::memory_order_acquire)); }
  Ptr  data() const { return _data.load(std::memory_order_acquire); } // the body, once done
  Int  offset() const { return _offset; }
  Int  done() const { return _done.load(std::memory_order_relaxed); } // body bytes so far
  // As asked (-1: all), then the reply's Content-Length (-1 without one), finally the data's size.
  Int  size() const { return _size.load(std::memory_order_relaxed); }
  // The whole resource: from Content-Range, else the size; -1 until known.
  Int  totalSize() const { return _totalSize.load(std::memory_order_relaxed); }
  // The reply's status code, 0 until its header arrived.
  Int  status() const { return _status.load(std::memory_order_relaxed); }

  // An event signalled at every change of the state, for an owner that
  // watches several downloads; kept by create and del. Null: none.
  Download& notify(const SyncEvent* event) {
    _notify = event;
    return *this;
  }

  // Runs on the worker each time a download ends, done or failed (not when
  // the owner stops it), its socket closed and its result in place: it reads
  // the result, then either starts the next resource with next() and returns
  // true, or returns false, which ends the worker. Kept by create and del;
  // set while no worker runs. Null: none.
  typedef Bool (*Chain)(Download& download, Ptr user);
  Download& chain(Chain hook, Ptr user) {
    _chain = hook;
    _chainUser = user;
    return *this;
  }
  // From the chain hook only: frees the result and fetches the url on the
  // same worker as create would.
  Download& next(const Str8& url, Int offset = 0, Int size = -1);
  // A body longer than this many bytes fails the download before it is
  // stored (negative: any length), for an owner that knows how long the
  // resource is. Kept by create and del; set while no worker runs, or from
  // the chain hook for the next resource.
  Download& limit(Int bytes) {
    _limit = bytes;
    return *this;
  }

 private:
  Str8              _url; // encoded
  Bool              _chunked = false;
  HttpChunks        _chunks; // the chunk state and the bytes remaining of the current chunk
  Int               _offset = 0;
  std::atomic<Int>  _done{0}, _size{0}, _totalSize{0}, _status{0};
  std::atomic<Byte*> _data{null}; // a heap block of the body, released by del
  Thread            _thread;
  Socket            _socket;
  Memb<Byte>        _chunkData{HTTP_CHUNK_BLOCK}; // a chunked body while it arrives
  std::atomic<Byte> _state{DWNL_NONE};
  const SyncEvent*  _notify = null;
  Chain             _chain = null;
  Ptr               _chainUser = null;
  Int               _limit = -1;
  std::mutex        _socketLock; // the worker's close against the owner's shutdown

  static Bool Work(Thread& thread);
  Bool request();
  Bool body();
  Bool stopAsked() const; // a stop request, or the owner's error()
  Bool fail(); // the worker's own failure: state DWNL_ERROR, then finish()
  // The worker's end of a download: the socket closed, then the chain hook
  // (true: the worker goes on with the next resource).
  Bool finish();
  void begin(const Str8& url, Int offset, Int size); // the state of a new download, its socket made
  void clear(); // the result and the reply's state freed
  Bool overLimit(Int bytes) const { return _limit >= 0 && bytes > _limit; }
  // The worker's step from one state to the next; false when the owner has
  // called error() meanwhile.
  Bool advance(DWNL_STATE from, DWNL_STATE to);
  void closeSocket();
  void shutdownSocket();
  void signal() const;
  Bool finishChunked();
};
} // namespace MV
