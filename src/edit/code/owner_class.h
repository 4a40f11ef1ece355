// The class that owns a member, as the C++ export asks it.
#pragma once
#include "edit/code/symbol.h"

namespace MV::Edit {
// The class that owns a member (function lists passed over), or null.
inline Symbol* OwnerClass(const Symbol* s) {
  Symbol* p = s ? s->parentNonTransparent() : null;
  return p && p->type == SYMBOL_CLASS ? p : null;
}
} // namespace MV::Edit
