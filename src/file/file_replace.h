// Writing a file whole or not at all: the data go into a temporary file in
// the same folder (so that the rename never copies), which replaces the
// file only once written and closed. A crash or a full disk mid-write leaves
// the old file as it was.
#pragma once
#include "base/str.h"

namespace MV {
struct File;

// `write` fills the open temporary file and tells whether it succeeded.
// False, with the old file untouched and the temporary removed, when the
// temporary cannot be created, `write` fails, a write is refused, or the
// close or the rename fails.
Bool WriteReplace(const Str& name, Bool (*write)(File& f, Ptr user), Ptr user);
template <typename F> Bool WriteReplace(const Str& name, F&& write) {
  return WriteReplace(name, [](File& f, Ptr user) -> Bool { return (*static_cast<F*>(user))(f); },
                      const_cast<void*>(static_cast<const void*>(&write)));
}
} // namespace MV
