// Hash and equality of UTF-16 keys through a per-character fold (case,
// separators), taking views: a look-up by the caller's text makes no key.
// The hash map a user builds to find names the way the engine does.
#pragma once
#include <cstddef>
#include <string_view>

namespace MVBench {
template <char16_t (*Fold)(char16_t)> struct FoldedHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view s) const {
    size_t h = 1469598103934665603ull;
    for (char16_t c : s) h = (h ^ Fold(c)) * 1099511628211ull;
    return h;
  }
};
template <char16_t (*Fold)(char16_t)> struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
      if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
  }
};
} // namespace MVBench
