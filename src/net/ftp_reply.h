// FtpReplyReader: collects one FTP reply from the bytes of a control
// connection. A first line "ddd-..." opens a multi-line reply that ends with
// the line starting "ddd " (the same three digits); any other first line is
// the whole reply. Lines end at LF (CR LF as sent). The first MAX bytes are
// kept; the rest of a longer reply is read and dropped, so that the next
// reply starts where it should.
#pragma once
#include "base/types.h"

namespace MV {
struct FtpReplyReader {
  static constexpr Int MAX = 10239; // bytes of a reply that are kept

  FtpReplyReader() { reset(); }
  void reset();

  // Takes bytes up to the end of the reply; returns how many it took (the
  // rest belong to the next reply).
  Int  feed(const Char8* data, Int size);
  Bool done() const { return _done; }
  // The kept bytes, terminated.
  const Char8* text() const { return _text; }
  Int          length() const { return _length; }

 private:
  Char8 _text[MAX + 1];
  Int   _length;
  Char8 _start[4];  // the first characters of the line being read
  Int   _lineChars; // characters of that line so far
  Char8 _code[3];   // of a multi-line reply
  Bool  _first, _multi, _done;
};
} // namespace MV
