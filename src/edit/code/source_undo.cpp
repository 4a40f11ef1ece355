// The undo history: compressed snapshots of the whole text.
#include <cstring>

#include "edit/code/checked_read.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "misc/compress.h"

namespace MV::Edit {
namespace {
void SetTitle() {
  if (SourceHost* host = GetSourceHost()) host->setTitle();
}
} // namespace

Source::Undo& Source::Undo::operator=(const Undo& u) {
  if (this == &u) return *this;
  File& src = const_cast<File&>(u.data);
  I64   at = src.pos();
  data.writeMem(65536);
  src.pos(0);
  src.copy(data);
  src.pos(at);
  cur = u.cur;
  sel = u.sel;
  modify_time = u.modify_time;
  return *this;
}

namespace {
// The snapshot's bytes in one block, each line's text in the File string
// form: an Int count (bit 31 for UTF-16), then 8-bit characters when all
// are below 128, else the UTF-16 units.
void SnapshotBytes(const Source& source, Memc<Byte>& out) {
  Long size = 4;
  for (Int i = 0; i < source.lines.elms(); i++) size += 20 + Long(source.lines[i].length()) * 2;
  out.setNum(Int(size < 0x7FFFFFFF ? size : 0x7FFFFFFF));
  Byte* o = out.data();
  Int   count = source.lines.elms();
  std::memcpy(o, &count, 4);
  o += 4;
  for (Int i = 0; i < source.lines.elms(); i++) {
    const Line& l = source.lines[i];
    CChar*      t = l();
    Int         n = l.length();
    Bool        wide = false;
    for (Int k = 0; k < n && !wide; k++) wide = t[k] >= 0x80;
    std::memcpy(o, l.id.b, 16);
    UInt head = UInt(n) | (wide ? 0x80000000u : 0u);
    std::memcpy(o + 16, &head, 4);
    o += 20;
    if (wide) {
      std::memcpy(o, t, size_t(n) * 2);
      o += n * 2;
    } else {
      for (Int k = 0; k < n; k++) o[k] = Byte(t[k]);
      o += n;
    }
  }
  out.setNum(Int(o - out.data()));
}
} // namespace

Bool Source::Undo::set(const Source& source) {
  Memc<Byte> bytes;
  SnapshotBytes(source, bytes);
  File raw(bytes.data(), UInt(bytes.elms()));
  data.writeMem(65536);
  cur = source.cur;
  sel = source.sel;
  modify_time = source.modify_time;
  return Compress(raw, data, COMPRESS_ZLIB, 1, false);
}

Bool Source::Undo::restore(Source& source) const {
  File raw;
  raw.writeMem(65536);
  File& packed = const_cast<File&>(data);
  packed.pos(0);
  if (!Decompress(packed, raw)) return false;
  raw.pos(0);
  // Read whole before anything changes, so that a damaged snapshot leaves
  // the text as it is.
  Int count = raw.left() >= 4 ? raw.getInt() : -1;
  if (count < 0 || I64(count) * 20 > raw.left()) return false;
  Memc<UID> ids;
  Memc<Str> texts;
  ids.setNum(count);
  texts.setNum(count);
  for (Int i = 0; i < count; i++)
    if (!raw.get(ids[i].b, 16) || !GetStrChecked(raw, texts[i])) return false;

  source.resetContent();
  for (Int i = 0; i < count; i++) {
    Line& l = source.lines.New();
    l.id = ids[i];
    static_cast<Str&>(l) = texts[i];
  }
  source.cur = cur;
  source.sel = sel;
  source.parse(0, -1);
  source.hideSuggestions();
  source.scrollToCursor(false, true);
  return true;
}

void Source::undoReset() {
  undos.clear();
  undo_pos = undo_saved = undo_kind = 0;
  modify_time.getUTC();
}

// A snapshot of the present state at the end of the history; the saved
// state is lost when it lay among the snapshots dropped before.
void Source::pushSnapshot() {
  undos.New().set(*this);
  if (undo_saved > undos.elms() - 1) undo_saved = -1;
}

void Source::undoPush(Int kind) {
  // Consecutive typing, or deleting, is one step.
  if (kind == undo_kind && kind != 0 && kind != 3) return;
  undo_kind = kind;
  if (undo_pos < undos.elms()) undos.setNum(undo_pos);
  pushSnapshot();
  undo_pos++;
  SetTitle();
}

void Source::undo() {
  hideSuggestions();
  if (!undos.elms()) {
    undo_kind = 0;
    return;
  }
  // The present state gets a snapshot first, so that redo can come back to it.
  if (undo_pos == undos.elms()) pushSnapshot();
  if (undo_pos > 0) undo_pos--;
  undos[undo_pos].restore(*this);
  SetTitle();
  undo_kind = 0;
}

void Source::redo() {
  hideSuggestions();
  if (undo_pos < undos.elms() - 1) undo_pos++;
  if (undo_pos < undos.elms()) undos[undo_pos].restore(*this);
  SetTitle();
  undo_kind = 0;
}
} // namespace MV::Edit
