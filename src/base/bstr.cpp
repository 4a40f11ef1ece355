/*
 * Manages text views that either borrow characters or own a heap copy, with the owned flag
 * deciding whether Free runs. Each change of content releases the old copy first and then borrows
 * or allocates. Conversions to Str copy the runs between 0 characters, while comparisons work on
 * the raw units.
 */
#include "base/bstr.h"

#include <cstring>

#include "base/char.h"
#include "base/memory.h"
#include "base/str_ops.h"
#include "base/text_copy.h"

namespace MV {
BStr& BStr::del() {
  if (_owned) Free(_data);
  _owned = false;
  _data = null;
  _length = 0;
  return *this;
}

BStr& BStr::operator=(const BStr& src) {
  // set() begins by freeing the current copy, so assigning a view to itself must stop here.
  if (this == &src) return *this;
  if (src._owned) return set(src.asStr());
  return setBorrowed(src._data, src._length);
}

BStr& BStr::setBorrowedSlow(CChar* text, Int length) {
  del();
  if (length < 0) length = Length(text);
  if (!text) length = 0;
  _data = length ? const_cast<Char*>(text) : null;
  _length = length;
  return *this;
}

BStr& BStr::set(const Str& s) {
  del();
  if (Int n = s.length()) {
    Alloc(_data, n);
    std::memcpy(_data, s(), sizeof(Char) * size_t(n));
    _owned = true;
    _length = n;
  }
  return *this;
}

BStr& BStr::extend(Int n) {
  if (!_owned) {
    _length += n;
    if (_length < 0) _length = 0;
  }
  return *this;
}

Str BStr::asStr() const {
  // The loop runs one step past the end to flush the last run: for a, b, 0, c it appends "ab" at i
  // = 2 and "c" at i = 4.
  Str s(S, _length); // room for all, so the characters append without regrowing
  // Runs between 0 characters (which are skipped) are appended whole.
  for (Int i = 0, run = 0; i <= _length; i++)
    if (i == _length || !_data[i]) {
      if (i > run) _StrOps::Append(s, _data + run, i - run);
      run = i + 1;
    }
  return s;
}

void BStr::copyTo(Str& s) const {
  // Into s's own buffer, which callers keep as scratch for many tokens;
  // unless the view lies in that buffer.
  CChar* own = s();
  // Clearing or overwriting s would destroy the characters being read, so a separate string is
  // built first.
  if (own && _data >= own && _data <= own + s.length()) {
    s = asStr();
    return;
  }
  if (_StrOps::OverwriteNonZero(s, _data, _length)) return; // the scratch has room: most tokens
  s.clear();
  for (Int i = 0, run = 0; i <= _length; i++)
    if (i == _length || !_data[i]) {
      if (i > run) _StrOps::Append(s, _data + run, i - run);
      run = i + 1;
    }
}

static Bool SameUnits(const BStr& a, CChar* b, Int n) {
  return a.length() == n && (!n || !std::memcmp(a.data(), b, sizeof(Char) * size_t(n)));
}

Bool operator==(const BStr& a, const BStr& b) { return SameUnits(a, b.data(), b.length()); }
Bool operator==(const BStr& a, const Str& b) { return SameUnits(a, b(), b.length()); }

Bool _EqualText8(const BStr& a, CChar8* b) {
  if (!b) return !a.length();
  const Char* d = a.data();
  Int         n = a.length();
  for (Int i = 0; i < n; i++)
    if (!b[i] || d[i] != Char8To16(b[i])) return false;
  return !b[n];
}

Int Compare(const Str& a, const BStr& b) {
  for (Int i = 0; i < b.length(); i++) {
    Char x = a[i], y = b[i];
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return a.length() > b.length() ? 1 : 0;
}

Str& operator+=(Str& s, const BStr& b) { return s += b.asStr(); }
Str  operator+(const Str& s, const BStr& b) { return s + b.asStr(); }
} // namespace MV
