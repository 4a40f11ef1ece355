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
  if (n && (path[n - 1] == u'/' || path[n - 1] == u'\\')) n--;
  key.resize(size_t(n));
  for (Int i = 0; i < n; i++) {
    const Char c = path[i] == u'/' ? u'\\' : path[i];
    key[size_t(i)] = char16_t(t.order[c]);
  }
  return key;
}

using PathSet = std::unordered_set<std::u16string>;
template <typename T> using PathMap = std::unordered_map<std::u16string, T>;
} // namespace MV::Edit
