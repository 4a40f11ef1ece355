// An FTP server inside the test program, on 127.0.0.1 at a port the system
// picks. It serves a folder (login "anna" / "secret"), answers the commands
// an FTP client sends (passive and active data, REST, RETR, STOR, APPE,
// LIST, NLST, SIZE, MDTM, DELE, MKD, RMD, RNFR/RNTO, CWD, TYPE, NOOP, QUIT),
// records every command line it receives, and lets a test script replies of
// its own: replies in pieces, multi-line replies, silence, and moves of the
// platform clock before a piece (for the client's time limits on a manual
// clock). Active-mode connections go to loopback addresses only. One
// control connection at a time.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MVTest {
class FtpServer {
 public:
  struct Piece {
    std::string bytes;           // sent as one write
    uint64_t    advanceMs = 0;   // the platform clock is moved this much first
    int         delayMs = 0;     // a real pause first, so that pieces arrive apart
  };

  explicit FtpServer(const std::string& root);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int port() const { return port_; }

  // The greeting, in place of "220 Test server ready".
  void greeting(std::vector<Piece> pieces);
  // A reply in place of the built-in one for a whole command line ("SIZE x")
  // or a command word ("PASV"), for its next `times` uses; no pieces: silence.
  void script(const std::string& command, std::vector<Piece> pieces, int times = 1);
  // The address a PASV reply names ("10,0,0,1"); the data connection is
  // still accepted on 127.0.0.1.
  void pasvHost(const std::string& comma_host);
  // LIST and NLST send this text instead of the folder's.
  void listing(const std::string& text);
  // A RETR sends this many bytes, then waits for release() (or the end).
  void holdRetrAfter(size_t bytes);
  void release();

  std::vector<std::string> commands() const;
  // Data connections accepted or made, and where active ones went ("127.0.0.1:port").
  std::vector<std::string> dataPeers() const;

 private:
  std::string root_;
  int         listener_ = -1, port_ = 0;
  std::thread thread_;
  bool        stop_ = false;

  mutable std::mutex                                        lock_;
  std::condition_variable                                   released_;
  bool                                                      release_ = false;
  std::vector<Piece>                                        greeting_;
  std::map<std::string, std::pair<std::vector<Piece>, int>> scripts_;
  std::string                                               pasvHost_ = "127,0,0,1", listing_;
  bool                                                      listingSet_ = false;
  size_t                                                    hold_ = 0;
  std::vector<std::string>                                  commands_, dataPeers_;

  void run();
  void session(int control);
};
} // namespace MVTest
