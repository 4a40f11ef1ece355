// Languages, by their Windows primary language numbers.
#pragma once
#include "base/types.h"

namespace MV {
// Each value equals the low ten bits of a Windows LANGID, so the numbers must stay fixed; gaps
// between them are languages without a name here.
enum LANG_TYPE : Int {
  LANG_NONE       = 0,
  LANG_ARABIC     = 1,
  LANG_CHINESE    = 4,
  LANG_CZECH      = 5,
  LANG_GERMAN     = 7,
  LANG_GREEK      = 8,
  LANG_ENGLISH    = 9,
  LANG_SPANISH    = 10,
  LANG_FRENCH     = 12,
  LANG_HUNGARIAN  = 14,
  LANG_ITALIAN    = 16,
  LANG_JAPANESE   = 17,
  LANG_KOREAN     = 18,
  LANG_DUTCH      = 19,
  LANG_POLISH     = 21,
  LANG_PORTUGUESE = 22,
  LANG_RUSSIAN    = 25,
  LANG_SWEDISH    = 29,
  LANG_TURKISH    = 31,
  LANG_UKRAINIAN  = 34,
};
} // namespace MV
