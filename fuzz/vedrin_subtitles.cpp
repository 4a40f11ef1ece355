// The game's subtitle spreadsheet: any bytes are parsed as XML into the text
// table; the table keeps every row (it grows past its first thousand) and a
// look-up by (category, number) gives what a scan of the rows gives, the
// last matching row's text.
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "file/xml_data.h"
#include "math/scalar.h"
#include "frame/localization.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
// The text of the last row whose category is c and whose number text is the
// decimal form of n, by a plain scan.
Str VedrinSubtitlesScan(const Localization& l, Int c, Int n) {
  Str out;
  for (Int i = 0; i < l.table.elms(); i++)
    if (l.table[i].category == c && l.table[i].number == (S + n)) out = l.table[i].text;
  return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Localization l;
  l.xml.loadMem(data, UInt(size));
  l.parseTexts();
  FUZZ_CHECK(l.table.elms() >= Localization::TABLE_ELMS);
  FUZZ_CHECK(l.table.elms() <= Max(Localization::TABLE_ELMS, l.row + 1)); // a row is its entry
  Str out;
  Int asked = 0;
  for (Int i = 0; i < l.table.elms() && asked < 64; i++) {
    const Localization::Entry& e = l.table[i];
    if (!e.number.is()) continue;
    const Int n = TextInt(e.number());
    asked++;
    l.find(out, e.category, n, true);
    FUZZ_CHECK(Equal(out(), VedrinSubtitlesScan(l, e.category, n)(), true));
  }
  FUZZ_CHECK(l.history.elms() <= asked);
  return 0;
}
