/*
 * Picks one of the texts supplied by the caller according to App.lang. The language is read anew
 * during each call and nothing is cached, so a text picked earlier does not follow a later change
 * of language. MLT hands out a Str, MLTC a character pointer, and the overloads of each differ
 * only in how many pairs they test.
 */
#include "base/mlt.h"

#include "base/app.h"

namespace MV {
Str MLT(const Str& english, LANG_TYPE lang, const Str& text) { return App.lang == lang ? text : english; }
Str MLT(const Str& e, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1) {
  // Pairs are tested from left to right, so when l0 equals l1 the text t1 is never reached.
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : e;
}
Str MLT(const Str& e, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : e;
}
Str MLT(const Str& e, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2,
        LANG_TYPE l3, const Str& t3) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : App.lang == l3 ? t3 : e;
}
// MLTC returns one of the caller's own pointers, so that text must outlive the use of the result.
CChar* MLTC(CChar* e) { return e; }
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0) { return App.lang == l0 ? t0 : e; }
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : e;
}
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : e;
}
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2, LANG_TYPE l3,
            CChar* t3) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : App.lang == l3 ? t3 : e;
}
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2, LANG_TYPE l3,
            CChar* t3, LANG_TYPE l4, CChar* t4) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : App.lang == l3 ? t3 : App.lang == l4 ? t4 : e;
}
} // namespace MV
