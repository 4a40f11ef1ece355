/*
 * Turns symbols and qualified types into stored records and back, with readers and writers passing
 * through the same fields in the same order. Names are stored as positions in a string library, so
 * both directions need the same library contents. The public record readers fill local values
 * first and hand them over once the whole record has been read. The writers carry on after a name
 * that is not in the library and report the failure at the end.
 */
#include "edit/code/symbol_record.h"

#include "base/str_library.h"
#include "edit/code/checked_read.h"
#include "file/file.h"

namespace MV {
namespace {
Bool GetBytes(File& f, Byte* b, Int n) { return f.left() >= n && f.get(b, n); }

Bool GetU32(File& f, UInt& v) {
  Byte b[4];
  if (!GetBytes(f, b, 4)) return false;
  // Lowest byte first. The casts come before the shifts so that a high top byte does not shift
  // into the sign of an Int.
  v = UInt(b[0]) | UInt(b[1]) << 8 | UInt(b[2]) << 16 | UInt(b[3]) << 24;
  return true;
}

// The engine's signed variable-length form (File::cmpIntV), checked.
Bool GetIntV(File& f, Int& v) {
  if (f.left() < 1) return false;
  Byte first = f.getByte(), b = first;
  // The first byte holds six bits of the value, 0x40 for a positive number and 0x80 when more
  // bytes follow. Positive numbers are stored one less: 100 is kept as 99, the bytes E3 01, giving
  // 35 + (1 << 6) + 1. Zero is a single 00.
  UInt m = first & 0x3F;
  // At most three middle bytes of seven bits, at shifts 6, 13 and 20. With the first six bits that
  // makes 27, and a fifth byte supplies the rest.
  for (Int shift = 6; (b & 0x80) && shift < 27; shift += 7) {
    if (f.left() < 1) return false;
    b = f.getByte();
    m |= UInt(b & 0x7F) << shift;
  }
  if (b & 0x80) {
    if (f.left() < 1) return false;
    m |= UInt(f.getByte()) << 27;
  }
  v = (first & 0x40) ? Int(m + 1) : Int(0u - m);
  return true;
}

// A count of elements of at least one byte each.
Bool GetCount(File& f, UInt& n) { return GetUIntVChecked(f, n) && I64(n) <= f.left(); }

Bool PutName(File& f, const StrLibrary& strings, const Str& s) {
  // A reference is as wide as the library's size demands: 200 strings take 1 byte, 300 take 2,
  // 70000 take 3. GetLibraryName computes the same width, so both must change together.
  Int elms = strings.elms(), width = elms < 256 ? 1 : elms <= 0xFFFF ? 2 : elms > 0xFFFFFF ? 4 : 3;
  I64 at = f.pos();
  strings.putStr(f, s);
  return f.pos() - at == width; // longer: written inline, outside the library
}

Bool GetNames(File& f, const StrLibrary& strings, Memc<SymbolPtr>& list) {
  UInt n;
  if (!GetCount(f, n)) return false;
  list.clear();
  for (UInt i = 0; i < n; i++) {
    Str name;
    if (!GetLibraryName(f, strings, name)) return false;
    // An empty name still adds an entry, a null one, so later entries keep their positions. Other
    // names get a symbol at once, even before their declaration is read.
    list.New().require(name);
  }
  return true;
}

Bool PutNames(File& f, const StrLibrary& strings, const Memc<SymbolPtr>& list) {
  f.cmpUIntV(UInt(list.elms()));
  Bool ok = true;
  // The &= lets the remaining names be written after one has failed.
  for (Int i = 0; i < list.elms(); i++) ok &= PutName(f, strings, list[i] ? list[i]->key : Str());
  return ok;
}

Bool ReadType(File& f, const StrLibrary& strings, QualifiedType& t, Int depth) {
  // Template arguments nest by recursion, so the depth has to be bounded here or a long chain of
  // them could exhaust the stack.
  if (depth > RecursionGuard::LIMIT) return false;
  Str  base, bound;
  Byte b[2];
  UInt flags, n;
  if (!GetLibraryName(f, strings, base) || !GetBytes(f, b, 2) || !GetU32(f, flags) || !GetCount(f, n)) return false;
  t.clear(true);
  t.base.require(base);
  t.constBits = b[0];
  t.ptrs = I8(b[1]);
  t.flags = Int(flags);
  // GetCount has already held n to the bytes left in the file, which limits this allocation.
  t.dims.setNum(Int(n));
  for (UInt i = 0; i < n; i++) {
    UInt u;
    if (!GetUIntVChecked(f, u)) return false;
    // Dimensions are stored two less: 10 is kept as 8. The unsigned arithmetic wraps, so a 1 is
    // stored as 4294967295 and still comes back as 1.
    t.dims[Int(i)] = Int(u + 2);
  }
  if (!GetCount(f, n)) return false;
  for (UInt i = 0; i < n; i++)
    if (!ReadType(f, strings, t.templateArgs.New(), depth + 1)) return false;
  if (!GetLibraryName(f, strings, bound)) return false;
  t.boundParam.require(bound);
  return true;
}
} // namespace

Bool GetLibraryName(File& f, const StrLibrary& strings, Str& s) {
  Int  elms = strings.elms(), width = elms < 256 ? 1 : elms <= 0xFFFF ? 2 : elms > 0xFFFFFF ? 4 : 3;
  // Zeroed because the position below also reads bytes that a narrow reference does not fill.
  Byte b[4] = {};
  if (!GetBytes(f, b, width)) return false;
  UInt pos = UInt(b[0]) | UInt(b[1]) << 8 | UInt(b[2]) << 16 | (width == 4 ? UInt(b[3]) << 24 : 0);
  if (pos >= UInt(elms)) return false;
  s = strings[Int(pos)];
  return true;
}

Bool ReadQualifiedType(File& f, const StrLibrary& strings, QualifiedType& t) {
  QualifiedType read;
  if (!ReadType(f, strings, read, 0)) return false;
  t = read;
  return true;
}

Bool WriteQualifiedType(File& f, const StrLibrary& strings, const QualifiedType& t) {
  Bool ok = PutName(f, strings, t.base ? t.base->key : Str());
  f.putByte(t.constBits);
  f.putByte(Byte(t.ptrs));
  f.putUInt(UInt(t.flags));
  f.cmpUIntV(UInt(t.dims.elms()));
  for (Int i = 0; i < t.dims.elms(); i++) f.cmpUIntV(UInt(t.dims[i]) - 2u);
  f.cmpUIntV(UInt(t.templateArgs.elms()));
  for (Int i = 0; i < t.templateArgs.elms(); i++) ok &= WriteQualifiedType(f, strings, t.templateArgs[i]);
  ok &= PutName(f, strings, t.boundParam ? t.boundParam->key : Str());
  return ok && f.writeOK();
}

Bool ReadSymbolRecord(File& f, const StrLibrary& strings, Symbol& s, CodeSource* source) {
  Byte b[5];
  UInt flags;
  Int  idx[7] = {0, -1, -1, 0, -1, 0, -1};
  if (!GetBytes(f, b, 5) || !GetU32(f, flags)) return false;
  // The flags were read first because they decide whether five or seven indexes follow.
  for (Int i = 0; i < ((flags & SYMF_HAS_INIT) ? 7 : 5); i++)
    if (!GetIntV(f, idx[i])) return false;
  QualifiedType value;
  if (!ReadQualifiedType(f, strings, value)) return false;
  // These locals hold references, so symbols made only for this record go away again if a later
  // part fails.
  Memc<SymbolPtr> funcs, templateParams, params, initMembers;
  if (!GetNames(f, strings, funcs) || !GetNames(f, strings, templateParams) || !GetNames(f, strings, params) ||
      !GetNames(f, strings, initMembers))
    return false;
  UInt n;
  if (!GetCount(f, n)) return false;
  Memc<QualifiedType> bases;
  for (UInt i = 0; i < n; i++)
    if (!ReadQualifiedType(f, strings, bases.New())) return false;
  Str parent;
  if (!GetLibraryName(f, strings, parent)) return false;
  // The caller must have counted its own declaration already: a total of 1 means this is the
  // first. The test waits until here so that the file stands after the record either way.
  if (s.declCount + s.fwdCount > 1) return true; // set up by an earlier declaration
  s.type = b[0];
  s.varType = b[1];
  s.depth = b[2];
  s.funcPtrLevels = b[3];
  s.pack = b[4];
  s.flags = flags;
  s.declToken = idx[0], s.typeStart = idx[1], s.typeEnd = idx[2], s.nameStart = idx[3], s.nameEnd = idx[4];
  if (flags & SYMF_HAS_INIT) s.initStart = idx[5], s.initEnd = idx[6];
  s.value = value;
  s.funcs = funcs;
  s.templateParams = templateParams;
  s.params = params;
  s.initMembers = initMembers;
  s.bases = bases;
  s.parent.require(parent);
  s.source = source;
  return true;
}

Bool WriteSymbolRecord(File& f, const StrLibrary& strings, const Symbol& s) {
  Byte b[5] = {s.type, s.varType, s.depth, s.funcPtrLevels, s.pack};
  f.put(b, 5);
  f.putUInt(s.flags);
  // Same order as idx in ReadSymbolRecord.
  for (Int v : {s.declToken, s.typeStart, s.typeEnd, s.nameStart, s.nameEnd}) f.cmpIntV(v);
  if (s.flags & SYMF_HAS_INIT) f.cmpIntV(s.initStart), f.cmpIntV(s.initEnd);
  Bool ok = WriteQualifiedType(f, strings, s.value);
  ok &= PutNames(f, strings, s.funcs);
  ok &= PutNames(f, strings, s.templateParams);
  ok &= PutNames(f, strings, s.params);
  ok &= PutNames(f, strings, s.initMembers);
  f.cmpUIntV(UInt(s.bases.elms()));
  for (Int i = 0; i < s.bases.elms(); i++) ok &= WriteQualifiedType(f, strings, s.bases[i]);
  ok &= PutName(f, strings, s.parent ? s.parent->key : Str());
  return ok && f.writeOK();
}
} // namespace MV
