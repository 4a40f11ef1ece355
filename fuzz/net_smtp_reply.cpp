// The mail sender's reader of server replies: the bytes arrive in pieces
// (the first byte gives the piece size) and whole replies are taken off the
// front as they complete, as the sender does. A reply never reaches past
// what arrived, and nothing is lost or taken twice.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/smtp_reply.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t            piece = size_t(data[0]) + 1, taken = 0;
  std::vector<char> buf;
  for (size_t at = 1; at < size;) {
    size_t n = size - at < piece ? size - at : piece;
    buf.insert(buf.end(), data + at, data + at + n);
    at += n;
    while (Int len = SmtpReplyLength(buf.data(), Int(buf.size()))) {
      if (len < 0 || size_t(len) > buf.size() || buf[size_t(len) - 1] != '\n') __builtin_trap();
      taken += size_t(len);
      buf.erase(buf.begin(), buf.begin() + len);
    }
  }
  if (taken + buf.size() != size - 1) __builtin_trap();
  return 0;
}
