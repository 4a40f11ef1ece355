// Enumeration headers (the C form the editor converts): the input as a
// "*.enum.h" file read with the trying loader, written back with saveH and
// read again the same; then the folder converted by SaveEnumsHeader, which
// must report a header it refuses instead of ending the program.
#include "base/enum.h"
#include "base/text_compare.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  static const std::string folder = [] {
    std::string f = MVFuzz::Scratch() + "/Enum";
    std::filesystem::create_directories(f);
    return f;
  }();
  Str  name = MVFuzz::EngineName(MVFuzz::WriteScratch("Enum/input.enum.h", data, size));
  Enum e;
  Str  error;
  // (A header may give the enumeration no name, "enum" then a 0 character:
  // written back, the next word would be taken for the name.)
  if (e.loadHTry(name, error) && e.name[0]) {
    Str copy = MVFuzz::EngineName(MVFuzz::Scratch() + "/copy.enum.h");
    FUZZ_CHECK(e.saveH(copy));
    Enum again;
    Str  again_error;
    FUZZ_CHECK(again.loadHTry(copy, again_error));
    FUZZ_CHECK(again.elms() == e.elms() && Equal(again.name, e.name, true));
    for (Int i = 0; i < e.elms(); i++) FUZZ_CHECK(Equal(again.elm(i).name, e.elm(i).name, true));
  } else if (error.is()) {
    FUZZ_CHECK(e.elms() == 0);
  }
  Str report = SaveEnumsHeader(MVFuzz::EngineName(folder));
  FUZZ_CHECK(report.is() == error.is());
  return 0;
}
