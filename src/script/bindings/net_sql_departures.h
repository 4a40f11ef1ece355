// SQL forms that scripts name otherwise than the engine declares them: the
// column list a script passes as its own container (read only), and the
// quoting, which the engine keeps const. The lists name these with via=;
// a method's object comes first.
#pragma once
#include "net/sql.h"

namespace MV::Departure {
inline Bool SQLGetRowsCols(SQL& s, const Str& table, const Str& condition, Memc<Str>& columns, Str* messages) {
  return s.getRowsCols(table, condition, columns, messages);
}
inline Str SQLString(SQL& s, const Str& text) { return s.string(text); }
} // namespace MV::Departure
