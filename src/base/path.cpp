/*
 * Cuts UTF-16 paths into parts by looking for separators, drives and dots, and joins parts into
 * new paths. Small helpers reduce a text to an index or a length, and the C-string and Str forms
 * share them, so both cut at the same place and differ in how the result is handed over.
 * GetRelativePath walks two paths from the front with GetStart and GetStartNot, then climbs with
 * GetPath. Dot folding and the system folders come from the platform layer.
 */
#include "base/path.h"

#include "base/app.h"
#include "base/str_ops.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "platform/fs.h"
#include "platform/path.h"

namespace MV {
namespace {
Bool IsLetter(Char c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

Int LastSlash(CChar* t, Int len) {
  for (Int i = len - 1; i >= 0; i--)
    if (IsSlash(t[i])) return i;
  return -1;
}
Int FirstSlash(CChar* t, Int len) {
  for (Int i = 0; i < len; i++)
    if (IsSlash(t[i])) return i;
  return -1;
}
// Index of the last "." that no separator follows, -1 without one.
Int ExtDot(CChar* t, Int len) {
  // Backwards, so the last dot wins: "a.tar.gz" gives 5, while "a.b/c" gives -1 because the
  // separator is met first.
  for (Int i = len - 1; i >= 0; i--) {
    if (t[i] == u'.') return i;
    if (IsSlash(t[i])) break;
  }
  return -1;
}

// Lengths of the results that start the text; a null text comes with len 0.
Int PathLength(CChar* t, Int len) {
  if (IsDrive(t)) return 0;
  Int s = LastSlash(t, len);
  // A separator at index 0 is the root and is kept, so "/a" gives 1; elsewhere it is cut off, so
  // "a/b/c" gives 3 and "C:\a" gives 2.
  return s < 0 ? 0 : s == 0 ? 1 : s;
}
Int ExtNotLength(CChar* t, Int len) {
  Int d = ExtDot(t, len);
  return d < 0 ? len : d;
}
Int StartLength(CChar* t, Int len) {
  Int s = FirstSlash(t, len);
  return s < 0 ? len : s;
}

// The first n characters of t into a path buffer; too long a result leaves
// the buffer empty and gives null.
Char* ToBuffer(CChar* t, Int n, Char* buf) {
  if (!buf) return null;
  // n leaves out the terminator, so 259 characters are the most that fit.
  if (n >= PATH_ELMS) {
    buf[0] = 0;
    return null;
  }
  for (Int i = 0; i < n; i++) buf[i] = t[i];
  buf[n] = 0;
  return buf;
}
} // namespace

// Each character is read after the one before it has passed, so a short text is not read beyond
// its terminator. "C:" and "C:\" pass, "C:\a" does not.
Bool IsDrive(CChar* t) {
  return t && IsLetter(t[0]) && t[1] == u':' && (!t[2] || (IsSlash(t[2]) && !t[3]));
}
Bool HasDrive(const Str& t) { return IsLetter(t[0]) && t[1] == u':' && (!t[2] || IsSlash(t[2])); }
Bool HasRemote(const Str& t) { return t.length() > 1 && t[0] == u'\\' && t[1] == u'\\'; }
Bool FullPath(const Str& t) { return HasDrive(t) || HasRemote(t); }

CChar* GetBase(CChar* t) {
  if (!t || IsDrive(t)) return t;
  Int s = LastSlash(t, Length(t));
  // Without a separator s is -1 and the sum is t itself; for "a/" it points at the terminator, an
  // empty name.
  return t + s + 1;
}
Str GetBase(const Str& t) { return Str(GetBase(t())); }

CChar* GetExt(CChar* t) {
  Int d = ExtDot(t, Length(t));
  return d < 0 ? null : t + d + 1;
}
Str GetExt(const Str& t) { return Str(GetExt(t())); }

Char* GetExtNot(CChar* t, Char* buf) { return ToBuffer(t, ExtNotLength(t, Length(t)), buf); }
Str   GetExtNot(const Str& t) { return _StrOps::Piece<Str>(t(), ExtNotLength(t(), t.length())); }

Char* GetPath(CChar* t, Char* buf) { return ToBuffer(t, PathLength(t, Length(t)), buf); }
Str   GetPath(const Str& t) { return _StrOps::Piece<Str>(t(), PathLength(t(), t.length())); }

Char* GetStart(CChar* t, Char* buf) { return ToBuffer(t, StartLength(t, Length(t)), buf); }
Str   GetStart(const Str& t) { return _StrOps::Piece<Str>(t(), StartLength(t(), t.length())); }

CChar* GetStartNot(CChar* t) {
  Int s = FirstSlash(t, Length(t));
  // Null means no separator, an empty text that the separator came last, so "a" and "a/" stay
  // distinguishable here.
  return s < 0 ? null : t + s + 1;
}
Str GetStartNot(const Str& t) { return Str(GetStartNot(t())); }

// Drops the leading components both texts share, then climbs out of what is left of `from`. From
// "C:\a\b" to "C:\a\c\d" the loop strips "C:" and "a", leaving "b" and "c\d"; one level up gives
// "..\c\d".
Str GetRelativePath(const Str& from_folder, const Str& target) {
  Str from = from_folder, path = target;
  if (FullPath(path) || FullPath(from))
    if (!Equal(GetStart(from)(), GetStart(path)())) return path;
  for (;;) {
    Str s = GetStart(path);
    // The shared part ends at the first differing component, or when either text is down to its
    // last one.
    if (s.length() == path.length() || s.length() == from.length() || !Equal(s(), GetStart(from)())) break;
    path = GetStartNot(path);
    from = GetStartNot(from);
  }
  // One level up for each component left in `from`. GetPath of a lone
  // separator is that separator again, so stop when it no longer shortens.
  while (from.is()) {
    path = Str(u"..\\") + path;
    Str up = GetPath(from);
    if (up.length() >= from.length()) break;
    from = up;
  }
  return path;
}

// Copies component by component and takes the last one back at each ".." that has a separator
// after it: "a/b/../c" grows to "a/b/", shrinks to "a/" and ends as "a/c". A ".." at the very end
// is copied as it stands.
Str PathFix(const Str& t) {
  Str    r;
  CChar* p = t();
  Int    len = t.length();
  for (Int i = 0; i < len;) {
    Int j = i;
    while (j < len && !IsSlash(p[j])) j++;
    if (j < len && j - i == 2 && p[i] == u'.' && p[i + 1] == u'.') {
      // The separator has to go first, or the next loop would stop on it at once. A lone leading
      // separator stays, so the root survives.
      if (r.length() > 1 && IsSlash(r.last())) r.removeLast();
      while (r.is() && !IsSlash(r.last())) r.removeLast();
    } else {
      Int end = j < len ? j + 1 : j; // with its separator
      _StrOps::Append(r, p + i, end - i);
    }
    i = j + 1;
  }
  return r;
}

// A string view must not be built from a null pointer, hence the test first.
Bool HasDotParts(CChar* t) { return t && Platform::HasDotParts(std::u16string_view(t)); }

Str NormalizePath(const Str& t) {
  if (!HasDotParts(t())) return t;
  return Str(Platform::FoldPath(std::u16string_view(t(), size_t(t.length()))).c_str());
}

Str CleanFileName(const Str& t) {
  Str r = t;
  Char* d = _StrOps::Data(r);
  Int   n = 0;
  // Compacts in place: n never passes i, so no character is overwritten before it is read. "a:b?c"
  // becomes "abc".
  for (Int i = 0; i < r.length(); i++) {
    Char c = d[i];
    switch (c) {
      case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|': break;
      default: d[n++] = c;
    }
  }
  _StrOps::SetLength(r, n);
  return r;
}

// Each name list must end with null, which is what stops the inner loop. "jpeg" gives EXT_IMAGE;
// ".jpeg" matches nothing, since the dot is compared too.
EXT_TYPE ExtType(const Str& ext) {
  struct Group { EXT_TYPE type; CChar8* const* names; };
  static CChar8* const text[] = {"txt", null};
  static CChar8* const image[] = {"bmp", "jpg", "jpeg", "png", "tga", "tif", "tiff", "dds", "psd", "gfx", "gif", null};
  static CChar8* const sound[] = {"mp3", "ogg", "wma", "wav", "m4a", "flac", "sfx", null};
  static CChar8* const material[] = {"mtrl", null};
  static CChar8* const mesh[] = {"mshb", "mesh", "mshg", "3ds", "ase", "obj", "ms3d", "wrl",
                                 "b3d",  "dae",  "fbx",  "x",   "psk", "psa", "bvh",  "scene", null};
  static CChar8* const phys[] = {"phsp", "phys", "phsg", null};
  static CChar8* const video[] = {"avi", "mpg", "mpeg", "mp4", "m4v", "mkv", "wmv", "rmvb",
                                  "divx", "ogm", "ogv", "theora", "vob", "flv", null};
  static const Group groups[] = {{EXT_TEXT, text},         {EXT_IMAGE, image}, {EXT_SOUND, sound}, {EXT_MATERIAL, material},
                                 {EXT_MESH, mesh},         {EXT_PHYS, phys},   {EXT_VIDEO, video}};
  if (!ext.is()) return EXT_NONE;
  for (const Group& g : groups)
    for (CChar8* const* n = g.names; *n; n++)
      if (Equal(ext(), *n)) return g.type;
  return EXT_NONE;
}

Str SystemPath(SYSTEM_PATH type) {
  // Relies on the enum values being consecutive; a folder added at either end needs this range
  // widened.
  if (type < SP_DESKTOP || type > SP_APP_DATA_PUBLIC) return Str();
  return Str(Platform::SpecialFolder(type).c_str());
}

Str ExeDir() { return GetPath(App.exe()); }
} // namespace MV
