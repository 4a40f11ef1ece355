/*
 * Plays a small FTP server on the loopback interface, serving a folder on disk to client tests
 * from one background thread. The thread accepts a control connection, runs its session to the
 * end, then takes the next, so clients are handled one at a time. Within a session, bytes are
 * gathered into lines; each line is logged, then answered by a matching script or by the built-in
 * command, which may open a data connection announced earlier by PASV or PORT. Settings and logs
 * are shared with the test's thread under one mutex, held just for copying so that no network
 * traffic or scripted delay blocks the test.
 */
#include "testing/ftp_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/clock.h"

namespace MVTest {
namespace {
// Loops because send may take just part of the data. MSG_NOSIGNAL makes a client that has hung up
// show as a failed send rather than a SIGPIPE that would end the whole test program.
bool FtpSendAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t r = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (r <= 0) return false;
    done += size_t(r);
  }
  return true;
}

// A listening socket on 127.0.0.1 at a port the system picks.
int FtpListen(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  // The port in the address is still 0, which lets the system choose a free one; getsockname then
  // reads back the choice. On failure the caller's port is left as it was.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// Also true when a connection waits on a listening socket or when the peer has closed, so the recv
// that follows returns at once, with 0 for a close.
bool FtpReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

std::string FtpReadFile(const std::string& path, bool& ok) {
  std::ifstream f(path, std::ios::binary);
  ok = bool(f);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
} // namespace

// The thread starts last, so the listener and its port are set before the thread reads them and
// before a test can ask for them.
FtpServer::FtpServer(const std::string& root) : root_(root) {
  listener_ = FtpListen(port_);
  thread_ = std::thread([this] { run(); });
}

// Setting release_ too wakes a download paused by holdRetrAfter, which would otherwise keep join
// waiting forever. The listener is closed after the join because the thread polls it until it
// stops.
FtpServer::~FtpServer() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
    release_ = true;
  }
  released_.notify_all();
  thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

void FtpServer::greeting(std::vector<Piece> pieces) {
  std::lock_guard<std::mutex> g(lock_);
  greeting_ = std::move(pieces);
}
// The key is either a whole command line or just its first word. A positive count is used up by
// that many matches; zero or less keeps the script for good.
void FtpServer::script(const std::string& command, std::vector<Piece> pieces, int times) {
  std::lock_guard<std::mutex> g(lock_);
  scripts_[command] = {std::move(pieces), times};
}
void FtpServer::pasvHost(const std::string& comma_host) {
  std::lock_guard<std::mutex> g(lock_);
  pasvHost_ = comma_host;
}
// The separate flag lets an empty text count as a set listing, distinct from listing the real
// folder.
void FtpServer::listing(const std::string& text) {
  std::lock_guard<std::mutex> g(lock_);
  listing_ = text;
  listingSet_ = true;
}
void FtpServer::holdRetrAfter(size_t bytes) {
  std::lock_guard<std::mutex> g(lock_);
  hold_ = bytes;
  release_ = false;
}
void FtpServer::release() {
  {
    std::lock_guard<std::mutex> g(lock_);
    release_ = true;
  }
  released_.notify_all();
}
std::vector<std::string> FtpServer::commands() const {
  std::lock_guard<std::mutex> g(lock_);
  return commands_;
}
std::vector<std::string> FtpServer::dataPeers() const {
  std::lock_guard<std::mutex> g(lock_);
  return dataPeers_;
}

void FtpServer::run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if (stop_) return;
    }
    // The short wait lets the loop look at stop_ about every 50 ms.
    if (listener_ < 0 || !FtpReadable(listener_, 50)) continue;
    int control = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (control < 0) continue;
    session(control);
    ::close(control);
  }
}

