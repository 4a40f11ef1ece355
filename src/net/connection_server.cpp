#include "net/connection_server.h"

#include "net/fast_connection.h"

namespace MV {
namespace {
Int CompareKeys(const _Map&, CPtr a, CPtr b) { return Compare(*static_cast<const SockAddr*>(a), *static_cast<const SockAddr*>(b)); }
void CopyKey(const _Map&, Ptr dest, CPtr src) { *static_cast<SockAddr*>(dest) = *static_cast<const SockAddr*>(src); }
} // namespace

void ConnectionServer::Client::create(ConnectionServer&) {}

Bool ConnectionServer::Client::update() { return live(); }

Bool ConnectionServer::Client::live() const {
  switch (connection.state()) {
    case CONNECT_HANDSHAKE: return connection.life() <= HANDSHAKE_TIME;
    case CONNECT_CONNECTED: {
      UInt limit = _server ? _server->idleLimit() : 0;
      return !limit || connection.idle() <= limit;
    }
    default: return false;
  }
}

ConnectionServer::ConnectionServer() { _setClientClass(ClientLayout<Client>()); }

ConnectionServer::~ConnectionServer() {
  del();
  delete _clients;
}

void ConnectionServer::_setClientClass(const Layout& l) {
  if (_clients) {
    _clients->del();
    delete _clients;
  }
  _clients = new _Map(64, null, CompareKeys, null, CopyKey, l.size, l.align, l.keyOffset, l.dataOffset, l.create,
                      l.destroy);
  _asClient = l.asClient;
}

void ConnectionServer::del() {
  _socket.del();
  _clients->del();
}

Bool ConnectionServer::create(Int port) {
  del();
  if (!_socket.createTcp() || !_socket.block(false) || !BindServerPort(_socket, port) || !_socket.listen()) {
    del();
    return false;
  }
  return true;
}

// The listener, and the sockets of the clients served on this thread: for
// reading, and for writing while bytes wait in their queues. The clients'
// own threads watch theirs. A client whose socket had nothing to read is
// told so for its update, which then asks the socket no more.
void ConnectionServer::_waitForWork(Int ms) {
  if (ms <= 0 || !_socket.is()) return;
  _wait.clear();
  _waited.clear();
  _wait.add(_socket, true, false);
  _clients->lock();
  for (Int i = 0; i < _clients->elms(); i++) {
    Client& c = *_asClient(_clients->lockedData(i));
    if (c.ownThread() || !c.connection.socket().is()) continue;
    if (c.connection.pending()) { // a message may be complete already
      _clients->unlock();
      return;
    }
    _wait.add(c.connection.socket(), true, c.connection.queued() > 0);
    _waited.New() = &c;
  }
  _clients->unlock();
  // Sockets are closed, and clients removed, only on this thread: none goes
  // while waited on.
  if (_wait.wait(ms) < 0) return;
  for (Int i = 0; i < _waited.elms(); i++) _waited[i]->connection.nothingToRead(!_wait.ready(i + 1));
}

void ConnectionServer::update(Int ms) {
  _waitForWork(ms);
  while (_socket.wait(0)) {
    Connection accepted;
    // A failed accept (out of descriptors, the peer already gone) may leave
    // the socket readable: the next update tries again.
    if (!accepted.serverAcceptClient(_socket)) break;
    _clients->lock(); // a reconnecting peer's client may be in use by its own thread
    Client& client = *_asClient(_clients->operator()(&accepted.address()));
    client.release();
    client.connection.swap(accepted);
    client.connection.queueLimit(client.ownThread() ? 0 : _queueLimit);
    client._server = this;
    client.create(*this);
    _clients->unlock();
  } // `accepted` now holds the client's former connection, if any, and closes it

  _clients->lock();
  for (Int i = _clients->elms() - 1; i >= 0; i--) {
    Client& c = *_asClient(_clients->lockedData(i));
    if (c.ownThread()) {
      if (!c.update()) _clients->remove(i);
      continue;
    }
    if (c.connection.queued()) c.connection.send(); // what the socket takes now
    Bool keep = c.update();
    c.connection.nothingToRead(false);
    if (!keep) _clients->remove(i);
  }
  _clients->unlock();
}

SockAddr ConnectionServer::addressLocal() const {
  SockAddr a;
  a.setLocal(port());
  return a;
}

SockAddr ConnectionServer::addressGlobal() const {
  SockAddr a;
  a.setGlobal(port());
  return a;
}
} // namespace MV
