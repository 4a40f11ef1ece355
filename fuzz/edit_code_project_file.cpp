// Code editor project files: any bytes load as an XML document whose items
// are read without fault and without unbounded nesting; what was read
// writes and reads back as the same tree (a second round gives the same
// document as the first).
#include <string>

#include "edit/code/editor/project_file.h"
#include "file/xml_data.h"
#include "fuzz_util.h"

using namespace MV;

namespace edit_code_project_file_fuzz {
// The tree as one text: the fields the file holds, ids left out (random).
void Dump(const Memx<Edit::Item>& items, std::u16string& out) {
  auto str = [&](const Str& t) {
    out += char16_t(t.length() & 0xFFFF);
    out += std::u16string(t() ? t() : u"", size_t(t.length()));
  };
  for (Int i = 0; i < items.elms(); i++) {
    const Edit::Item& it = items[i];
    out += u'<';
    out += char16_t(it.type | (it.opened << 8) | (it.active << 9) | (it.constant << 10));
    str(it.base_name), str(it.full_name), str(it.headers), str(it.libraries);
    Dump(it.children, out);
    out += u'>';
  }
}

std::u16string RoundTrip(const Memx<Edit::Item>& items, const Str& folder, Memx<Edit::Item>& back) {
  XmlData doc;
  Edit::WriteProjectItems(doc, items, folder);
  Edit::ReadProjectItems(doc, back, folder);
  std::u16string out;
  Dump(back, out);
  return out;
}
} // namespace edit_code_project_file_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace edit_code_project_file_fuzz;
  MVFuzz::Setup();
  const Str folder = u"/project";
  XmlData   doc;
  doc.loadMem(data, UInt(size));
  Memx<Edit::Item> items;
  Edit::ReadProjectItems(doc, items, folder);
  // Paths are made full and fixed on the first read; from then on a round
  // trip must change nothing.
  Memx<Edit::Item>     once, twice;
  const std::u16string a = RoundTrip(items, folder, once);
  const std::u16string b = RoundTrip(once, folder, twice);
  FUZZ_CHECK(a == b);
  return 0;
}
