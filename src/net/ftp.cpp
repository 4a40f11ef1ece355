// The FTP client. Sections:
//   waiting, sending and replies
//   login, logout and simple commands
//   data connections and transfers
//   listings
#include "net/ftp.h"

#include <climits>
#include <cstring>

#include "base/date_time.h"
#include "base/secure.h"
#include "base/text_scan.h"
#include "file/file.h"
#include "platform/clock.h"

namespace MV {
namespace {
// --- waiting, sending and replies ------------------------------------------------------

U64 NowMs() { return Platform::PerfCounter() / (Platform::PerfFrequency / 1000); }

// Readable (or writable) before the deadline on the platform clock. Polls in
// short slices, so that a clock that tests move by hand ends the wait too.
Bool WaitUntil(Socket& s, Bool write, U64 deadline) {
  for (;;) {
    U64 now = NowMs();
    if (now >= deadline) return false;
    // Short of the last slice each poll lasts 100 ms: with 250 ms left the slices are 100, 100 and
    // 50. A slice is at least 1 ms, because the deadline test above has already returned.
    Int slice = deadline - now < 100 ? Int(deadline - now) : 100;
    if (write ? s.flush(slice) : s.wait(slice)) return true;
    // A closed socket can never become ready, so the wait ends here instead of polling on to the
    // deadline.
    if (!s.is()) return false;
  }
}

// A path as sent: backslashes as slashes.
Str8 FtpPath(const Str8& path) {
  Str8 out;
  for (Int i = 0; i < path.length(); i++) out += path[i] == '\\' ? '/' : path[i];
  return out;
}

// Text that cannot end a command line early.
Bool OneLine(const Str8& t) {
  for (Int i = 0; i < t.length(); i++)
    if (t[i] == '\r' || t[i] == '\n') return false;
  return true;
}

// Saturates instead of wrapping: a count past INT_MAX would otherwise turn negative, and a
// negative total means "not known".
Int Clamp(I64 v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : Int(v); }
} // namespace

Int Ftp::progress() const { return Clamp(_progress); }
Int Ftp::total() const { return Clamp(_total); }

// The socket may take only part of the data, so this loops over the rest. Each round gets a fresh
// WAIT, which bounds a stall and not the whole send. An abort ends the loop too, and the result is
// then false unless everything had already gone out.
Bool Ftp::sendAll(Socket& s, CPtr data, Int size) {
  const Byte* p = static_cast<const Byte*>(data);
  Int         done = 0;
  while (done < size && !_abort) {
    if (!WaitUntil(s, true, NowMs() + WAIT)) break;
    Int r = s.send(p + done, size - done);
    if (r <= 0) break;
    done += r;
  }
  return done == size;
}

// One whole reply before the deadline, or "" when none came.
Str8 Ftp::readReply(U64 deadline) {
  // The reader lives for this call only, while _pending carries surplus bytes from one call to the
  // next. The first feed may therefore get 0 bytes, which takes nothing and falls through to the
  // wait.
  FtpReplyReader reply;
  Char8          buf[sizeof(_pending)];
  // Bytes left over from the last read come first.
  Int n = _pendingLength;
  std::memcpy(buf, _pending, size_t(n));
  _pendingLength = 0;
  for (;;) {
    Int used = reply.feed(buf, n);
    if (reply.done()) {
      // If 60 bytes arrived and the reply took 40, the other 20 wait for the next call. They
      // always fit, as buf is exactly as large as _pending.
      _pendingLength = n - used;
      std::memcpy(_pending, buf + used, size_t(_pendingLength));
      return reply.text();
    }
    if (!WaitUntil(_control, false, deadline)) return Str8();
    n = _control.receive(buf, Int(sizeof(buf)));
    if (n <= 0) {
      // Ready but nothing to read yet: feed 0 bytes and wait again under the same deadline.
      if (n < 0 && SocketWouldBlock()) n = 0;
      else return Str8(); // closed
    }
  }
}

Str8 Ftp::command(const Str8& text) {
  // A leftover abort would keep sendAll from sending the line. Clearing it here also means that a
  // caller who must honour an abort has to test _abort before the next command, as openData does.
  _abort = false;
  // Counted from before the command leaves: the reply cannot come earlier.
  U64  deadline = NowMs() + WAIT;
  Str8 line = text + "\r\n";
  if (!sendAll(_control, line(), line.length())) return Str8();
  return readReply(deadline);
}

// --- login, logout and simple commands ---------------------------------------------------

Bool Ftp::login(const Str8& host, const Str8& user, const Str8& password, Int port) {
  // Ends any old session first, which also drops its pending bytes and puts the type back to
  // ASCII, the type a new FTP session starts in.
  logout();
  if (!OneLine(user) || !OneLine(password)) return false;
  if (!_peer.setHost(host, port)) return false;
  U64 deadline = NowMs() + WAIT;
  // The connect runs on a blocking socket; only afterwards is the socket made non-blocking, as the
  // timed waits and the would-block test in readReply expect. The server speaks first, so its
  // greeting is read before any command.
  if (!_control.createTcp() || !_control.connect(_peer) || !_control.block(false) ||
      readReply(deadline).first() != '2') {
    _control.del();
    return false;
  }
  // Steps 1, 2 and 3 send USER, PASS and ACCT. A '2' reply ends the login at any step and a '3'
  // asks for the next one: 331 to USER leads to PASS, while 230 to USER skips the password. A '3'
  // after ACCT fails, as there is nothing more to send.
  Int step = 1;
  for (;;) {
    Str8 reply = command(step == 1 ? Str8("USER ") + user : step == 2 ? Str8("PASS ") + password : Str8("ACCT "));
    Char8 d = reply.first();
    if (d == '2') break;
    if (d != '3' || step == 3) {
      _control.del();
      return false;
    }
    step++;
  }
  if (!changeDir("/")) {
    _control.del();
    return false;
  }
  return true;
}

// The reply to QUIT is waited for but not judged. The fields are reset even when no connection was
// open, so login can rely on a fresh state.
void Ftp::logout() {
  if (_control.is()) {
    command("QUIT");
    _control.del();
  }
  _pendingLength = 0;
  _binary = false;
  _abort = false;
  _progress = 0;
  _total = -1;
}

Bool Ftp::simple(const Char8* word, const Str8& path, Char8 digit) {
  if (!_control.is() || !OneLine(path)) return false;
  return command(Str8(word) + FtpPath(path)).first() == digit;
}

Bool Ftp::noop() { return _control.is() && command("NOOP").first() == '2'; }
Bool Ftp::removeFile(const Str8& path) { return simple("DELE ", path, '2'); }
Bool Ftp::removeDir(const Str8& path) { return simple("RMD ", path, '2'); }
Bool Ftp::createDir(const Str8& path) { return simple("MKD ", path, '2'); }
Bool Ftp::changeDir(const Str8& path) { return simple("CWD ", path, '2'); }

// The new name is checked before RNFR goes out; otherwise simple would refuse it only once the
// server was already waiting for RNTO. RNFR must be answered with '3', meaning that the second
// half is expected.
Bool Ftp::rename(const Str8& from, const Str8& to) {
  if (!OneLine(to)) return false;
  return simple("RNFR ", from, '3') && simple("RNTO ", to, '2');
}

Int Ftp::fileSize(const Str8& path) {
  if (!_control.is() || !OneLine(path)) return -1;
  Str8 reply = command(Str8("SIZE ") + FtpPath(path));
  // An error reply carries no size, whatever digits its text has; nor does
  // a success reply without a number.
  if (reply.first() != '2' || reply.length() <= 4) return -1;
  // In "213 1234" the number starts at index 4, after the code and its separator.
  CChar8* n = reply() + 4;
  while (*n == ' ') n++;
  if (*n < '0' || *n > '9') return -1;
  return TextInt(n);
}

Bool Ftp::fileTime(const Str8& path, DateTime& time) {
  time.zero();
  if (!_control.is() || !OneLine(path)) return false;
  Str8 r = command(Str8("MDTM ") + FtpPath(path));
  // Code and separator take 4 characters and the time stamp 14, so the shortest full reply has 18.
  // The parts below start at 4, 8, 10, 12, 14 and 16.
  if (r.first() != '2' || r.length() < 18) return false;
  auto part = [&](Int at, Int n) {
    Char8 t[5] = {};
    for (Int i = 0; i < n; i++) t[i] = r[at + i];
    return TextInt(t);
  };
  time.year = part(4, 4);
  time.month = Byte(part(8, 2));
  time.day = Byte(part(10, 2));
  time.hour = Byte(part(12, 2));
  time.minute = Byte(part(14, 2));
  time.second = Byte(part(16, 2));
  return true;
}

// --- data connections and transfers ------------------------------------------------------

Bool Ftp::transferType(Bool binary) {
  // The command is sent only when the type changes. A refusal leaves _binary as it was, so the
  // transfer does not start in the wrong type and the next one asks again.
  if (binary != _binary && command(binary ? "TYPE I" : "TYPE A N").first() == '2') _binary = binary;
  return binary == _binary;
}

// Readies the data path, then sends REST and the transfer command in that order, since a restart
// offset applies to the command that follows it. Success means that a '1' reply came and data is
// connected; the server's closing reply is still to come and is left to finish. On failure the
// caller closes data.
Bool Ftp::openData(Socket& data, const Char8* word, const Str8& path, UInt offset, Bool passive) {
  Socket listener;
  if (passive) {
    Int port;
    if (!FtpPasvPort(command("PASV")(), port)) return false;
    // The server's own address: a reply naming another host is not followed.
    SockAddr to = _peer;
    to.port(port);
    if (!data.createTcp() || !data.connect(to)) return false;
  } else {
    SockAddr any, local;
    // Port 0 lets the system pick a free port, which listener.port() then reports. The address
    // comes from the control connection, the local side that already reaches this server.
    // Listening has to begin before PORT is sent, as the server may connect at once.
    if (!listener.createTcp() || !listener.bind(any.setServer(0)) || !listener.listen() || !local.setFrom(_control))
      return false;
    if (_abort || command(FtpPortCommand(local, listener.port())).first() != '2') return false;
  }
  if (offset && (_abort || command(Str8("REST ") + offset).first() != '3')) return false;
  if (_abort || command(Str8(word) + FtpPath(path)).first() != '1') return false;
  if (!passive) {
    SockAddr from;
    // In active mode the server connects once it has accepted the transfer command, so the accept
    // comes last.
    if (!WaitUntil(listener, false, NowMs() + WAIT) || !listener.accept(data, from)) return false;
  }
  return true;
}

// Closes the data connection and reads the server's last word, which does
// not change the result.
Bool Ftp::finish(Socket& data, Bool ok) {
  // Closing comes first: for an upload it is the end-of-file mark the server waits for before its
  // last reply. Reading that reply here keeps it from being taken for the answer to the next
  // command.
  data.del();
  readReply(NowMs() + WAIT);
  _abort = false;
  _progress = 0;
  _total = -1;
  return ok;
}

// Serves downloads and listings alike. The loop ends well when the server closes the connection or
// abort is called; a timeout, a socket error, a failed write or an exceeded limit makes it fail.
// What was written to the file until then stays there.
Bool Ftp::receive(const Char8* word, const Str8& path, File& file, UInt offset, Bool passive, Secure* cipher,
                  Bool binary, I64 limit) {
  _abort = false;
  _progress = 0;
  _total = -1;
  if (!_control.is() || !OneLine(path)) return false;
  if (!transferType(binary)) return false;
  Socket data;
  if (!openData(data, word, path, offset, passive)) {
    data.del();
    return false;
  }
  data.block(false);
  Mems<Byte> chunk;
  chunk.setNum(CHUNK);
  Bool ok = true;
  while (!_abort) {
    if (!WaitUntil(data, false, NowMs() + WAIT)) {
      ok = false;
      break;
    }
    Int r = data.receive(chunk.data(), CHUNK);
    if (r == 0) break; // the server closed: all there
    if (r < 0) {
      if (SocketWouldBlock()) continue;
      ok = false; // cut off: not the whole file
      break;
    }
    I64 at = _progress;
    // Checked before the write, so the file never grows past the limit. Exactly limit bytes pass,
    // one more fails, and -1 turns the check off.
    if (limit >= 0 && at + r > limit) {
      ok = false;
      break;
    }
    // The cipher position is the one in the remote file: with offset 1000 and 32768 bytes done,
    // this chunk starts at 33768.
    if (cipher) cipher->unsecure(chunk.data(), chunk.data(), UInt(r), Int(I64(offset) + at));
    if (!file.put(chunk.data(), r)) {
      ok = false;
      break;
    }
    _progress = at + r;
  }
  return finish(data, ok);
}

Bool Ftp::send(const Char8* word, File& file, const Str8& path, Bool passive, Secure* cipher) {
  _abort = false;
  _progress = 0;
  _total = -1;
  if (!_control.is() || !OneLine(path)) return false;
  if (!transferType(true)) return false;
  Socket data;
  if (!openData(data, word, path, 0, passive)) {
    data.del();
    return false;
  }
  data.block(false);
  _total = file.left() > 0 ? file.left() : 0;
  Mems<Byte> chunk;
  chunk.setNum(CHUNK);
  Bool ok = true;
  while (!_abort && !file.end()) {
    Int n = file.getReturnSize(chunk.data(), CHUNK);
    // The file is not at its end yet gave nothing, so the read failed.
    if (n <= 0) {
      ok = false;
      break;
    }
    I64 at = _progress;
    // Positions count from the first byte sent, not from the start of the local file.
    if (cipher) cipher->secure(chunk.data(), chunk.data(), UInt(n), Int(at));
    if (!sendAll(data, chunk.data(), n)) {
      ok = _abort; // stopped by abort: still a success
      break;
    }
    _progress = at + n;
  }
  // One more wait on the socket before finish closes it; a timeout here fails the upload although
  // every chunk was handed over.
  if (ok && !WaitUntil(data, true, NowMs() + WAIT)) ok = false;
  return finish(data, ok);
}

Bool Ftp::download(const Str8& path, File& file, UInt offset, Bool passive, Secure* cipher) {
  return receive("RETR ", path, file, offset, passive, cipher, true, -1);
}

Bool Ftp::upload(File& file, const Str8& path, Bool passive, Secure* cipher) {
  return send("STOR ", file, path, passive, cipher);
}

Bool Ftp::append(File& file, const Str8& path, Bool passive) { return send("APPE ", file, path, passive, null); }

// --- listings ----------------------------------------------------------------------------

Bool Ftp::list(const Char8* word, const Str8& path, Mems<Char8>& text, Bool passive) {
  File f;
  f.writeMem(65536);
  if (!receive(word, path, f, 0, passive, null, false, LIST_MAX)) return false;
  // LIST_MAX caps the listing at 64 MiB, so the size fits an Int.
  text.setNum(Int(f.size()));
  // Writing left the position at the end; the read needs it back at the start.
  f.pos(0);
  return f.get(text.data(), text.elms());
}

Bool Ftp::listNames(const Str8& path, Memc<Str>& names, Bool passive) {
  // Cleared first, so a failed listing leaves no old names behind.
  names.clear();
  Mems<Char8> text;
  if (!list("NLST ", path, text, passive)) return false;
  FtpListNames(text.data(), text.elms(), names);
  return true;
}

Bool Ftp::listFiles(const Str8& path, Memc<FtpFile>& files, Bool passive) {
  files.clear();
  Mems<Char8> text;
  if (!list("LIST ", path, text, passive)) return false;
  FtpListFiles(text.data(), text.elms(), files);
  return true;
}
} // namespace MV
