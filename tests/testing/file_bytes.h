// What a File holds, as standard containers, for comparing in tests.
#pragma once
#include <string>
#include <vector>

#include "file/file.h"

namespace MVTest {
// Everything from the start; the position ends at the end.
inline std::vector<MV::Byte> Written(MV::File& f) {
  std::vector<MV::Byte> v(size_t(f.size()));
  f.pos(0);
  f.get(v.data(), MV::Int(v.size()));
  return v;
}
inline std::string WrittenString(MV::File& f) {
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), MV::Int(s.size()));
  return s;
}

// What is left to read from the position.
inline std::string ReadAll(MV::File& f) {
  std::string s(size_t(f.left() > 0 ? f.left() : 0), '\0');
  f.get(s.data(), MV::Int(s.size()));
  return s;
}
} // namespace MVTest
