/*
 * Switch tables for separators and bracket-matching groups; the result depends on the argument
 * alone, and unlisted values take the default, false or 4.
 */
#include "edit/code/code_chars.h"

namespace MV {
Bool IsSeparator(Char c) {
  switch (c) {
    case u'(':
    case u')':
    case u',':
    case u';':
    case u'[':
    case u']':
    case u'{':
    case u'}': return true;
    default: return false;
  }
}

Int ColorGroup(Byte t) {
  switch (t) {
    case TOKEN_COMMENT: return 5;
    case TOKEN_TEXT8:
    case TOKEN_CHAR8: return 6;
    case TOKEN_TEXT16:
    case TOKEN_CHAR16: return 7;
    default: return 4;
  }
}
} // namespace MV