void FtpServer::session(int control) {
  auto send_pieces = [&](const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
      if (p.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(p.delayMs));
      // Moves the platform clock forward without really waiting, so timeouts can be tested
      // quickly: 5 ms is passed as 5000000 ns.
      if (p.advanceMs) Platform::ClockAdvance(p.advanceMs * 1000000);
      if (!p.bytes.empty()) FtpSendAll(control, p.bytes);
    }
  };
  {
    std::vector<Piece> g;
    {
      std::lock_guard<std::mutex> l(lock_);
      g = greeting_;
    }
    if (g.empty()) g.push_back({"220 Test server ready\r\n"});
    send_pieces(g);
  }
  std::string cwd = "/", user, rename_from;
  int         pasv = -1;         // the passive listener
  sockaddr_in active{};          // PORT's address
  bool        have_active = false;
  long long   rest = 0;
  std::string buffer;
  auto reply = [&](const std::string& line) { FtpSendAll(control, line + "\r\n"); };
  // Gives the path as the client sees it and the one on disk. In "/pub", "a.txt" becomes
  // "/pub/a.txt" and that path appended to root_; at "/" no second slash is added, and an empty
  // argument means the current directory.
  auto path_of = [&](const std::string& p) {
    std::string rel = p.empty() ? cwd : p[0] == '/' ? p : (cwd == "/" ? "/" : cwd + "/") + p;
    return std::make_pair(rel, root_ + rel);
  };
  // The data connection of a transfer, or -1.
  auto open_data = [&]() {
    int fd = -1;
    // A passive listener wins over a PORT address, and either serves one transfer, so the client
    // must send PASV or PORT again before the next.
    if (pasv >= 0) {
      if (FtpReadable(pasv, 10000)) fd = ::accept4(pasv, nullptr, nullptr, SOCK_CLOEXEC);
      ::close(pasv);
      pasv = -1;
      if (fd >= 0) {
        std::lock_guard<std::mutex> g(lock_);
        dataPeers_.push_back("passive");
      }
    } else if (have_active) {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&active), sizeof(active)) != 0) {
        ::close(fd);
        fd = -1;
      }
      have_active = false;
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &active.sin_addr, text, sizeof(text));
      std::lock_guard<std::mutex> g(lock_);
      // Logged even when the connect failed, whereas a passive peer is logged after a successful
      // accept.
      dataPeers_.push_back(std::string(text) + ":" + std::to_string(ntohs(active.sin_port)));
    }
    return fd;
  };
  auto finish = [&](int fd, bool ok) {
    if (fd >= 0) ::close(fd);
    reply(ok ? "226 Transfer complete." : "426 Connection closed; transfer aborted.");
  };

  for (;;) {
    size_t eol = buffer.find('\n');
    if (eol == std::string::npos) {
      {
        std::lock_guard<std::mutex> g(lock_);
        if (stop_) break;
      }
      if (!FtpReadable(control, 50)) continue;
      char chunk[4096];
      ssize_t r = ::recv(control, chunk, sizeof(chunk), 0);
      if (r <= 0) break;
      buffer.append(chunk, size_t(r));
      continue;
    }
    std::string line = buffer.substr(0, eol);
    // Bytes after the line end stay in the buffer, so several commands arriving in one packet are
    // answered in turn.
    buffer.erase(0, eol + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string word = line.substr(0, line.find(' ')), arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    std::vector<Piece> scripted;
    bool               has_script = false;
    {
      std::lock_guard<std::mutex> g(lock_);
      // Logged before any answer goes out, so a client that has seen the reply can rely on the
      // command being in commands().
      commands_.push_back(line);
      // The full line is tried before the bare word, so a script for "RETR a.txt" takes precedence
      // over one for "RETR".
      for (const std::string& key : {line, word}) {
        auto it = scripts_.find(key);
        if (it == scripts_.end()) continue;
        // Copied, since the entry may be erased just below on its last use.
        scripted = it->second.first;
        has_script = true;
        if (it->second.second > 0 && --it->second.second == 0) scripts_.erase(it);
        break;
      }
    }
    if (has_script) {
      // A script replaces the command entirely: a scripted CWD changes no directory and a scripted
      // QUIT does not end the session.
      send_pieces(scripted);
      continue;
    }
    auto [rel, full] = path_of(arg);
    struct stat st{};
    bool exists = ::stat(full.c_str(), &st) == 0;
    if (word == "USER") {
      user = arg;
      reply("331 Password required for " + arg);
    } else if (word == "PASS") {
      // The result is not remembered; the other commands work without a login.
      reply(user == "anna" && arg == "secret" ? "230 Logged in." : "530 Login incorrect.");
    } else if (word == "ACCT") {
      reply("230 Account accepted.");
    } else if (word == "CWD") {
      if (exists && S_ISDIR(st.st_mode)) cwd = rel, reply("250 Directory changed.");
      else reply("550 No such directory.");
    } else if (word == "TYPE") {
      reply("200 Type set to " + arg + ".");
    } else if (word == "NOOP") {
      reply("200 NOOP ok.");
    } else if (word == "QUIT") {
      reply("221 Goodbye.");
      break;
    } else if (word == "PASV") {
      if (pasv >= 0) ::close(pasv);
      int p = 0;
      pasv = FtpListen(p);
      std::string host;
      {
        std::lock_guard<std::mutex> g(lock_);
        host = pasvHost_;
      }
      // The port travels as two decimal bytes, high first: 50000 is sent as 195,80, as 195 * 256 +
      // 80 = 50000.
      reply("227 Entering Passive Mode (" + host + "," + std::to_string(p / 256) + "," + std::to_string(p % 256) + ").");
    } else if (word == "PORT") {
      unsigned n[6] = {};
      // Addresses outside 127.x.x.x are refused, so active transfers stay on this machine.
      if (std::sscanf(arg.c_str(), "%u,%u,%u,%u,%u,%u", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6 || n[0] != 127) {
        reply("500 Illegal PORT command.");
        continue;
      }
      active = sockaddr_in{};
      active.sin_family = AF_INET;
      active.sin_addr.s_addr = htonl(n[0] << 24 | n[1] << 16 | n[2] << 8 | n[3]);
      active.sin_port = htons(uint16_t(n[4] * 256 + n[5]));
      have_active = true;
      reply("200 PORT command successful.");
    } else if (word == "REST") {
      rest = std::atoll(arg.c_str());
      reply("350 Restarting at " + std::to_string(rest) + ".");
    } else if (word == "RETR") {
      bool        ok;
      std::string data = FtpReadFile(full, ok);
      // The directory check is needed because opening a directory for reading can succeed on
      // Linux.
      if (!ok || !exists || S_ISDIR(st.st_mode)) {
        reply("550 No such file.");
        continue;
      }
      long long from = rest;
      // A restart offset applies to one download; the next starts from the beginning unless REST
      // is sent again.
      rest = 0;
      reply("150 Opening data connection.");
      int fd = open_data();
      if (fd < 0) {
        reply("425 Can't open data connection.");
        continue;
      }
      size_t hold;
      {
        std::lock_guard<std::mutex> g(lock_);
        hold = hold_;
      }
      bool   sent = true;
      size_t pos = size_t(from < 0 ? 0 : from) < data.size() ? size_t(from) : data.size();
      while (sent && pos < data.size()) {
        size_t n = std::min<size_t>(65536, data.size() - pos);
        // Cuts the block so that it ends exactly at the hold point. With a hold of 100000 the
        // blocks are 65536 and 34464 bytes, and then the transfer pauses.
        if (hold && pos < hold) n = std::min(n, hold - pos);
        sent = FtpSendAll(fd, data.substr(pos, n));
        pos += n;
        if (hold && pos == hold) {
          std::unique_lock<std::mutex> g(lock_);
          // The condition is checked first, so a release() that came before the pause is not lost.
          // Clearing hold_ afterwards keeps later downloads from pausing.
          released_.wait(g, [&] { return release_; });
          hold_ = 0;
        }
      }
      finish(fd, sent);
    } else if (word == "STOR" || word == "APPE") {
      reply("150 Opening data connection.");
      int fd = open_data();
      if (fd < 0) {
        reply("425 Can't open data connection.");
        continue;
      }
      std::ofstream out(full, std::ios::binary | (word == "APPE" ? std::ios::app : std::ios::trunc));
      char          chunk[65536];
      for (;;) {
        // The client marks the end of an upload by closing the data connection; ten seconds of
        // silence ends it as well.
        if (!FtpReadable(fd, 10000)) break;
        ssize_t r = ::recv(fd, chunk, sizeof(chunk), 0);
        if (r <= 0) break;
        out.write(chunk, r);
      }
      out.close();
      finish(fd, true);
    } else if (word == "LIST" || word == "NLST") {
      std::string text;
      bool        set;
      {
        std::lock_guard<std::mutex> g(lock_);
        set = listingSet_;
        text = listing_;
      }
      if (!set) {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(full.c_str())) {
          while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
          ::closedir(d);
        }
        // readdir gives no fixed order, so sorting keeps the listing the same from run to run.
        std::sort(names.begin(), names.end());
        if (word == "LIST") text = "total " + std::to_string(names.size()) + "\r\n";
        for (const std::string& n : names) {
          if (word == "NLST") {
            text += n + "\r\n";
            continue;
          }
          struct stat es{};
          ::stat((full + "/" + n).c_str(), &es);
          char when[64];
          std::tm  tm{};
          time_t   t = es.st_mtime;
          ::gmtime_r(&t, &tm);
          // Directories show a year and files a time of day, two date forms a parser of such
          // listings has to handle. Times are in UTC.
          std::strftime(when, sizeof(when), S_ISDIR(es.st_mode) ? "%b %e  %Y" : "%b %e %H:%M", &tm);
          text += std::string(S_ISDIR(es.st_mode) ? "drwxr-xr-x 2" : "-rw-r--r-- 1") + " anna staff " +
                  std::to_string(es.st_size) + " " + when + " " + n + "\r\n";
        }
      }
      reply("150 Here comes the listing.");
      int fd = open_data();
      if (fd < 0) {
        reply("425 Can't open data connection.");
        continue;
      }
      finish(fd, FtpSendAll(fd, text));
    } else if (word == "SIZE") {
      if (exists && !S_ISDIR(st.st_mode)) reply("213 " + std::to_string(st.st_size));
      else reply("550 " + arg + ": No such file or directory.");
    } else if (word == "MDTM") {
      if (!exists) {
        reply("550 " + arg + ": No such file or directory.");
        continue;
      }
      char   when[32];
      std::tm tm{};
      time_t  t = st.st_mtime;
      ::gmtime_r(&t, &tm);
      std::strftime(when, sizeof(when), "%Y%m%d%H%M%S", &tm);
      reply(std::string("213 ") + when);
    } else if (word == "DELE") {
      reply(::unlink(full.c_str()) == 0 ? "250 Deleted." : "550 Can't delete.");
    } else if (word == "MKD") {
      reply(::mkdir(full.c_str(), 0755) == 0 ? "257 \"" + rel + "\" created." : "550 Can't create.");
    } else if (word == "RMD") {
      reply(::rmdir(full.c_str()) == 0 ? "250 Removed." : "550 Can't remove.");
    } else if (word == "RNFR") {
      if (exists) rename_from = full, reply("350 Ready for RNTO.");
      else reply("550 No such file.");
    } else if (word == "RNTO") {
      reply(!rename_from.empty() && ::rename(rename_from.c_str(), full.c_str()) == 0 ? "250 Renamed." : "550 Can't rename.");
      // Cleared whether or not the rename worked, so each RNTO needs its own RNFR.
      rename_from.clear();
    } else {
      reply("502 Command not implemented.");
    }
  }
  // Closes a passive listener that no transfer used; the control socket is closed by run().
  if (pasv >= 0) ::close(pasv);
}
} // namespace MVTest
