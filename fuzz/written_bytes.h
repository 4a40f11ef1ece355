// What a writer puts into a fresh memory file, as bytes: the targets
// compare a record saved, loaded back and saved again. A writer that
// reports success must succeed.
#pragma once
#include <string>
#include <type_traits>

#include "file/file.h"
#include "fuzz_util.h"

namespace MVFuzz {
template <typename Write> std::string WrittenBytes(Write write) {
  MV::File f;
  f.writeMem();
  if constexpr (std::is_void_v<decltype(write(f))>) write(f);
  else FUZZ_CHECK(write(f));
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), MV::Int(s.size()));
  return s;
}
} // namespace MVFuzz
