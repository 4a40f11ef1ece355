// The editor's conversion of the enumeration headers of a folder into
// "ENUM" files and one "_enums.h" that includes them all.
#include <mutex>

#include "base/enum.h"
#include "base/exit.h"
#include "base/memc.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/file_text.h"
#include "file/fs.h"

namespace MV {
namespace {
struct Conversion {
  Memc<Str> headers; // converted, in the order found
  Str       errors;  // one line per header refused
};

Bool ConvertHeader(const Str& name, FileFind&, Ptr user) {
  if (!Equal(GetExt(name), u"h")) return true;
  Str base = GetExtNot(name); // the "ENUM" file's name
  if (!Equal(GetExt(base), u"enum")) return true;
  Conversion& c = *static_cast<Conversion*>(user);
  Enum e;
  Str  error;
  // A header the user wrote may break the rules: it is reported and left
  // out, and the other headers are still converted.
  if (e.loadHTry(name, error)) {
    if (e.save(base)) FSetTimeUTC(base, FileInfo(name).modifyTimeUTC);
    c.headers.New() = name;
  } else if (error.is()) {
    c.errors.line();
    c.errors += error;
  }
  return true;
}

constinit std::mutex SavedLock;
typedef void (*SavedHandler)();
constinit SavedHandler SavedHandlers[8] = {};
constinit Int SavedCount = 0;
} // namespace

Bool AddEnumsSavedHandler(void (*func)()) {
  std::lock_guard<std::mutex> guard(SavedLock);
  if (SavedCount >= Elms(SavedHandlers)) Exit("Too many enumeration handlers");
  SavedHandlers[SavedCount++] = func;
  return true;
}

Str SaveEnumsHeader(Str folder) {
  folder.tailSlash(true);
  Conversion conversion;
  ForEachFile(folder, ConvertHeader, false, true, &conversion);
  const Memc<Str>& headers = conversion.headers;

  Str      out = folder + "_enums.h";
  FileInfo before(out);
  Bool     existed = before.type != FSTD_NONE;
  FileText f;
  if (f.write(out, UTF_8)) {
    f.putLine(ENUM_SEPARATOR_LINE);
    for (Int i = 0; i < headers.elms(); i++) f.putLine(S + "#include \"" + SkipStartPath(headers[i], folder) + "\"");
    f.putLine(ENUM_SEPARATOR_LINE);
    f.close();
    // Its time stays as it was, so that what includes it is not rebuilt for nothing.
    if (existed) FSetTimeUTC(out, before.modifyTimeUTC);
  }

  Int handlers;
  {
    std::lock_guard<std::mutex> guard(SavedLock);
    handlers = SavedCount;
  }
  for (Int i = 0; i < handlers; i++) SavedHandlers[i]();
  return conversion.errors;
}
} // namespace MV
