// Inside the string classes: the growth rules shared by Str and Str8 and raw
// access for the code that formats straight into a string. For the string
// and formatting sources only; everyone else uses base/str.h.
#pragma once
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/char.h"
#include "base/memory.h"
#include "base/str.h"

namespace MV {
// A string beyond the Int range: nothing can hold it.
[[noreturn]] void _StrTooLong();

struct _StrOps {
  // Named through the public last() so that code outside the friend (the
  // shared editing helpers) may spell it too.
  template <typename S> using C = decltype(std::declval<const S&>().last());

  static Int Checked(I64 n) {
    if (n > INT_MAX) _StrTooLong();
    return Int(n);
  }

  // A borrowed text: characters a container owns (the XML document model's
  // block, shared by equal names; a cached symbol's key, which its cache
  // element stores), which outlive the string as long as it
  // stays in that container. Capacity 0 marks it; it is read-only, so every
  // change takes an own buffer first, and nothing frees it.
  template <typename S> static Bool Borrowed(const S& s) { return !s._capacity && s._data; }
  // s made a borrowed view of t[0 .. L-1], whose t[L] is 0 (empty for L <= 0).
  template <typename S> static void Borrow(S& s, const C<S>* t, Int L) {
    Release(s);
    s._capacity = s._length = 0;
    if (L <= 0) return;
    s._data = const_cast<C<S>*>(t);
    s._length = L;
  }
  // Lets go of the buffer: frees an own one, forgets a borrowed one.
  template <typename S> static void Release(S& s) {
    if (s._capacity) Free(s._data);
    s._data = null;
  }
  // A borrowed text copied into an own buffer of exactly length + 1.
  template <typename S> static void Own(S& s) {
    if (!Borrowed(s)) return;
    const C<S>* t = s._data;
    Alloc(s._data, s._length + 1);
    std::memcpy(s._data, t, sizeof(C<S>) * UIntPtr(s._length));
    s._data[s._length] = 0;
    s._capacity = s._length + 1;
  }

  // A buffer of `cap` characters keeping the text (cap > length).
  template <typename S> static void Resize(S& s, Int cap) {
    if (Borrowed(s)) { // copied, never resized in place
      const C<S>* t = s._data;
      Alloc(s._data, cap);
      std::memcpy(s._data, t, sizeof(C<S>) * (UIntPtr(s._length) + 1));
      s._capacity = cap;
      return;
    }
    Bool empty = !s._data;
    Ptr  p = s._data;
    _Realloc(p, sizeof(C<S>) * UIntPtr(cap), sizeof(C<S>) * UIntPtr(s._capacity));
    s._data = static_cast<C<S>*>(p);
    if (empty) s._data[0] = 0;
    s._capacity = cap;
  }

  // Writes t[0 .. L-1] at d, converting and skipping the character 0;
  // returns the count written.
  template <typename D, typename T> static Int Put(D* d, const T* t, Int L) {
    if (L <= 0) return 0;
    if constexpr (std::is_same_v<D, T>) {
      std::memmove(d, t, sizeof(D) * UIntPtr(L));
      return L;
    } else {
      Int n = 0;
      for (Int i = 0; i < L; i++)
        if (D c = _CharConv(t[i], d)) d[n++] = c;
      return n;
    }
  }

  template <typename S> static Bool Inside(const S& s, CPtr t) {
    return s._data && t >= static_cast<CPtr>(s._data) && t < static_cast<CPtr>(s._data + s._capacity);
  }

  // A string holding exactly t[0 .. L-1].
  template <typename S, typename T> static void Init(S& s, const T* t, Int L) {
    if (L <= 0) return;
    Alloc(s._data, L + 1);
    s._capacity = L + 1;
    s._length = Put(s._data, t, L);
    s._data[s._length] = 0;
  }
  // A new string holding exactly t[0 .. L-1].
  template <typename S, typename T> static S Piece(const T* t, Int L) {
    S s;
    Init(s, t, L);
    return s;
  }

  // Assignment: a buffer too small is replaced by one of exactly L + 1
  // (the old text is not kept); an empty text keeps the buffer.
  template <typename S, typename T> static S& Assign(S& s, const T* t, Int L) {
    if (L <= 0) {
      SetLength(s, 0);
      return s;
    }
    if constexpr (std::is_same_v<C<S>, T>)
      if (t == s._data && L == s._length) return s;
    // A source inside the buffer always fits it, so it is never freed here
    // (a borrowed buffer fits nothing, and is not freed either).
    if (s._capacity < L + 1) {
      Release(s);
      Alloc(s._data, L + 1);
      s._capacity = L + 1;
    }
    s._length = Put(s._data, t, L);
    s._data[s._length] = 0;
    return s;
  }

  // A copy of t with room for `extra` more characters; always allocated.
  template <typename S> static void InitExtra(S& s, const S& t, Int extra) {
    if (extra < 0) extra = 0;
    s._capacity = Checked(I64(t._length) + extra + 1);
    Alloc(s._data, s._capacity);
    s._length = Put(s._data, t._data, t._length);
    s._data[s._length] = 0;
  }

