// Edit::FileServer: shares one folder of this editor's disk with other
// editors, answering the version-control commands for it as a data server
// without history or users would: one host password grants full access.
// Every client runs on its own thread.
//
// Everything a peer sends is untrusted. A request path must stay inside the
// shared folder after its "." and ".." parts are resolved, and the folder it
// reaches on disk (through links too) must be the share or lie inside it;
// any other request is ignored without a reply. The password is kept only as
// a hash of its lower-case form; failed logins are throttled per address.
// Writes go through a temporary file of their own ("…@new"); the writes,
// removals and renames of one path run one at a time across clients.
// Removed files and folders go to the Trash, never deleted.
#pragma once
#include <condition_variable>
#include <mutex>

#include "base/date_time.h"
#include "base/memc.h"
#include "base/thread.h"
#include "net/connection_server.h"
#include "net/login_throttle.h"

namespace MV::Edit {
struct FileServer : ConnectionServer {
  struct Client : ConnectionServer::Client {
    Bool        versionOk = false;
    Int         access = 0; // 1 after a login with the host password
    FileServer* server = null;
    Thread      thread;

    void create(ConnectionServer& server) override;
    Bool update() override;
    Bool ownThread() const override { return true; }
    void release() override;
    ~Client() override;

    Bool process(); // one pass of the client's thread; false ends it
    // The message in connection.data, its command byte first; false ends the client.
    Bool handle();

   private:
    void _stop();
  };

  Str folder; // the shared folder, absolute, without a trailing separator

  FileServer();
  ~FileServer() override;

  // Drops every client, keeps the folder and a hash of the password, then
  // listens on the port (-1: the first free one from 65535 down).
  Bool create(const Str& folder, const Str& password, Int port);
  void del();
  // After a file of the share was written for a client.
  virtual void fileUpdated(const Str& path) { (void)path; }

  // The disk path of a request path, when it stays inside the share.
  Bool resolve(const Str& request, Str& full) const;
  Bool passwordMatches(const Str& password) const;
  LoginThrottle& loginThrottle() { return _throttle; }

  // Stores a received file (see the header comment); true when written.
  Bool storeFile(File& data, const Str& full, Bool compressed, const DateTime& time, Bool only_if_newer);
  // Moves `full` to the Trash; with a time only when it is older than that.
  Bool removeFile(const Str& full, const DateTime* time);

  // One path at a time: held while a client changes it.
  struct PathLock {
    PathLock(FileServer& server, const Str& path);
    ~PathLock();
    FileServer& server;
    Str         path;
  };

 private:
  Str                     _passwordHash;
  LoginThrottle           _throttle;
  std::mutex              _busyLock;
  std::condition_variable _busyFree;
  Memc<Str>               _busy; // paths being changed
};
} // namespace MV::Edit
