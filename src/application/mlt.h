// Texts chosen by the application's language.
#pragma once
#include "application/lang.h"
#include "base/str.h"

namespace MV {
// `text` when App.lang is `lang`, else `english`.
Str MLT(const Str& english, LANG_TYPE lang, const Str& text);
} // namespace MV
