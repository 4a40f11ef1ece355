/*
 * Compares App.lang on each call, so a language change affects later calls.
 */
#include "application/mlt.h"

#include "application/application.h"

namespace MV {
Str MLT(const Str& english, LANG_TYPE lang, const Str& text) { return App.lang == lang ? text : english; }
} // namespace MV
