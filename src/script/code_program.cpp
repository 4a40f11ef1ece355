/*
 * Gives each distinct engine address one index by linear search, and empties the program, also for
 * its destructor.
 */
#include "script/code_program.h"

namespace MV {
Int CodeProgram::internAddress(Ptr address) {
  for (Int i = 0; i < addresses.elms(); i++)
    if (addresses[i] == address) return i;
  // Appended at the end, so indexes already handed out stay valid until del.
  Int i = addresses.elms();
  addresses.setNum(i + 1);
  addresses[i] = address;
  return i;
}

// Leaves debug as it was set.
CodeProgram& CodeProgram::del() {
  environment.del();
  for (Int i = 0; i < functions.elms(); i++) functions[i].del();
  functions.del();
  addresses.del();
  heap.del();
  heapSize = 0;
  heapVariables = 0;
  return *this;
}
} // namespace MV
