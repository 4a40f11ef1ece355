// ConnectionServer: a TCP listener that accepts message connections and keeps
// one client object per peer address, in a keyed map with its own lock. A
// derived server names its own client class in its constructor
// (clientClass<C>()), so that the map builds C for every new peer.
//
// One peer cannot hold up the others: a client's connection never waits to
// send (what its socket does not take is queued and written by later
// updates as room comes), and a peer that leaves more than queueLimit()
// bytes unread is dropped. A peer must finish its handshake within 5 s and
// is dropped once it has been silent for idleLimit(). update(ms) waits on
// the sockets, so an idle server uses no processor time.
#pragma once
#include <atomic>

#include "base/map.h"
#include "net/connection.h"

namespace MV {
constexpr UInt _AlignUp(UInt x, UInt a) { return (x + a - 1) / a * a; }

struct ConnectionServer {
  struct Client {
    Connection connection;

    // Called once the client holds its (new) connection.
    virtual void create(ConnectionServer& server);
    // False drops the client: base rule, true while connected, or while the
    // handshake runs and began no more than 5,000 ms ago.
    virtual Bool update();
    // Destroys the connection (a bye when connected). A client running a
    // thread of its own must wait for it here: removal happens under the
    // map's lock.
    virtual ~Client() {}
    // Called, under the map's lock, just before a peer that reconnects from
    // the same address gets its new connection swapped into this client: a
    // client whose own thread uses the connection ends that thread here.
    virtual void release() {}
    // True for a client whose connection is used on a thread of its own:
    // the server then neither waits on its socket nor writes its queue, and
    // its connection keeps sends that wait for room.
    virtual Bool ownThread() const { return false; }

   protected:
    // The base rule of update(): the handshake runs and began no more than
    // 5,000 ms ago, or the connection is up and the peer was heard from
    // within the server's idle limit.
    Bool live() const;

   private:
    friend struct ConnectionServer;
    const ConnectionServer* _server = null; // set before create
  };

  static constexpr UInt HANDSHAKE_TIME = 5000;      // ms a peer has to finish its handshake
  static constexpr UInt IDLE_LIMIT = 30 * 60 * 1000; // ms of silence, by default
  static constexpr Int  QUEUE_LIMIT = 64 << 20;      // unsent bytes per peer, by default

  ConnectionServer();
  virtual ~ConnectionServer();
  ConnectionServer(const ConnectionServer&) = delete;
  ConnectionServer& operator=(const ConnectionServer&) = delete;

  // Listens on the any-address at port (-1: the first port that binds
  // counting down from 65535), non-blocking. Failure leaves the server empty.
  Bool create(Int port);
  // Waits up to ms for a peer to connect, send or take queued bytes (no
  // wait while a client has bytes read and not handled; 0 only polls), then
  // accepts waiting peers, writes what the clients' sockets take of their
  // queues, updates the clients and drops those whose update() is false.
  void update(Int ms = 0);
  void del(); // closes the listening socket and deletes every client

  // A peer silent this long after its handshake is dropped (0: never);
  // measured on the platform clock.
  void idleLimit(UInt ms) { _idleLimit = ms; }
  UInt idleLimit() const { return _idleLimit; }
  // Unsent bytes a peer may leave unread while more is queued for it; for
  // clients accepted from now on.
  void queueLimit(Int bytes) { _queueLimit = bytes < 1 ? 1 : bytes; }
  Int  queueLimit() const { return _queueLimit; }

  Int      port() const { return _socket.port(); }
  SockAddr addressLocal() const;  // the local host's address at the listening port
  SockAddr addressGlobal() const; // the machine's public address at it

  // The clients, under the lock while walked.
  Int     clients() const { return _clients->elms(); }
  void    lock() const { _clients->lock(); }
  void    unlock() const { _clients->unlock(); }
  Client& lockedClient(Int i) const { return *_asClient(_clients->lockedData(i)); }
  const SockAddr& lockedAddress(Int i) const { return *static_cast<const SockAddr*>(_clients->lockedKey(i)); }

 protected:
  // Replaces the client class; clients of the former class are deleted.
  template <typename C> void clientClass() {
    static_assert(std::is_base_of_v<Client, C>);
    _setClientClass(ClientLayout<C>());
  }

 private:
  struct Layout {
    UInt    size, align, keyOffset, dataOffset;
    ElmFunc create, destroy;
    Client* (*asClient)(Ptr data);
  };
  // A map element: UInt flags, the key, the client, each at its alignment.
  template <typename C> struct Elm {
    static constexpr UInt A = alignof(C) > alignof(SockAddr) ? alignof(C) : alignof(SockAddr);
    static constexpr UInt ALIGN = A > 4 ? A : 4;
    static constexpr UInt KEY = _AlignUp(sizeof(UInt), alignof(SockAddr));
    static constexpr UInt DATA = _AlignUp(KEY + sizeof(SockAddr), alignof(C));
    static constexpr UInt SIZE = _AlignUp(DATA + sizeof(C), ALIGN);
    static void New(Ptr elm) {
      new (static_cast<Byte*>(elm) + KEY) SockAddr();
      new (static_cast<Byte*>(elm) + DATA) C();
    }
    static void Del(Ptr elm) {
      reinterpret_cast<C*>(static_cast<Byte*>(elm) + DATA)->~C();
      reinterpret_cast<SockAddr*>(static_cast<Byte*>(elm) + KEY)->~SockAddr();
    }
    static Client* AsClient(Ptr data) { return static_cast<C*>(data); }
  };
  template <typename C> static Layout ClientLayout() {
    typedef Elm<C> E;
    return {E::SIZE, E::ALIGN, E::KEY, E::DATA, E::New, E::Del, E::AsClient};
  }

  _Map*             _clients = null;
  Socket            _socket;
  Client* (*_asClient)(Ptr data) = null;
  std::atomic<UInt> _idleLimit{IDLE_LIMIT}; // read by clients' own threads
  Int               _queueLimit = QUEUE_LIMIT;
  SocketWait        _wait;
  Memc<Client*>     _waited; // the clients of the wait's sockets after the listener

  void _setClientClass(const Layout& layout);
  void _waitForWork(Int ms);
};
} // namespace MV
