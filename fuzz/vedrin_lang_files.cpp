// The player's language file "lang.ini" and the name = "value" lists of the
// voices and key names: any bytes are read as a text file in any encoding.
// The language is empty or a plain code of 2 to 8 letters (it names files),
// hide is 0 or 1, and every list entry has a name and a value without quotes.
#include "file/file_text.h"
#include "frame/entry_list.h"
#include "frame/localization.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  FileText     f;
  Localization l;
  l.language.clear();
  l.hide = 1;
  l.readLangIni(f.readMem(data, UInt(size)));
  const Int n = l.language.length();
  FUZZ_CHECK(n == 0 || (n >= 2 && n <= 8));
  for (Int i = 0; i < n; i++) FUZZ_CHECK((l.language[i] | 0x20) >= u'a' && (l.language[i] | 0x20) <= u'z');
  FUZZ_CHECK(l.hide == 0 || l.hide == 1);

  Int entries = 0;
  ReadQuotedEntries(f.readMem(data, UInt(size)), [&](const Str& name, const Str& value) {
    FUZZ_CHECK(name.is());
    for (Int i = 0; i < name.length(); i++) FUZZ_CHECK(name[i] != u' ' && name[i] != u'=' && name[i] != u'\t');
    for (Int i = 0; i < value.length(); i++) FUZZ_CHECK(value[i] != u'"');
    entries++;
  });
  FUZZ_CHECK(UInt(entries) <= size);
  return 0;
}
