// Texts chosen by the application's language.
#pragma once
#include "base/lang.h"
#include "base/str.h"

namespace MV {
// `text` when App.lang is `lang`, else `english`.
Str MLT(const Str& english, LANG_TYPE lang, const Str& text);
// The text of the first pair whose language is App.lang, else the English one.
Str MLT(const Str& english, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1);
Str MLT(const Str& english, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2);
Str MLT(const Str& english, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2,
        LANG_TYPE l3, const Str& t3);

// The text of the first pair whose language is App.lang, else the English one.
CChar* MLTC(CChar* english);
CChar* MLTC(CChar* english, LANG_TYPE l0, CChar* t0);
CChar* MLTC(CChar* english, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1);
CChar* MLTC(CChar* english, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2);
CChar* MLTC(CChar* english, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2,
            LANG_TYPE l3, CChar* t3);
CChar* MLTC(CChar* english, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2,
            LANG_TYPE l3, CChar* t3, LANG_TYPE l4, CChar* t4);
} // namespace MV