  template <typename S> static S& Del(S& s) {
    Release(s);
    s._capacity = s._length = 0;
    return s;
  }

  // Taking the other buffer is only a shortcut where assigning would have
  // allocated a buffer of exactly that size anyway.
  template <typename S> static S& MoveAssign(S& s, S& t) {
    if (&s != &t && s._capacity < t._length + 1 && t._capacity == t._length + 1) {
      Release(s);
      s._data = t._data;
      s._capacity = t._capacity;
      s._length = t._length;
      t._data = null;
      t._capacity = t._length = 0;
      return s;
    }
    return Assign(s, t._data, t._length);
  }

  // t inserted before character i (clamped to 0 .. length).
  template <typename S> static S& Insert(S& s, Int i, const S& t) {
    if (!t._length) return s;
    if (&t == &s) return Insert(s, i, S(t));
    if (i < 0) i = 0;
    if (i > s._length) i = s._length;
    Int need = Checked(I64(s._length) + t._length + 1);
    if (s._capacity < need) Resize(s, need);
    std::memmove(s._data + i + t._length, s._data + i, sizeof(C<S>) * (UIntPtr(s._length - i) + 1));
    std::memcpy(s._data + i, t._data, sizeof(C<S>) * UIntPtr(t._length));
    s._length += t._length;
    return s;
  }

  // Appending text: grows to length + L + 17 when it does not fit.
  template <typename S, typename T> static S& Append(S& s, const T* t, Int L) {
    if (L <= 0) return s;
    I64 need = I64(s._length) + L + 1;
    if (s._capacity < need) {
      Int cap = Checked(need + 16);
      IntPtr at = -1;
      if constexpr (std::is_same_v<C<S>, T>)
        if (Inside(s, t)) at = t - s._data; // s += s: the source moves with the buffer
      Resize(s, cap);
      if constexpr (std::is_same_v<C<S>, T>)
        if (at >= 0) t = s._data + at;
    }
    s._length += Put(s._data + s._length, t, L);
    s._data[s._length] = 0;
    return s;
  }

  // The units of t[0 .. L-1] other than 0 written over s's text, in one
  // pass, when its own buffer holds L + 1: what clearing s and appending
  // the runs between the zeros gives, without a call per run. False, s
  // unchanged, when the buffer is smaller (a borrowed text has none); t
  // must not lie in s's buffer.
  template <typename S> static Bool OverwriteNonZero(S& s, const C<S>* t, Int L) {
    if (s._capacity < L + 1) return false;
    C<S>* d = s._data;
    Int   n = 0;
    for (Int i = 0; i < L; i++)
      if (C<S> c = t[i]) d[n++] = c;
    d[n] = 0;
    s._length = n;
    return true;
  }

  // Appending one character: grows the capacity by 32 when it is full.
  template <typename S> static S& AppendChar(S& s, C<S> c) {
    if (!c) return s;
    if (s._length + 1 >= s._capacity) Resize(s, Checked(I64(Borrowed(s) ? s._length + 1 : s._capacity) + 32));
    s._data[s._length++] = c;
    s._data[s._length] = 0;
    return s;
  }

  // Assigning one character: a buffer under 2 becomes one of 32.
  template <typename S> static S& AssignChar(S& s, C<S> c) {
    if (s._capacity < 2) {
      Release(s);
      Alloc(s._data, 32);
      s._capacity = 32;
    }
    s._data[0] = c;
    s._data[1] = 0;
    s._length = c ? 1 : 0;
    return s;
  }

  // a + t: one allocation holding exactly the joined text.
  template <typename R, typename S, typename T> static R Concat(const S& a, const T* t, Int L) {
    R r;
    if (L < 0) L = 0;
    Int total = Checked(I64(a._length) + L);
    if (!total) return r;
    Alloc(r._data, total + 1);
    r._capacity = total + 1;
    r._length = Put(r._data, a._data, a._length);
    r._length += Put(r._data + r._length, t, L);
    r._data[r._length] = 0;
    return r;
  }

  // A string of n characters to be written through Data.
  template <typename S> static void SetRaw(S& s, Int n) {
    s.del();
    if (n <= 0) return;
    Alloc(s._data, n + 1);
    s._capacity = n + 1;
    s._length = n;
    s._data[n] = 0;
  }
  // The characters to write (a borrowed text is copied first).
  template <typename S> static C<S>* Data(S& s) {
    Own(s);
    return s._data;
  }
  // Shortens after writing fewer characters than SetRaw reserved (or than
  // the text had); a borrowed text emptied lets go of its view.
  template <typename S> static void SetLength(S& s, Int n) {
    if (Borrowed(s)) {
      if (!n) {
        s._data = null;
        s._length = 0;
        return;
      }
      Own(s);
    }
    s._length = n;
    if (s._data) s._data[n] = 0;
  }
};
} // namespace MV
