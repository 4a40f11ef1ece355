// A key per path that is equal exactly when EqualPath finds two paths equal
// (case ignored, either slash, a trailing separator ignored), so that sets
// of project paths are hash look-ups instead of walks over every path.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/char.h"
#include "base/str.h"

namespace MV::Edit {
inline std::u16string PathKey(const Str& path) {
  const CharTables& t = _Chars();
  std::u16string    key;
  Int               n = path.length();
  // A lone separator stays: EqualPath tells it from the empty path.
  if (n > 1 && (path[n - 1] == u'/' || path[n - 1] == u'\\')) n--;
  key.resize(size_t(n));
  for (Int i = 0; i < n; i++) {
    const Char c = path[i] == u'/' ? u'\\' : path[i];
    key[size_t(i)] = char16_t(t.order[c]);
  }
  return key;
}

using PathSet = std::unordered_set<std::u16string>;

// The same equality over paths left where they lie: the set holds pointers
// to strings that must outlive it and not change while in it.
struct PathView {
  // The length without a trailing separator, and one character folded.
  static Int Length(const Str& p) {
    Int n = p.length();
    return n > 1 && (p[n - 1] == u'/' || p[n - 1] == u'\\') ? n - 1 : n;
  }
  static Char Fold(const CharTables& t, Char c) { return Char(t.order[c == u'/' ? u'\\' : c]); }
};
struct PathViewHash {
  // The paths of one project share long beginnings and differ near their
  // ends: the length and the last 32 characters are hashed (equal paths
  // still hash alike; the equality compares them whole).
  static constexpr Int TAIL = 32;
  size_t operator()(const Str* path) const {
    const CharTables& t = _Chars();
    const Int         n = PathView::Length(*path);
    CChar*            p = (*path)();
    U64               h = (14695981039346656037ull ^ U64(n)) * 1099511628211ull; // FNV-1a over the folded characters
    for (Int i = n > TAIL ? n - TAIL : 0; i < n; i++) h = (h ^ U64(PathView::Fold(t, p[i]))) * 1099511628211ull;
    return size_t(h);
  }
};
struct PathViewEqual {
  bool operator()(const Str* a, const Str* b) const {
    const CharTables& t = _Chars();
    const Int         n = PathView::Length(*a);
    if (n != PathView::Length(*b)) return false;
    for (Int i = 0; i < n; i++)
      if (PathView::Fold(t, (*a)[i]) != PathView::Fold(t, (*b)[i])) return false;
    return true;
  }
};
using PathViewSet = std::unordered_set<const Str*, PathViewHash, PathViewEqual>;
template <typename T> using PathMap = std::unordered_map<std::u16string, T>;
} // namespace MV::Edit
