// Str (UTF-16) and Str8 (bytes of the ANSI code page): owned, zero-terminated
// text with a length and spare capacity. Numbers and vectors format
// themselves when assigned or appended; `==` ignores case. The character 0
// is never stored: appending or converting one skips it.
//
// Growth is part of the contract (callers and the file forms rely on it):
// assigning allocates exactly length + 1 when the buffer is too small,
// appending text grows to length + L + 17, appending a character grows the
// capacity by 32, and `+` returns a string that holds exactly its text.
#pragma once
#include "base/types.h"

namespace MV {
struct Str8;
struct File;
template <typename T> struct Memc;
struct Vec2;
struct Vec;
struct Vec4;
struct VecD2;
struct VecD;
struct VecD4;
struct VecI2;
struct VecI;
struct VecI4;
struct VecB4;

struct Str {
  constexpr Str() {}
  Str(Char8 c);
  Str(Char c);
  Str(CChar8* t);
  Str(CChar* t);
  Str(const Str& s);
  Str(const Str8& s);
  Str(Str&& s) noexcept : _data(s._data), _capacity(s._capacity), _length(s._length) {
    s._data = null;
    s._capacity = s._length = 0;
    if (!_capacity && _data) ownBorrowed(); // a view's owner may go first
  }
  Str(const Str& s, Int extra); // always allocated: capacity s.length() + extra + 1
  ~Str() { if (_data) del(); }
  Str& del(); // frees the buffer

  Str& operator=(CChar8* t);
  Str& operator=(CChar* t);
  Str& operator=(const Str8& s);
  Str& operator=(const Str& s);
  Str& operator=(Str&& s) noexcept;
  Str& operator=(Char8 c);
  Str& operator=(Char c);
  Str& operator=(Bool b);
  Str& operator=(I8 i);
  Str& operator=(I32 i);
  Str& operator=(I64 i);
  Str& operator=(U8 u);
  Str& operator=(U32 u);
  Str& operator=(U64 u);
  Str& operator=(Flt f);
  Str& operator=(Dbl d);
  Str& operator=(CPtr p);
  // The vector forms are defined with the vectors (mv_math).
  Str& operator=(const Vec2& v);
  Str& operator=(const Vec& v);
  Str& operator=(const Vec4& v);
  Str& operator=(const VecD2& v);
  Str& operator=(const VecD& v);
  Str& operator=(const VecD4& v);
  Str& operator=(const VecI2& v);
  Str& operator=(const VecI& v);
  Str& operator=(const VecI4& v);
  Str& operator=(const VecB4& v);

  Str& operator+=(CChar8* t);
  Str& operator+=(CChar* t);
  Str& operator+=(const Str8& s);
  Str& operator+=(const Str& s);
  Str& operator+=(Char8 c);
  Str& operator+=(Char c);
  Str& operator+=(Bool b);
  Str& operator+=(I8 i);
  Str& operator+=(I32 i);
  Str& operator+=(I64 i);
  Str& operator+=(U8 u);
  Str& operator+=(U32 u);
  Str& operator+=(U64 u);
  Str& operator+=(Flt f);
  Str& operator+=(Dbl d);
  Str& operator+=(CPtr p);
  Str& operator+=(const Vec2& v);
  Str& operator+=(const Vec& v);
  Str& operator+=(const Vec4& v);
  Str& operator+=(const VecD2& v);
  Str& operator+=(const VecD& v);
  Str& operator+=(const VecD4& v);
  Str& operator+=(const VecI2& v);
  Str& operator+=(const VecI& v);
  Str& operator+=(const VecI4& v);
  Str& operator+=(const VecB4& v);

  Str operator+(CChar8* t) const;
  Str operator+(CChar* t) const;
  Str operator+(const Str8& s) const;
  Str operator+(const Str& s) const;
  Str operator+(Char8 c) const;
  Str operator+(Char c) const;
  Str operator+(Bool b) const;
  Str operator+(I8 i) const;
  Str operator+(I32 i) const;
  Str operator+(I64 i) const;
  Str operator+(U8 u) const;
  Str operator+(U32 u) const;
  Str operator+(U64 u) const;
  Str operator+(Flt f) const;
  Str operator+(Dbl d) const;
  Str operator+(CPtr p) const;
  Str operator+(const Vec2& v) const;
  Str operator+(const Vec& v) const;
  Str operator+(const Vec4& v) const;
  Str operator+(const VecD2& v) const;
  Str operator+(const VecD& v) const;
  Str operator+(const VecD4& v) const;
  Str operator+(const VecI2& v) const;
  Str operator+(const VecI& v) const;
  Str operator+(const VecI4& v) const;
  Str operator+(const VecB4& v) const;

