// Ftp: the engine's FTP client. One control connection; single-line
// commands judged by the first digit of their reply; file data over separate
// connections, passive (the client connects) or active (the server does), in
// binary for files and ASCII for listings, in chunks of 32,768 bytes,
// optionally through a Secure cipher.
//
// Every wait is bounded by 8,000 ms on the platform clock. Paths, user names
// and passwords holding CR or LF are refused before anything is sent (they
// would add commands of their own). The data connection of a passive
// transfer goes to the control connection's own peer, whatever address the
// PASV reply names.
//
// One thread runs the commands; abort, progress and total may be called
// from another while a transfer runs.
#pragma once
#include <atomic>

#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"
#include "net/ftp_list.h"
#include "net/ftp_reply.h"
#include "net/sock_addr.h"
#include "net/socket.h"

namespace MV {
struct DateTime;
struct File;
struct Secure;

struct Ftp {
  static constexpr Int WAIT = 8000;              // ms, every wait
  static constexpr Int CHUNK = 32768;            // bytes of data moved at once
  static constexpr I64 LIST_MAX = I64(64) << 20; // bytes of a listing kept in memory

  Ftp() = default;
  ~Ftp() { logout(); }
  Ftp(const Ftp&) = delete;
  Ftp& operator=(const Ftp&) = delete;

  // Connects, logs in (USER, PASS and ACCT as the server asks) and changes
  // to "/". Any failure after the name is resolved closes the connection.
  Bool login(const Str8& host, const Str8& user, const Str8& password, Int port = 21);
  void logout(); // "QUIT", then closed; ASCII, progress 0, total -1
  Bool is() const { return _control.is(); }

  Bool noop();
  Int  fileSize(const Str8& path);                  // -1 unless the reply starts with '2'
  Bool fileTime(const Str8& path, DateTime& time);  // zeroed on failure
  Bool rename(const Str8& from, const Str8& to);
  Bool removeFile(const Str8& path);
  Bool removeDir(const Str8& path);
  Bool createDir(const Str8& path);
  Bool changeDir(const Str8& path);

  // The file is written at its position. With an offset the server starts
  // there ("REST") and the cipher is applied at offset + the bytes so far.
  Bool download(const Str8& path, File& file, UInt offset = 0, Bool passive = true, Secure* cipher = null);
  // From the file's position to its end.
  Bool upload(File& file, const Str8& path, Bool passive = true, Secure* cipher = null);
  Bool append(File& file, const Str8& path, Bool passive = true);
  Bool listNames(const Str8& path, Memc<Str>& names, Bool passive = true);
  Bool listFiles(const Str8& path, Memc<FtpFile>& files, Bool passive = true);

  // Stops the running transfer after its current chunk (it still succeeds).
  void abort() { _abort = true; }
  Int  progress() const; // bytes moved by the running transfer (clamped to an Int)
  Int  total() const;    // bytes to move, -1 when not known

 private:
  Socket             _control;
  SockAddr           _peer;           // the control connection's server
  Bool               _binary = false; // the type the server last confirmed
  std::atomic<Bool>  _abort{false};
  std::atomic<I64>   _progress{0}, _total{-1};
  Char8              _pending[4096];  // bytes read past the last reply
  Int                _pendingLength = 0;

  Bool sendAll(Socket& s, CPtr data, Int size);
  Str8 readReply(U64 deadline); // deadline in ms of the platform clock
  Str8 command(const Str8& text);
  Bool simple(const Char8* word, const Str8& path, Char8 digit);
  Bool transferType(Bool binary);
  Bool openData(Socket& data, const Char8* word, const Str8& path, UInt offset, Bool passive);
  Bool finish(Socket& data, Bool ok);
  Bool receive(const Char8* word, const Str8& path, File& file, UInt offset, Bool passive, Secure* cipher, Bool binary,
               I64 limit);
  Bool send(const Char8* word, File& file, const Str8& path, Bool passive, Secure* cipher);
  Bool list(const Char8* word, const Str8& path, Mems<Char8>& text, Bool passive);
};
} // namespace MV
