// Reading C++ headers with everything they include: each file is held as
// an unshown source, its lines preprocessed in order (following #include),
// and the resulting token stream goes through the three declaration passes,
// after which every source keeps its own tokens with their symbols.
//
// A header pass is bounded: at most MAX_INCLUSIONS file inclusions and
// MAX_TOKENS tokens in all; what lies past either is skipped (and counted
// in `skipped`), so a header including itself twice cannot multiply the
// work 2^17 times.
#pragma once
#include "base/memx.h"
#include "edit/code/macro.h"
#include "edit/code/source.h"

namespace MV::Edit {
struct HeaderParser {
  static constexpr Int MAX_NESTING = 17; // inclusions of one file being processed at once
  static constexpr Int MAX_INCLUSIONS = 4096;
  static constexpr Int MAX_TOKENS = 16 << 20;

  Memx<Source> sources; // the files read, unshown
  Int          inclusions = 0, skipped = 0; // of the last header pass

  // The held source of a path (compared without regard to case); null when none.
  Source* find(const Str& path) const;
  // The header pass over one file: path taken relative to folder (ignored
  // when relative with an empty folder); tokens appended to out, each
  // remembering in `aux` its index in its line's list.
  void preprocessFile(const Str& path, const Str& folder, Memc<Token>& out, Memc<Macro>& macros, Memc<IfState>& ifs);
  // A header and everything it includes, preprocessed with macros (which
  // gets the definitions) and declared; the symbols go into the decls and
  // symbols of the sources that declare them.
  void parseHeader(const Str& path, Memc<Macro>& macros);
  // Every held source, and the symbols they declared, gone.
  void clear();
  ~HeaderParser() { clear(); }
};
} // namespace MV::Edit
