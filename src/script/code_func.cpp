/*
 * Empties a function's name and code, leaving frameSize as it was.
 */
#include "script/code_func.h"

namespace MV {
CodeFunc& CodeFunc::del() {
  name.del();
  code.del();
  return *this;
}
} // namespace MV
