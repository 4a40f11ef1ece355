/*
 * Edits one line's text while keeping the per-character types of both modes in step with it,
 * answers questions about spaces and words, and decides when tokens are made again. Insert, remove
 * and clip leave the token lists alone and only set `changed`, so tokens describe the old text
 * until parse runs. Parse either tokenizes or, when just the comment state differs, exchanges the
 * two modes.
 */
#include "edit/code/line.h"

#include <cstring>

#include "edit/code/code_chars.h"
#include "edit/code/source.h"
#include "gui/text.h" // the widget the constructor must be able to destroy
#include "platform/uuid.h"

namespace MV::Edit {
// Ids are handed out from the end of a per-thread pool, so no lock is needed; an empty pool is
// refilled whole, once per 256 ids.
UID NewLineId() {
  constexpr Int BATCH = 256;
  thread_local UID pool[BATCH];
  thread_local Int left = 0;
  if (!left) {
    Platform::RandomBytes(pool, sizeof(pool));
    left = BATCH;
  }
  UID id = pool[--left];
  id.b[6] = Byte((id.b[6] & 0x0F) | 0x40); // version 4, as UID::randomize
  id.b[8] = Byte((id.b[8] & 0x3F) | 0x80);
  return id;
}

Line::Line() : id(NewLineId()) {}

Bool Line::cpp() const { return source && source->cpp; }

namespace {
Int Clamp(Int x, Int max) { return x < 0 ? 0 : x > max ? max : x; }

void InsertTypes(LineTypes& types, Int x, Int n, Byte type) {
  if (n <= 0) return;
  Int old = types.elms();
  // The types can be shorter than the text, as in an emptied alt_mode, so x is clamped again here.
  // With 5 types, x 2 and n 3, the list grows to 8, three bytes move from 2 to 5, and 2..4 are
  // filled.
  x = Clamp(x, old);
  types.setNum(old + n);
  Byte* t = types.data();
  std::memmove(t + x + n, t + x, size_t(old - x));
  std::memset(t + x, type, size_t(n));
}

void RemoveTypes(LineTypes& types, Int x, Int n) {
  Int old = types.elms();
  // A start before the line uses up part of the count: x -2 with n 5 becomes x 0 with n 3.
  if (x < 0) n += x, x = 0;
  if (x >= old || n <= 0) return;
  if (n > old - x) n = old - x;
  Byte* t = types.data();
  std::memmove(t + x, t + x + n, size_t(old - x - n));
  types.setNum(old - n);
}
} // namespace

Line& Line::insert(Int x, const Str& text, Byte type) {
  x = Clamp(x, length());
  Str::insert(x, text);
  InsertTypes(types, x, text.length(), type);
  InsertTypes(alt_mode.types, x, text.length(), type);
  changed = true;
  return *this;
}

Line& Line::append(Char8 c) { return insert(length(), Str(c), TOKEN_NONE); }
Line& Line::append(Char c) { return insert(length(), Str(c), TOKEN_NONE); }

Line& Line::remove(Int x, Int n) {
  if (x < 0) n += x, x = 0;
  if (n > length() - x) n = length() - x;
  if (n > 0) {
    Str::remove(x, n);
    RemoveTypes(types, x, n);
    RemoveTypes(alt_mode.types, x, n);
  }
  // Set even when nothing was removed, so trimEnd on a line without trailing spaces also makes the
  // next parse tokenize.
  changed = true;
  return *this;
}

Line& Line::clip(Int n) {
  if (n < 0) n = 0;
  Str::clip(n < length() ? n : length());
  if (types.elms() > n) types.setNum(n);
  if (alt_mode.types.elms() > n) alt_mode.types.setNum(n);
  changed = true;
  return *this;
}

Line& Line::setText(const Str& text) {
  Str::clear();
  LineMode::clear();
  alt_mode.clear();
  preproc_tokens.clear();
  changed = true;
  static_cast<Str&>(*this) = text;
  return *this;
}

Line& Line::trimEnd() {
  Int end = length();
  while (end > 0 && (*this)[end - 1] == u' ') end--;
  return remove(end, length() - end);
}

Int Line::textStart() const {
  for (Int i = 0; i < length(); i++)
    if ((*this)[i] != u' ') return i;
  return 0;
}

Int Line::textEnd() const {
  for (Int i = length(); i > 0; i--)
    if ((*this)[i - 1] != u' ') return i;
  return 0;
}

// textStart could not tell this, since it gives 0 both for a blank line and for text at column 0.
Bool Line::blank() const { return !textEnd(); }

Char Line::prevNonSpace(Int x, Int* at) const {
  for (Int i = Clamp(x, length()) - 1; i >= 0; i--)
    if ((*this)[i] != u' ') {
      if (at) *at = i;
      return (*this)[i];
    }
  if (at) *at = -1;
  return 0;
}

Char Line::nextNonSpace(Int x, Int* at) const {
  for (Int i = x < 0 ? 0 : x; i < length(); i++)
    if ((*this)[i] != u' ') {
      if (at) *at = i;
      return (*this)[i];
    }
  if (at) *at = -1;
  return 0;
}

Int Line::wordStart(Int x) const {
  x = Clamp(x, length());
  const CHAR_TYPE kind = CodeCharType((*this)[x]);
  while (x > 0 && CodeCharType((*this)[x - 1]) == kind && !IsSeparator((*this)[x - 1])) x--;
  return x;
}

Int Line::wordEnd(Int x) const {
  x = Clamp(x, length());
  if (x >= length()) return x;
  const CHAR_TYPE kind = CodeCharType((*this)[x]);
  for (x++; x < length() && CodeCharType((*this)[x]) == kind && !IsSeparator((*this)[x]);) x++;
  return x;
}

Int Line::wordStartBefore(Int x) const {
  x = Clamp(x, length());
  while (x > 0 && type(x) <= TOKEN_RESERVED) x--;
  return wordStart(x);
}

Bool Line::parse(Bool starts, Bool pre_in, Bool both) {
  if (changed || pre_in != preproc_in) {
    LineMode::parse(*this, *this, starts, pre_in);
    if (both) alt_mode.parse(*this, *this, !starts, pre_in);
    else alt_mode.clear();
    alt_valid = both;
    changed = false;
    return true;
  }
  if (starts != starts_in_comment) {
    if (alt_valid) {
      // The flags move along with the lists, so starts_in_comment now equals `starts` and a
      // repeated call does nothing.
      LineMode::swap(alt_mode);
    } else {
      LineMode::parse(*this, *this, starts, pre_in);
      if (both) alt_mode.parse(*this, *this, !starts, pre_in);
      alt_valid = both;
    }
  }
  return false;
}

void Line::clearSymbols() {
  for (Int i = 0; i < tokens.elms(); i++) tokens[i].clearParse();
  // The other mode is cleared too, because a later swap can put its tokens in force without
  // tokenizing them.
  for (Int i = 0; i < alt_mode.tokens.elms(); i++) alt_mode.tokens[i].clearParse();
  for (Int i = 0; i < preproc_tokens.elms(); i++) preproc_tokens[i].clearParse();
}
} // namespace MV::Edit
