#include "net/connection_server.h"

#include "net/fast_connection.h"

namespace MV {
namespace {
const UInt HANDSHAKE_TIME = 5000; // ms a peer has to complete its handshake

Int CompareKeys(const _Map&, CPtr a, CPtr b) { return Compare(*static_cast<const SockAddr*>(a), *static_cast<const SockAddr*>(b)); }
void CopyKey(const _Map&, Ptr dest, CPtr src) { *static_cast<SockAddr*>(dest) = *static_cast<const SockAddr*>(src); }
} // namespace

void ConnectionServer::Client::create(ConnectionServer&) {}

Bool ConnectionServer::Client::update() {
  switch (connection.state()) {
    case CONNECT_HANDSHAKE: return connection.life() <= HANDSHAKE_TIME;
    case CONNECT_CONNECTED: return true;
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

void ConnectionServer::update() {
  while (_socket.wait(0)) {
    Connection accepted;
    // A failed accept (out of descriptors, the peer already gone) may leave
    // the socket readable: the next update tries again.
    if (!accepted.serverAcceptClient(_socket)) break;
    _clients->lock(); // a reconnecting peer's client may be in use by its own thread
    Client& client = *_asClient(_clients->operator()(&accepted.address()));
    client.release();
    client.connection.swap(accepted);
    client.create(*this);
    _clients->unlock();
  } // `accepted` now holds the client's former connection, if any, and closes it

  _clients->lock();
  for (Int i = _clients->elms() - 1; i >= 0; i--)
    if (!_asClient(_clients->lockedData(i))->update()) _clients->remove(i);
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
