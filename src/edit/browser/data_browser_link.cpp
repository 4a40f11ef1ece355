// The data browser's link to a data server or to another editor: the three
// connections (browse, upload, download), each one's thread with the
// handshake and its failures, and the listing and history replies (the
// replies that change files are data_browser_sync.cpp and _transfer.cpp).
//
// Index: connecting · the link thread · replies.
#include <initializer_list>
#include <utility>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "gui/gui.h"
#include "net/version_control_protocol.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;

// A handshake still under way this long after the connection started has stalled.
static constexpr UInt HANDSHAKE_LIMIT_MS = 5000;

// The link whose thread is the calling one.
static thread_local const DataBrowser::ServerLink* Running = null;

// --- connecting ---------------------------------------------------------------------------
Bool DataBrowser::ServerLink::connect(const SockAddr& addr, const Str& user, const Str& password) {
  this->user = user;
  this->password = password;
  // Without the wake the thread still sends what it is handed, after its wait.
  if (!wake.is() && wake.createUdp() &&
      !(wake.block(false) && wake.bind(SockAddr().setLocalFast(0)) && (wakePort = wake.port()) > 0))
    wake.del();
  if (!connection.clientConnectToServer(addr)) return false;
  return thread.create(DataBrowser::ServerThread, 0, 0, 0, this);
}

// --- handing requests to a link's thread --------------------------------------------------
void DataBrowser::ServerLink::send(Request request) {
  if (Running == this) return request(connection);
  {
    CritSectLock lock(browser->linkLock);
    posted.push_back(std::move(request));
  }
  // A full buffer already holds a wake.
  const Byte wake_up = 0;
  if (wake.is()) wake.send(SockAddr().setLocalFast(wakePort), &wake_up, 1);
}

Bool DataBrowser::ServerLink::sendPosted() {
  std::vector<Request> requests;
  {
    CritSectLock lock(browser->linkLock);
    requests.swap(posted);
  }
  for (Request& r : requests) r(connection);
  return !requests.empty();
}

void DataBrowser::ServerLink::wait(Int ms) {
  if (connection.pending()) return; // bytes already read need no wait
  SocketWait w;
  w.add(connection.socket(), true, false);
  w.add(wake, true, false);
  if (w.wait(ms) <= 0 || !wake.is()) return;
  SockAddr from;
  Byte     drained[16];
  while (wake.receive(from, drained, Int(sizeof drained)) > 0) {
  }
}

void DataBrowser::requestSync(const Str& server_path) {
  browseLink.send([server_path](Connection& c) { VCP::SendListRecursiveRequest(c, server_path, S); });
}

void DataBrowser::connectDataServer(const SockAddr& addr, const Str& user, const Str& password) {
  connect(addr, user, password, true);
}

void DataBrowser::connectEditor() {
  SockAddr addr;
  if (!addr.fromText(editorAddress())) {
    Gui.msgBox(u"Error", u"Invalid address");
    return;
  }
  connect(addr, S, connectPassword(), false);
}

void DataBrowser::connect(const SockAddr& addr, const Str& user, const Str& password, Bool data_server) {
  disconnect();
  // Set before the threads start, which read it once authorised; it only
  // counts while all three links are authorised.
  dataServer = data_server;
  for (ServerLink* l : {&browseLink, &uploadLink, &downloadLink})
    if (!l->connect(addr, user, password)) {
      Gui.msgBox(u"Error", u"Can't connect to specified address");
      return; // the links already connected stay until the next disconnect
    }
  if (!data_server) {
    CritSectLock lock(linkLock);
    serverPath.clear();
  }
}

void DataBrowser::disconnect() {
  for (ServerLink* l : {&browseLink, &uploadLink, &downloadLink}) {
    l->thread.del(-1);
    l->connection.del();
    l->versionSent = false;
    l->level = 0;
  }
  stopTransfers();
  CritSectLock lock(linkLock);
  for (ServerLink* l : {&browseLink, &uploadLink, &downloadLink}) l->posted.clear(); // for a connection that is gone
  listAfterUploads = false; // so is the listing the last uploads asked for: a new login lists anyway
  elmRequestLocal.clear();
  elmRequestServer.clear();
}

// A client of the host wrote the file: the browser reloads it.
void DataBrowser::FileServer::fileUpdated(const Str& path) {
  CritSectLock lock(browser->linkLock);
  browser->updatedFiles.New() = path;
}

// --- the link thread ------------------------------------------------------------------------
Bool DataBrowser::ServerThread(Thread& thread) {
  ServerLink& link = *static_cast<ServerLink*>(thread.user);
  Running = &link; // for this pass only: the system thread may serve another thread later
  const Bool go_on = link.browser->serverUpdate(link);
  Running = null;
  return go_on;
}

// Shows why the link ended and closes it; false ends its thread.
static Bool LinkFailed(DataBrowser::ServerLink& link, const Str& text) {
  Gui.msgBox(u"Error", text);
  link.connection.del();
  link.versionSent = false;
  link.level = 0;
  return false;
}

