// VersionControlServer: serves one repository to any number of clients over
// message connections. Each client runs its own thread, logs in against
// the users of an authorizations file and then issues the commands of
// version_control_protocol.h; every repository operation runs under the
// repository lock, and every reply is sent after it is released.
//
// A client must send command 0 with version 3 first (anything else ends
// it), then log in (command 1); every other command is served only for a
// level other than 0. A message that does not hold its command's fields
// ends the client, as a refused version does; unknown command bytes are
// ignored.
//
// Logins: the users are searched from the last to the first, name and
// password ignoring letter case; passwords are kept as salted hashes (see
// net/password_hash.h), checked outside the users lock, so that logins do
// not wait on one another's hash. After 5 failed logins from one address
// within 60 s that address is refused without a check for a back-off of
// 1 s, doubling up to 5 minutes (net/login_throttle.h).
//
// The connection's cipher hides passwords and data from onlookers, but its
// handshake authenticates neither side: run the server on trusted networks
// only.
//
// Authorizations file (UTF-16 text), one block per user:
//   User
//   {
//      name  = "..."
//      pass  = "..."
//      level = 1
//   }
#pragma once
#include "base/crit_sect.h"
#include "base/thread.h"
#include "net/connection_server.h"
#include "net/login_throttle.h"
#include "net/version_control.h"
#include "net/version_control_protocol.h"

namespace MV {
struct VersionControlServer : ConnectionServer, VersionControl, VersionControlProtocol {
  typedef VersionControl::ElementHistory     ElementHistory;
  typedef VersionControl::ElementHistoryNode ElementHistoryNode;

  struct User {
    Str name;
    Str pass;      // a hash; a plain value only while one cannot be made
    Int level = 0; // 0 refuses every request, any other grants all
  };

  struct Client : ConnectionServer::Client {
    Bool                  versionAccepted = false;
    Int                   level = 0;
    Str                   user;     // of the last login
    Str                   password; // of the last login, wiped once checked
    VersionControlServer* server = null;
    Thread                thread;

    // Stores the server (null unless it is a VersionControlServer), starts
    // a new session and the thread that runs process.
    void create(ConnectionServer& server) override;
    // While the server is set and the thread runs (the thread ends itself
    // when its connection fails, its handshake takes over 5 s or the peer
    // stays silent past the server's idle limit).
    Bool update() override;
    Bool ownThread() const override { return true; }
    // A running thread is stopped with the socket shut down under it, so
    // that its pending wait or write returns at once, and waited for; then
    // the connection goes (with a goodbye when it is still whole).
    ~Client() override;
    // The same before a reconnecting peer's connection takes this one's place.
    void release() override;

    // One received command; false ends the client.
    Bool process();
    // The command just received, in connection.data: read, checked and
    // carried out, its reply sent; false ends the client.
    Bool handle();

   private:
    void _stop();
  };

  Memc<User> users;
  CritSect   repositoryLock; // around every repository operation
  CritSect   usersLock;      // while the users are loaded, saved or searched

  VersionControlServer();
  ~VersionControlServer() override;

  // ConnectionServer::create(-1), then the repository at `path`.
  Bool create(const Str& path);
  // The listener and every client (their threads joined), then the repository.
  void del();
  using ConnectionServer::clients;
  using ConnectionServer::update;
  using VersionControl::path;

  // Replaces the users from the file; true when it could be read (with or
  // without users). Plain passwords are hashed as they are read.
  Bool authorizationsLoad(const Str& file);
  // Writes the users with hashed passwords; false when a hash cannot be made
  // or the file cannot be written (an existing file then stays whole).
  Bool authorizationsSave(const Str& file);
  // The level of the last user, searched from the end, whose name and
  // password match; 0 for none. Used by the clients' logins: the stored
  // values are read under the users lock and checked after it.
  Int  authorize(const Str& user, const Str& password);

  // The repository operations under the repository lock.
  Bool list(const Str& path, Memc<Element>& elms, Bool all);
  Bool list(const Str& path, Memc<ElementHistory>& elms);
  Bool list(const Str& path, Memc<ElementHistoryNode>& nodes);
  // One node named by `path`: an existing folder with its whole tree, or an
  // existing file; false (and none) otherwise.
  Bool elmContents(const Str& path, Memc<ElementHistoryNode>& nodes);
  Bool historyDir(const Str& path, Memc<History>& history);
  Bool historyFile(const Str& path, Memc<History>& history);
  Bool historyDir(const Str& path, History& newest);
  Bool historyFile(const Str& path, History& newest);
  Bool existDir(const Str& path);
  Bool existFile(const Str& path);
  Bool createDir(const Str& path, const Str& user, const DateTime* time = null);
  Bool removeDir(const Str& path, const Str& user, Bool keep_when_not_empty);
  Bool removeFile(const Str& path, const Str& user, const DateTime* time = null, Bool keep_newer = false);
  Bool updateFile(const Str& path, File& data, Bool compressed, const DateTime& modify_time, const Str& user,
                  Bool keep_newer);
  Bool updatePakFiles(const Str& path, Memb<PakFileData>& files, const Str& user);
  void removeOldVersionsFile(const Str& path, Int days);
  void removeOldVersionsDir(const Str& path, Int days);

  // One reply each, built under the repository lock and sent after it.
  Bool sendList(Client& client, const Str& path);
  Bool sendListRecursive(Client& client, const Str& path, const Str& tag);
  Bool sendElmContents(Client& client, const Str& path, const Str& tag);
  Bool sendFile(Client& client, const Str& path, const Str& tag);
  Bool sendFileVersion(Client& client, const Str& path, const DateTime& version, const Str& tag);
  Bool sendHistoryFiles(Client& client, const Memc<Str>& paths);
  Bool sendPakList(Client& client, const Str& path, const Str& folder);
  Bool sendPakHeader(Client& client, const Str& path);
  Bool sendPakFiles(Client& client, const Str& path, const Memc<Str>& names);

  LoginThrottle& loginThrottle() { return _throttle; }

 private:
  LoginThrottle _throttle;
};
} // namespace MV
