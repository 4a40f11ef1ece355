// Reading and writing source files.
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "file/file_info.h"
#include "file/file_replace.h"
#include "file/file_text.h"
#include "file/fs.h"

namespace MV::Edit {
namespace {

void MsgBox(const Str& title, const Str& text) {
  if (SourceHost* host = GetSourceHost()) host->msgBox(title, text);
}

// Writes the text whole (WriteWhole): a failure leaves the file as it was.
Bool WriteSource(const Source& source, const Str& path, const DateTime& time) {
  FileText f;
  f.writeMem(source.hasUnicode() ? UTF_8 : ANSI);
  for (Int i = 0; i < source.lines.elms(); i++) {
    if (i) f.endLine();
    f.putText(source.lines[i]);
  }
  if (!f.file.writeOK() || !f.file.pos(0)) return false;
  if (!WriteWhole(path, [&](File& t) { return f.file.copy(t, 0, null, -1, true); })) return false;
  FSetTimeUTC(path, time);
  return true;
}
} // namespace

Bool Source::load(const Str& p) {
  if (lines.elms()) undoPush(0);
  // Stored with the engine's separator; the platform layer turns it back
  // into the system's where a file is opened.
  Str stored;
  for (Int i = 0; i < p.length(); i++) stored += p[i] == u'/' ? Char(u'\\') : p[i];
  path = stored;
  title = GetBase(path);
  undo_saved = undo_pos;
  return reload();
}

Bool Source::reload() {
  resetContent();
  FileText f;
  Bool     ok = f.read(path), had_null = ok && ReadSourceLines(f, *this);
  f.del();
  cpp = !Equal(GetExt(path)(), u"mv");
  sel.set(-1, -1);
  cur.set(0, 0);
  parse(0, -1);
  hideSuggestions();
  scrollToCursor(false, true);
  if (ok) {
    FileInfo info;
    if (info.get(path)) {
      modify_time = info.modifyTimeUTC;
      read_only = info.attrib & 1;
    }
    // Everything after the character 0 is not loaded: saving would lose it.
    if (had_null) {
      read_only = true;
      MsgBox(title, u"File contains a null character and was opened read-only");
    }
  }
  return ok;
}

void Source::discardChanges() {
  Bool was_modified = modified();
  undoReset();
  if (was_modified) reload();
}

Bool Source::save(const Str& p) {
  DateTime now;
  now.getUTC();
  if (!WriteSource(*this, p, now)) {
    MsgBox(u"Error", Str(u"Error saving to ") + p);
    return false;
  }
  path = p;
  title = GetBase(path);
  undo_saved = undo_pos;
  modify_time = now;
  undo_kind = 0;
  if (header)
    if (SourceHost* host = GetSourceHost()) host->reparse(true);
  return true;
}

Bool Source::save() {
  if (path.is()) return save(path);
  if (SourceHost* host = GetSourceHost()) host->openSaveDialog(*this);
  return false;
}
} // namespace MV::Edit
