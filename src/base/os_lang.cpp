/*
 * Builds the extra characters of a language, from code ranges for Chinese and literal lists for
 * the others.
 */
#include "base/os_lang.h"

namespace MV {
static void AddRange(Str& s, Char from, Char to) {
  // Both ends are included. The counter is wider than Char, so a range ending at 0xFFFF would
  // still finish.
  for (UInt c = from; c <= to; c++) s += Char(c);
}

Str LangSpecific(LANG_TYPE lang) {
  switch (lang) {
    case LANG_CHINESE: {
      Str s(S, 65535);
      // The three ranges add 6582, 20940 and 474 characters.
      AddRange(s, 0x3400, 0x4DB5);
      AddRange(s, 0x4E00, 0x9FCB);
      AddRange(s, 0xF900, 0xFAD9);
      return s;
    }
    case LANG_GERMAN: return u"äÄëËöÖüÜßẞ";
    case LANG_GREEK: return u"αΑβΒγΓδΔεΕζΖηΗθΘιΙκΚλΛμΜνΝξΞοΟπΠρΡσΣτΤυΥφΦχΧψΨωΩ";
    case LANG_FRENCH: return u"àÀáÁâÂãÃäÄåÅæÆçÇèÈéÉêÊëËìÌíÍîÎïÏðÐñÑòÒóÓôÔõÕöÖøØùÙúÚûÛüÜýÝ";
    case LANG_POLISH: return u"ĄĆĘŁŃÓŚŻŹąćęłńóśżź";
    case LANG_PORTUGUESE: return u"áÁàÀâÂãÃăĂçÇęĘéÉêÊíÍóÓőŐõÕôÔŕŔúÚ";
    case LANG_RUSSIAN: return u"аАбБвВгГдДеЕжЖзЗиИйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШщЩъЪыЫьЬэЭюЮяЯ";
    default: return Str();
  }
}
} // namespace MV