  // File form (file/file_str.cpp): putStr and getStr. load is always true.
  Bool save(File& f) const;
  Bool load(File& f);

  Str& clear();                       // length 0, the buffer stays
  Str& remove(Int i, Int n = 1);      // range clamped to the text
  Str& removeLast();
  Str& clip(Int n);                   // shortens to n (negative: 0)
  Str& insert(Int i, const Str& s);   // i clamped to 0 .. length
  Str& tailSlash(Bool on);            // adds a backslash, or removes "/" or "\"
  Str& space();                       // " " unless empty or after a line feed
  Str& line();                        // "\n" unless empty or after one

  Char operator[](Int i) const { return UInt(i) < UInt(_length) ? _data[i] : Char(0); } // 0 outside
  Char first() const { return _length ? _data[0] : Char(0); }
  Char last() const { return _length ? _data[_length - 1] : Char(0); }
  Int  length() const { return _length; }
  Bool is() const { return _length > 0; }
  // The text; null while there is no buffer.
  CChar* operator()() const { return _data; }
  operator CChar*() const { return _data; }

 private:
  Char* _data = null;
  Int   _capacity = 0, _length = 0;

  void ownBorrowed(); // a borrowed view copied into an own buffer

  friend struct _StrOps;
  friend struct _StrProbe; // tests read the capacity through it
};

struct Str8 {
  constexpr Str8() {}
  Str8(Char8 c);
  Str8(Char c);
  Str8(CChar8* t);
  Str8(CChar* t);
  Str8(const Str8& s);
  Str8(const Str& s);
  Str8(Str8&& s) noexcept : _data(s._data), _capacity(s._capacity), _length(s._length) {
    s._data = null;
    s._capacity = s._length = 0;
  }
  Str8(const Str8& s, Int extra);
  ~Str8() { if (_data) del(); }
  Str8& del();

  Str8& operator=(CChar8* t);
  Str8& operator=(CChar* t);
  Str8& operator=(const Str8& s);
  Str8& operator=(const Str& s);
  Str8& operator=(Str8&& s) noexcept;
  Str8& operator=(Char8 c);
  Str8& operator=(Char c);
  Str8& operator=(Bool b);
  Str8& operator=(I8 i);
  Str8& operator=(I32 i);
  Str8& operator=(I64 i);
  Str8& operator=(U8 u);
  Str8& operator=(U32 u);
  Str8& operator=(U64 u);
  Str8& operator=(Flt f);
  Str8& operator=(Dbl d);
  Str8& operator=(CPtr p);
  Str8& operator=(const Vec2& v);
  Str8& operator=(const Vec& v);
  Str8& operator=(const Vec4& v);
  Str8& operator=(const VecD2& v);
  Str8& operator=(const VecD& v);
  Str8& operator=(const VecD4& v);
  Str8& operator=(const VecI2& v);
  Str8& operator=(const VecI& v);
  Str8& operator=(const VecI4& v);
  Str8& operator=(const VecB4& v);

  Str8& operator+=(CChar8* t);
  Str8& operator+=(CChar* t);
  Str8& operator+=(const Str8& s);
  Str8& operator+=(const Str& s);
  Str8& operator+=(Char8 c);
  Str8& operator+=(Char c);
  Str8& operator+=(Bool b);
  Str8& operator+=(I8 i);
  Str8& operator+=(I32 i);
  Str8& operator+=(I64 i);
  Str8& operator+=(U8 u);
  Str8& operator+=(U32 u);
  Str8& operator+=(U64 u);
  Str8& operator+=(Flt f);
  Str8& operator+=(Dbl d);
  Str8& operator+=(CPtr p);
  Str8& operator+=(const Vec2& v);
  Str8& operator+=(const Vec& v);
  Str8& operator+=(const Vec4& v);
  Str8& operator+=(const VecD2& v);
  Str8& operator+=(const VecD& v);
  Str8& operator+=(const VecD4& v);
  Str8& operator+=(const VecI2& v);
  Str8& operator+=(const VecI& v);
  Str8& operator+=(const VecI4& v);
  Str8& operator+=(const VecB4& v);

