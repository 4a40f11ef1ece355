// The users of a version-control server and their authorizations file.
#include "file/file_text.h"
#include "file/fs_copy.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"

namespace MV {
Bool VersionControlServer::authorizationsLoad(const Str& file) {
  CritSectLock lock(usersLock);
  // The old users go before the file is read, so after a failed read there are none and every
  // login gets level 0.
  users.clear();
  FileText t;
  if (!t.read(file)) return false;
  while (t.level() && t.text.is()) {
    if (!t.cur(u"User") || !t.getIn()) continue;
    User u;
    while (t.level() && t.text.is()) {
      if (t.cur(u"name")) {
        u.name = t.getName();
      } else if (t.cur(u"pass")) {
        // A block may repeat a key and the last one wins; the earlier password is wiped before it
        // is replaced.
        PasswordWipe(u.pass);
        u.pass = t.getName();
        // The parser's own text still holds the password just read.
        PasswordWipe(t.text);
      } else if (t.cur(u"level")) {
        u.level = t.getInt();
      }
    }
    if (!u.name.is()) {
      PasswordWipe(u.pass);
      continue;
    }
    // An older file's plain password is kept in memory as a hash at once.
    Str hash;
    // When no hash can be made the plain value stays, and authorizationsSave tries again.
    if (!PasswordIsHash(u.pass) && PasswordHash(u.pass, hash)) {
      PasswordWipe(u.pass);
      u.pass = hash;
    }
    User& added = users.New();
    added.name = u.name;
    added.pass = u.pass;
    added.level = u.level;
    PasswordWipe(u.pass);
  }
  return true;
}

Bool VersionControlServer::authorizationsSave(const Str& file) {
  CritSectLock lock(usersLock);
  // All hashes are made before any text is written, so a failure here returns with the file
  // untouched. Users hashed up to then stay hashed in memory.
  for (Int i = 0; i < users.elms(); i++) {
    User& u = users[i];
    if (PasswordIsHash(u.pass)) continue;
    Str hash;
    if (!PasswordHash(u.pass, hash)) return false; // never written in the clear
    PasswordWipe(u.pass);
    u.pass = hash;
  }
  FileText t;
  t.writeMem(UTF_16);
  for (Int i = 0; i < users.elms(); i++) {
    t.putLine(u"User");
    t++;
    t.putName(u"name  = ", users[i].name);
    t.putName(u"pass  = ", users[i].pass);
    t.put(u"level = ", users[i].level);
    t--;
  }
  t.file.pos(0);
  return SafeOverwrite(t.file, file, null, u"@new");
}

Int VersionControlServer::authorize(const Str& user, const Str& password) {
  Memc<User> named; // the users of that name, last first
  {
    CritSectLock lock(usersLock);
    // For users ann (level 1), bob (2) and ann (3), a login as ann collects level 3 first, then
    // level 1.
    for (Int i = users.elms() - 1; i >= 0; i--)
      if (users[i].name == user) {
        User& u = named.New();
        u.pass = users[i].pass;
        u.level = users[i].level;
      }
  }
  Int  level = 0;
  Bool found = false;
  for (Int i = 0; i < named.elms(); i++) {
    // found is kept apart from level because a match may itself have level 0; that user must still
    // end the search, not let an earlier one of the same name grant access.
    if (!found && PasswordMatch(named[i].pass, password)) {
      found = true;
      level = named[i].level;
    }
    // No early exit after a match: every copied password has to be wiped.
    PasswordWipe(named[i].pass);
  }
  return level;
}
} // namespace MV