Bool DataBrowser::serverReply(ServerLink& link) {
  Connection& c = link.connection;
  switch (c.data.getByte()) {
    case VC_VERSION: {
      Bool ok = false;
      if (!VCP::RecvVersionReply(c, ok)) break;
      if (!ok) return LinkFailed(link, u"Server uses software with different version");
      VCP::SendLogin(c, link.user, link.password);
    } break;
    case VC_AUTHORIZATION: {
      Int level = 0;
      if (!VCP::RecvAuthorization(c, level)) break;
      if (level <= 0) return LinkFailed(link, u"Invalid user/password");
      link.level = level;
      {
        CritSectLock lock(linkLock);
        authorized = true;
      }
      requestServerList(link);
    } break;
    case VC_LIST: receivedList(c); break;
    case VC_LIST_RECURSIVE: receivedSync(c); break;
    case VC_ELM_CONTENTS: receivedElement(c); break;
    case VC_FILE: receivedFile(c); break;
    case VC_HISTORY_FILES: receivedHistory(c); break;
    case VC_PAK_HEADER: receivedPakHeader(c); break;
    case VC_PAK_FILES: receivedPakFiles(c); break;
    default: break; // nothing else is asked for
  }
  return true;
}

Bool DataBrowser::serverUpdate(ServerLink& link) {
  Connection& c = link.connection;
  // What other threads handed over (the window's requests on the browse
  // link), then at most one request of the queues.
  Bool sent = link.sendPosted();
  if (&link == &uploadLink) sent |= uploadPass();
  else if (&link == &downloadLink) sent |= downloadPass();
  if (!sent) link.wait(10);
  if (c.receive(0) && !serverReply(link)) return false;
  switch (c.state()) {
    case CONNECT_VERSION_MISMATCH: return LinkFailed(link, u"Server uses software with different version");
    case CONNECT_HANDSHAKE:
      if (c.life() > HANDSHAKE_LIMIT_MS) return LinkFailed(link, u"Connection timeout");
      break;
    case CONNECT_CONNECTED:
      if (!link.versionSent) {
        VCP::SendVersionCheck(c);
        link.versionSent = true;
      }
      break;
    default: return LinkFailed(link, u"Connection lost");
  }
  return true;
}

// --- replies --------------------------------------------------------------------------------
static void LocalOf(const DateTime& utc, DateTime& local) {
  local = utc;
  if (local.valid()) local.toLocal();
}

static Int CompareRowName(const DataBrowser::File& a, const DataBrowser::File& b) { return Compare(a.name(), b.name()); }

static Str Trimmed(const Str& path) {
  Str p = path;
  while (p.is() && IsSlash(p.last())) p.removeLast();
  return p;
}

void DataBrowser::receivedList(Connection& c) {
  Str                                  path;
  Bool                                 found = false;
  Memc<VersionControl::ElementHistory> elms;
  if (!VCP::RecvList(c, path, found, elms)) return;
  Memb<File> rows{32};
  for (Int i = 0; i < elms.elms(); i++) {
    const VersionControl::ElementHistory& e = elms[i];
    if (!SafeElementName(e.name)) continue;
    File& f = rows.New();
    f.name = e.name;
    f.user = e.history.userName();
    f.modifyTimeUTC = e.history.modifyTime;
    LocalOf(f.modifyTimeUTC, f.modifyTimeLocal);
    f.exists = !e.history.removed();
    f.compressed = e.history.compressed();
    f.type = e.type == VC_ELM_DIR ? FSTD_DIR : FSTD_FILE;
    f.size = e.size;
    f.setDesc();
  }
  rows.sort(CompareRowName);
  CritSectLock lock(linkLock);
  if (!EqualPath(Trimmed(path), Trimmed(serverPath))) return; // the user has moved on
  listingArrived = true;
  serverListing.clear();
  for (Int i = 0; i < rows.elms(); i++) serverListing.New().take(rows[i]);
}

void DataBrowser::receivedHistory(Connection& c) {
  Memc<VCP::FileHistory> files;
  if (!VCP::RecvHistoryFiles(c, files) || files.elms() != 1) return;
  const VCP::FileHistory& file = files[0];
  Memb<File>              rows{32};
  for (Int i = 0; i < file.history.elms(); i++) {
    const VersionControl::History& h = file.history[i];
    File&                          f = rows.New();
    f.name = GetBase(file.name);
    f.path = GetPath(file.name);
    f.user = h.userName();
    f.modifyTimeUTC = h.modifyTime;
    LocalOf(f.modifyTimeUTC, f.modifyTimeLocal);
    f.versionTime = h.time;
    LocalOf(f.versionTime, f.operationTime);
    f.exists = !h.removed();
    f.compressed = h.compressed();
    f.type = FSTD_FILE;
    f.restorable = true; // a history row
    f.setDesc();
  }
  // Kept in the server's order, newest first: the rows share one name.
  CritSectLock lock(linkLock);
  historyArrived = true;
  historyListing.clear();
  for (Int i = 0; i < rows.elms(); i++) historyListing.New().take(rows[i]);
}
} // namespace MV::Edit
