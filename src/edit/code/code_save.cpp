// Writing generated text only when it changed, through a temporary file so
// that a failed write never truncates the file it was meant to replace.
#include <cstring>

#include "edit/code/code_lines.h"
#include "edit/code/line_map.h"
#include "edit/code/source_host.h"
#include "file/fs.h"

namespace MV {
namespace {
// The common case first: the file holds exactly the bytes the text would
// be written as (same encoding), so no character needs decoding.
Bool SameBytes(FileText& text, const Str& path, ENCODING encoding) {
  if (text.encoding != encoding) return false;
  File disk;
  if (!disk.readTry(path) || disk.size() != text.file.size()) return false;
  constexpr Int BLOCK = 65536;
  Memc<Byte>    a, b;
  a.setNum(BLOCK);
  b.setNum(BLOCK);
  text.file.pos(0);
  for (I64 left = disk.size(); left > 0;) {
    Int n = Int(left < BLOCK ? left : BLOCK);
    if (!disk.get(a.data(), n) || !text.file.get(b.data(), n) || std::memcmp(a.data(), b.data(), size_t(n))) return false;
    left -= n;
  }
  return true;
}

// Whether the file at path holds exactly the lines of text.
Bool SameLines(FileText& text, const Str& path) {
  FileText file;
  if (!file.read(path)) return false;
  text.rewind();
  Str line;
  for (;;) {
    if (text.end()) return file.end();
    if (file.end()) return false;
    line = text.fullLine();
    if (!(line == file.fullLine())) return false;
  }
}

Bool WriteLines(FileText& text, const Str& path, ENCODING encoding) {
  Str      temp = path + ".tmp~";
  FileText file;
  if (!file.write(temp, encoding)) return false;
  text.rewind();
  while (!text.end()) file.putLine(text.fullLine());
  if (!file.close()) {
    FDel(temp);
    return false;
  }
  if (!FRename(temp, path)) {
    FDel(temp);
    return false;
  }
  return true;
}
} // namespace

Bool SaveTextIfChanged(FileText& text, const Str& path, ENCODING encoding) {
  if (SameBytes(text, path, encoding) || SameLines(text, path)) return true;
  if (WriteLines(text, path, encoding)) return true;
  if (Edit::SourceHost* host = Edit::GetSourceHost()) host->msgBox(u"Error", Str(u"Error writing to file \"") + path + u"\"");
  return false;
}

Bool SaveCodeLines(const Memc<Edit::CodeLine>& out, const Str& path) {
  FileText text;
  // Built in the encoding it is written in, so that an unchanged file is
  // recognised by its bytes.
  text.writeMem(UTF_8);
  for (Int i = 0; i < out.elms(); i++) text.putLine(out[i].text());
  return SaveTextIfChanged(text, path, UTF_8);
}

Bool SaveCodeLinesAndMap(const Memc<Edit::CodeLine>& out, const Str& source_name, const Str& path) {
  Bool    ok = SaveCodeLines(out, path);
  LineMap map;
  map.create(source_name, out);
  return map.save(path + ".line") && ok;
}
} // namespace MV
