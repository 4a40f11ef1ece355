// Shared by the code editor's fuzz targets: the character tables and the
// keywords, set up once per process, and the string library of names the
// editor's records refer to by index.
#pragma once
#include <initializer_list>

#include "base/char.h"
#include "base/str_library.h"
#include "edit/code/keywords.h"
#include "fuzz_util.h"

namespace MVFuzz {
inline void SetupEditCode() {
  static const bool done = [] {
    MV::InitChars();
    MV::SetUpKeywords();
    return true;
  }();
  (void)done;
}

// A library of `names`, made once by the caller and kept for the whole run.
inline MV::StrLibrary* NewNameLibrary(std::initializer_list<MV::CChar*> names) {
  SetupEditCode();
  MV::Memc<MV::Str> list;
  for (MV::CChar* n : names) list.New() = n;
  return new MV::StrLibrary(list, true);
}
} // namespace MVFuzz
