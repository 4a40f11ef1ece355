// The characters a language uses beyond plain ASCII, for deciding which
// glyphs a font needs.
#pragma once
#include "base/lang.h"
#include "base/str.h"

namespace MV {
// Empty for a language without a list.
Str LangSpecific(LANG_TYPE lang);
} // namespace MV
