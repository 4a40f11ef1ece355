/*
 * Finds the end of one FTP reply in a stream that may be cut anywhere: feed keeps its line state
 * between calls and, once done, takes nothing more until reset.
 */
#include "net/ftp_reply.h"

namespace MV {
namespace {
Bool Digit(Char8 c) { return c >= '0' && c <= '9'; }
} // namespace

void FtpReplyReader::reset() {
  _length = 0;
  _text[0] = 0;
  _lineChars = 0;
  _first = true;
  _multi = _done = false;
}

Int FtpReplyReader::feed(const Char8* data, Int size) {
  Int used = 0;
  while (used < size && !_done) {
    Char8 c = data[used++];
    if (_length < MAX) _text[_length++] = c, _text[_length] = 0;
    if (c != '\n') {
      if (_lineChars < 4) _start[_lineChars] = c;
      _lineChars++;
      continue;
    }
    Bool coded = _lineChars >= 3 && Digit(_start[0]) && Digit(_start[1]) && Digit(_start[2]);
    // A line of just three digits ended by a bare LF is treated like one ended by CR LF, so both
    // can close a multi-line reply.
    Char8 fourth = _lineChars >= 4 ? _start[3] : '\r';
    if (_first) {
      _first = false;
      if (coded && fourth == '-') {
        _multi = true;
        for (Int i = 0; i < 3; i++) _code[i] = _start[i];
      } else _done = true;
    } else if (coded && _start[0] == _code[0] && _start[1] == _code[1] && _start[2] == _code[2] &&
               (fourth == ' ' || fourth == '\r'))
      _done = true;
    _lineChars = 0;
  }
  return used;
}
} // namespace MV
