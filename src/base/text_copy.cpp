/*
 * Measures, copies and appends zero-terminated texts in buffers of fixed size, converting between
 * Char8 and Char on the way. Set, SetLength and Append all write through CopyInto, which cuts the
 * text to the room given and always terminates it.
 */
#include "base/text_copy.h"

#include "base/char.h"

namespace MV {
template <typename C> static Int LengthT(const C* t) {
  Int n = 0;
  if (t)
    while (t[n]) n++;
  return n;
}
Int Length(CChar8* t) { return LengthT(t); }
Int Length(CChar* t) { return LengthT(t); }

Bool HasUnicode(CChar8* t) {
  // The cast to Byte matters where Char8 is signed: 0xE9 would otherwise read as -23 and never
  // reach 0x80.
  if (t)
    for (; *t; t++)
      if (Byte(*t) >= 0x80) return true;
  return false;
}
Bool HasUnicode(CChar* t) {
  if (t)
    for (; *t; t++)
      if (*t > 127) return true;
  return false;
}

// Copies src into dest[0 .. room-1] (room >= 1) and terminates; returns the count.
template <typename D, typename S> static Int CopyInto(D* dest, const S* src, Int room) {
  Int n = 0;
  // One element is held back for the terminator: "hello" with room 4 stores "hel" and returns 3. A
  // null src leaves an empty text.
  if (src)
    for (; n < room - 1 && src[n]; n++) dest[n] = _CharConv(src[n], dest);
  dest[n] = 0;
  return n;
}

template <typename D, typename S> static D* SetT(D* dest, const S* src, Int dest_elms) {
  if (dest && dest_elms > 0) CopyInto(dest, src, dest_elms);
  return dest;
}
Char8* Set(Char8* dest, CChar8* src, Int dest_elms) { return SetT(dest, src, dest_elms); }
Char*  Set(Char* dest, CChar8* src, Int dest_elms) { return SetT(dest, src, dest_elms); }
Char*  Set(Char* dest, CChar* src, Int dest_elms) { return SetT(dest, src, dest_elms); }
Char8* Set(Char8* dest, CChar* src, Int dest_elms) { return SetT(dest, src, dest_elms); }

Int SetLength(Char* dest, CChar* src, Int dest_elms) {
  return (dest && dest_elms > 0) ? CopyInto(dest, src, dest_elms) : 0;
}

template <typename D, typename S> static D* AppendT(D* dest, const S* src, Int dest_elms) {
  if (!dest || !src) return dest;
  // The terminator is looked for only inside the buffer: a full buffer has no room.
  Int length = 0;
  while (length < dest_elms && dest[length]) length++;
  // With dest_elms 8 and 5 characters present, room is 3: two more characters and the terminator.
  if (dest_elms - length > 1) CopyInto(dest + length, src, dest_elms - length);
  return dest;
}
Char8* Append(Char8* dest, CChar8* src, Int dest_elms) { return AppendT(dest, src, dest_elms); }
Char*  Append(Char* dest, CChar8* src, Int dest_elms) { return AppendT(dest, src, dest_elms); }
Char*  Append(Char* dest, CChar* src, Int dest_elms) { return AppendT(dest, src, dest_elms); }
} // namespace MV
