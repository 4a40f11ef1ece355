#include "application/kbsc.h"

#include "base/char.h"
#include "base/str.h"

namespace MV {
Str KbSc::asText() const {
  Str text;
  if (!index) return text;
  if (CharFlag(index) & CHARF_UP) text += "Shift+";
  text += CharKeyName(CaseUp(index));
  return text;
}
} // namespace MV
