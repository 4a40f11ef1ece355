/*
 * Turns listing records into bytes and back. The writers put the fields in a fixed order and the
 * readers take them in that same order, so a change to one side needs the same change to the
 * other. Reading goes through VcReader, whose first failure sticks; a record can therefore be read
 * straight through and checked once at its end. A tree node is its element record, a child count
 * and then the children, handled by recursion.
 */
#include "net/version_control_wire.h"

#include "base/text_compare.h"

namespace MV {
// --- reading ----------------------------------------------------------------------------

Bool VcReader::need(I64 n) {
  if (_ok && (n < 0 || _f.left() < n)) _ok = false;
  return _ok;
}

Bool VcReader::count(Int n, Int min_bytes) {
  // The product is 64-bit: 100,000,000 nodes of 66 bytes would overflow an Int and could pass as a
  // small number.
  if (_ok && (n < 0 || I64(n) * min_bytes > _f.left())) _ok = false;
  return _ok;
}

Byte VcReader::byte() { return need(1) ? _f.getByte() : Byte(0); }

Bool VcReader::boolean() {
  Byte b = byte();
  if (b > 1) fail();
  return _ok && b;
}

Int  VcReader::i32() { return need(4) ? _f.getInt() : 0; }
UInt VcReader::u32() { return need(4) ? _f.getUInt() : 0u; }

UInt VcReader::uintV() {
  Byte b = byte();
  // Seven bits per byte, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
  UInt v = b & 0x7F;
  for (Int shift = 7; _ok && (b & 0x80); shift += 7) {
    b = byte();
    if (shift == 28) { // the fifth byte gives its whole 8 bits
      v |= UInt(b) << 28;
      break;
    }
    v |= UInt(b & 0x7F) << shift;
  }
  return _ok ? v : 0u;
}

Int VcReader::intV() {
  Byte first = byte(), b = first;
  // The first byte holds a continuation bit, a sign bit (0x40) and 6 value bits. Positive numbers
  // are stored less one: 0x40 is 1, 0x00 is 0, 0x01 is -1, and 0xE3 0x01 gives 35 + 64 = 99, so
  // 100.
  UInt m = first & 0x3F;
  for (Int shift = 6; _ok && (b & 0x80) && shift < 27; shift += 7) {
    b = byte();
    m |= UInt(b & 0x7F) << shift;
  }
  if (_ok && (b & 0x80)) m |= UInt(byte()) << 27;
  if (!_ok) return 0;
  return (first & 0x40) ? Int(m + 1) : Int(0u - m);
}

void VcReader::str(Str& s) {
  s.clear();
  UInt c = u32();
  I64  n = c & 0x7FFFFFFFu;
  // The top bit marks two-byte units: 0x80000003 needs 6 bytes.
  if (!need((c & 0x80000000u) ? n * 2 : n)) return;
  // getStr reads the length itself, so the position goes back to it.
  _f.skip(-4);
  _f.getStr(s);
}

Bool VcReader::bytes(Ptr dest, Int n) {
  if (need(n) && !_f.get(dest, n)) fail();
  return _ok;
}

void VcReader::time(DateTime& t) {
  t.zero();
  if (need(9)) t.load(_f);
}

void VcReader::history(VersionControl::History& h) {
  Byte raw[VersionControl::History::SIZE];
  h = VersionControl::History();
  if (bytes(raw, VersionControl::History::SIZE)) h.load(raw);
}

// --- listings ---------------------------------------------------------------------------

void VcPutElementHistory(File& f, const VersionControl::ElementHistory& e) {
  f.putByte(e.type).putStr(e.name()).putByte(e.history.flags);
  f.put(e.history.user, VersionControl::History::USER_ELMS * 2);
  e.history.time.save(f);
  e.history.modifyTime.save(f);
  f.cmpIntV(e.size);
}

void VcPutNode(File& f, const VersionControl::ElementHistoryNode& n) {
  VcPutElementHistory(f, n);
  f.cmpUIntV(UInt(n.children.elms()));
  for (Int i = 0; i < n.children.elms(); i++) VcPutNode(f, n.children[i]);
}

Bool VcGetElementHistory(VcReader& r, VersionControl::ElementHistory& e) {
  e.type = r.byte();
  if (e.type > VC_ELM_FILE) r.fail();
  r.str(e.name);
  VersionControl::History& h = e.history;
  h = VersionControl::History();
  h.flags = r.byte();
  if (r.bytes(h.user, VersionControl::History::USER_ELMS * 2)) {
    // The terminator is ours to guarantee; what follows it means nothing.
    Int end = 0;
    while (end < VersionControl::History::USER_ELMS - 1 && h.user[end]) end++;
    // Filling from the terminator on also covers a name without one: end then stops at the last
    // unit, which becomes 0.
    for (Int i = end; i < VersionControl::History::USER_ELMS; i++) h.user[i] = 0;
  }
  r.time(h.time);
  r.time(h.modifyTime);
  e.size = r.intV();
  return r.ok();
}

Bool VcGetNode(VcReader& r, VersionControl::ElementHistoryNode& n, Int depth) {
  n.children.clear();
  if (!VcGetElementHistory(r, n)) return false;
  UInt children = r.uintV();
  // The upper limit keeps the cast to Int from turning negative. A claim of 1,000 children needs
  // 66,000 bytes left before the first is made.
  if (!r.ok() || children > 0x7FFFFFFFu || !r.count(Int(children), VC_NODE_MIN)) return r.fail();
  // A childless node is still fine at depth 0.
  if (children && depth <= 0) return r.fail();
  for (UInt i = 0; i < children; i++)
    if (!VcGetNode(r, n.children.New(), depth - 1)) return false;
  return true;
}

Int Compare(const VersionControl::ElementHistory& a, const VersionControl::ElementHistory& b) {
  return Compare(a.name(), b.name(), false);
}
} // namespace MV