  // Anything wide gives a Str.
  Str8 operator+(CChar8* t) const;
  Str  operator+(CChar* t) const;
  Str8 operator+(const Str8& s) const;
  Str  operator+(const Str& s) const;
  Str8 operator+(Char8 c) const;
  Str  operator+(Char c) const;
  Str8 operator+(Bool b) const;
  Str8 operator+(I8 i) const;
  Str8 operator+(I32 i) const;
  Str8 operator+(I64 i) const;
  Str8 operator+(U8 u) const;
  Str8 operator+(U32 u) const;
  Str8 operator+(U64 u) const;
  Str8 operator+(Flt f) const;
  Str8 operator+(Dbl d) const;
  Str8 operator+(CPtr p) const;
  Str8 operator+(const Vec2& v) const;
  Str8 operator+(const Vec& v) const;
  Str8 operator+(const Vec4& v) const;
  Str8 operator+(const VecD2& v) const;
  Str8 operator+(const VecD& v) const;
  Str8 operator+(const VecD4& v) const;
  Str8 operator+(const VecI2& v) const;
  Str8 operator+(const VecI& v) const;
  Str8 operator+(const VecI4& v) const;
  Str8 operator+(const VecB4& v) const;

  Bool save(File& f) const; // as Str's
  Bool load(File& f);

  Str8& clear();
  Str8& remove(Int i, Int n = 1);
  Str8& removeLast();
  Str8& clip(Int n);
  Str8& insert(Int i, const Str8& s);
  Str8& tailSlash(Bool on);
  Str8& space();
  Str8& line();

  Char8 operator[](Int i) const { return UInt(i) < UInt(_length) ? _data[i] : Char8(0); }
  Char8 first() const { return _length ? _data[0] : Char8(0); }
  Char8 last() const { return _length ? _data[_length - 1] : Char8(0); }
  Int   length() const { return _length; }
  Bool  is() const { return _length > 0; }
  CChar8* operator()() const { return _data; }
  operator CChar8*() const { return _data; }

 private:
  Char8* _data = null;
  Int    _capacity = 0, _length = 0;

  friend struct _StrOps;
  friend struct _StrProbe;
};

inline Int Elms(const Str& s) { return s.length(); }
inline Int Elms(const Str8& s) { return s.length(); }

// The global empty string that text expressions start from; never changed.
extern const Str S;

// Case-insensitive (Equal of base/text_compare.h); the reversed and `!=`
// forms follow from these.
Bool operator==(const Str& a, const Str& b);
Bool operator==(const Str& a, const Str8& b);
Bool operator==(const Str& a, CChar* b);
Bool operator==(const Str& a, CChar8* b);
Bool operator==(const Str8& a, const Str8& b);
Bool operator==(const Str8& a, CChar* b);
Bool operator==(const Str8& a, CChar8* b);
// Exactly one character that compares equal to c.
Bool operator==(const Str& s, Char c);
Bool operator==(const Str& s, Char8 c);
Bool operator==(const Str8& s, Char c);
Bool operator==(const Str8& s, Char8 c);

// Separators equal and one trailing separator ignored (ComparePath of
// base/text_compare.h on the two texts).
Int  ComparePath(const Str& a, const Str& b, Bool case_sensitive = false);
Bool EqualPath(const Str& a, const Str& b, Bool case_sensitive = false);

Str SkipStartSpaces(const Str& s);                  // without leading spaces and tabs
Str SkipStart(const Str& s, const Str& start);      // without the prefix, ignoring case
Str SkipStartPath(const Str& s, const Str& start);  // the part after the leading path
Str SkipEnd(const Str& s, const Str& end);          // without the suffix, ignoring case
Str Replace(const Str& s, Char from, Char to);      // `to` 0 removes the `from` characters
// Non-overlapping occurrences; with whole_words an occurrence whose outer
// characters are word characters must not touch other word characters.
Str Replace(const Str& s, const Str& from, const Str& to, Bool case_sensitive = false, Bool whole_words = false);
Str CaseDown(const Str& s);
Str CaseUp(const Str& s);
// The pieces between separators, empty ones included: always at least one
// element ("" gives one empty piece). Use it with base/memc.h included.
Memc<Str> Split(const Str& s, Char separator);
} // namespace MV
