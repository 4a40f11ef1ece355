// Writing a file whole or not at all: the data go into a temporary file in
// the same folder (so that the rename never copies), which replaces the
// file only once written and closed. A crash or a full disk mid-write leaves
// the old file as it was.
#pragma once
#include "base/str.h"

namespace MV {
struct File;

// `write` fills the open temporary file and tells whether it succeeded.
// False, with the old file untouched, when the temporary cannot be created,
// `write` fails, a write is refused, or the close or the rename fails; a
// temporary this call created is then removed. The temporary is `temp`, or
// when empty a name of this process's own beside `name`.
Bool WriteReplace(const Str& name, const Str& temp, Bool (*write)(File& f, Ptr user), Ptr user);
template <typename F> Bool WriteReplace(const Str& name, const Str& temp, F&& write) {
  return WriteReplace(name, temp, [](File& f, Ptr user) -> Bool { return (*static_cast<F*>(user))(f); },
                      const_cast<void*>(static_cast<const void*>(&write)));
}
template <typename F> Bool WriteReplace(const Str& name, F&& write) {
  return WriteReplace(name, Str(), static_cast<F&&>(write));
}

// A document the user saves, written whole as WriteReplace does: a file
// marked read-only is refused (nothing written), the temporary is the first
// free name + "~" + N + ".tmp" beside it, and the new file keeps the old
// one's permission bits.
Bool WriteWhole(const Str& name, Bool (*write)(File& f, Ptr user), Ptr user);
template <typename F> Bool WriteWhole(const Str& name, F&& write) {
  return WriteWhole(name, [](File& f, Ptr user) -> Bool { return (*static_cast<F*>(user))(f); },
                    const_cast<void*>(static_cast<const void*>(&write)));
}
// The same for writers that take a file name: `write` writes the whole
// file to the temporary name it is given.
Bool WriteWholeNamed(const Str& name, Bool (*write)(const Str& temp, Ptr user), Ptr user);
template <typename F> Bool WriteWholeNamed(const Str& name, F&& write) {
  return WriteWholeNamed(name, [](const Str& temp, Ptr user) -> Bool { return (*static_cast<F*>(user))(temp); },
                         const_cast<void*>(static_cast<const void*>(&write)));
}
} // namespace MV
