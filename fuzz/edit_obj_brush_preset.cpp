// Object brush presets ("*.obj_list.txt", user files): any bytes read into
// a radius text and entry names; the names, made relative, sorted and
// without repeats, are non-empty, strictly in path order, and sorting them
// again changes nothing; what was read writes a preset that reads back to
// the same names and, for an ordinary number, the same radius text.
#include <cmath>
#include <string>

#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/world/obj_brush.h"
#include "file/file_text.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  FileText f;
  f.readMem(data, UInt(size));
  Edit::ObjBrushPreset p;
  p.read(f);
  Edit::ObjBrushSortedNames(p.names);
  for (Int i = 0; i < p.names.elms(); i++) {
    FUZZ_CHECK(p.names[i].is());
    if (i) FUZZ_CHECK(ComparePath(p.names[i - 1](), p.names[i]()) < 0);
  }
  Memc<Str> again;
  for (Int i = 0; i < p.names.elms(); i++) again.New() = p.names[i];
  Edit::ObjBrushSortedNames(again);
  FUZZ_CHECK(again.elms() == p.names.elms());
  for (Int i = 0; i < again.elms(); i++) FUZZ_CHECK(Equal(again[i](), p.names[i](), true));
  FileText out;
  out.writeMem(UTF_16);
  p.write(out);
  std::string bytes(size_t(out.file.size()), '\0');
  out.file.pos(0);
  out.file.get(bytes.data(), Int(bytes.size()));
  FileText in;
  in.readMem(bytes.data(), UInt(bytes.size()));
  Edit::ObjBrushPreset back;
  back.read(in);
  FUZZ_CHECK(back.names.elms() == p.names.elms());
  for (Int i = 0; i < p.names.elms(); i++) FUZZ_CHECK(Equal(back.names[i](), p.names[i](), true));
  const Flt r = TextFlt(p.radius());
  if (std::isfinite(r) && std::fabs(r) < 1e6f)
    FUZZ_CHECK(std::fabs(TextFlt(back.radius()) - r) <= 0.0005f + std::fabs(r) * 1e-6f);
  return 0;
}
