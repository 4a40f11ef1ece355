// The Visual Studio build log as the build-result pane reads it, and each
// of its lines as a click parses it. Input: the log file's bytes (any
// encoding mark, NULs, lines of any length). The lines read are the file's
// non-blank lines, none longer than the input; a place parsed has a path,
// a line number of at least 0, and comes only from a line starting with a
// digit.
#include <cstdint>

#include "edit/code/editor/build_results.h"
#include "edit/code/editor/code_panes.h"
#include "file/file_text.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  FileText f;
  f.readMem(data, UInt(size));
  Memc<Edit::BuildResult> lines;
  Edit::ReadBuildLog(f, lines);
  FUZZ_CHECK(I64(lines.elms()) <= I64(size));
  for (Int i = 0; i < lines.elms(); i++) {
    const Str& text = lines[i].text;
    FUZZ_CHECK(text.is() && I64(text.length()) <= I64(size));
    Edit::LogLinePlace place;
    if (Edit::ParseLogLine(text, place)) {
      FUZZ_CHECK(text[0] >= '0' && text[0] <= '9');
      FUZZ_CHECK(place.path.is() && place.line >= 0 && place.path.length() < text.length());
    }
    Edit::BuildLogEnds(text);
    Edit::BuildLogSucceeded(text);
  }
  return 0;
}
