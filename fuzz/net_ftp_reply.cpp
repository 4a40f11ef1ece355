// The FTP client's readers of control-connection text: replies taken in
// pieces and the PASV reply's port. Input: the first byte sets the piece
// size (1 + byte), the rest is what the server sends. Whatever arrives, the
// reader keeps at most its limit, never reads past a piece, and a PASV port
// is either refused or within 1..65535.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/ftp_list.h"
#include "net/ftp_reply.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t         piece = size_t(data[0]) + 1;
  const Char8*   text = reinterpret_cast<const Char8*>(data + 1);
  Int            n = Int(size - 1);
  FtpReplyReader reader;
  for (Int at = 0; at < n;) {
    Int len = Int(piece) < n - at ? Int(piece) : n - at;
    Int used = reader.feed(text + at, len);
    if (used < 0 || used > len || reader.length() > FtpReplyReader::MAX) __builtin_trap();
    if (reader.done()) {
      Int port = -1;
      if (FtpPasvPort(reader.text(), port) ? port < 1 || port > 65535 : port != 0) __builtin_trap();
      reader.reset();
    }
    at += used;
  }
  // The whole input as one reply text, terminated.
  std::string whole(text, size_t(n));
  Int         port = -1;
  if (FtpPasvPort(whole.c_str(), port) ? port < 1 || port > 65535 : port != 0) __builtin_trap();
  return 0;
}
