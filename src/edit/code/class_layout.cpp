/*
 * Computes the sizes, alignments and offsets of classes, their bases and their members. The Symbol
 * queries go through ClassLayout::Get, which returns a kept layout or lets compute build one;
 * compute asks the bases and members for theirs, so nested classes come back to Get under the same
 * RecursionGuard. Layouts are kept only while a LayoutCacheScope lives, and a change of Generation
 * makes them all stale. Get may return the caller's scratch, so its result must not outlive that
 * object.
 */
#include "edit/code/class_layout.h"

#include <climits>

#include "base/text_compare.h"
#include "edit/code/symbol.h"
#include "math/scalar.h"

namespace MV {
namespace {
// Layouts are kept per class while a scope lives, stamped with the
// generation they were computed in; the symbols are used on one thread.
UInt Generation = 1;
// Counts the living scopes, so that nested ones keep the cache on until the outermost ends.
Int  Scopes = 0;

// Saturates instead of wrapping: INT_MAX plus 8 stays INT_MAX, so a huge array cannot give a
// negative offset here.
Int Add(Int a, Int b) {
  Long r = Long(a) + b;
  return r > INT_MAX ? INT_MAX : Int(r);
}

// A transparent class takes room like a variable, although it is a class symbol.
Bool DataMember(const Symbol* m) {
  return m && ((m->isVar() && !m->isStatic()) || (m->type == SYMBOL_CLASS && (m->flags & SYMF_TRANSPARENT)));
}

Bool VirtualOverload(const Symbol& list) {
  for (Int i = 0; i < list.funcs.elms(); i++)
    if (list.funcs[i] && (list.funcs[i]->flags & SYMF_VIRTUAL)) return true;
  return false;
}

// Looks at the class's own members only; what the bases bring is added in compute through their
// dynamic flag.
Bool OwnVirtualFuncs(const Symbol& cls) {
  for (Int i = 0; i < cls.members.elms(); i++)
    if (const Symbol* m = cls.members[i])
      if (m->type == SYMBOL_FUNC_LIST && VirtualOverload(*m)) return true;
  return false;
}

// An overload of operator= taking the class itself (by value or reference).
Bool CopyAssignment(const Symbol& list, const Symbol& cls) {
  if (!list.nameIs("operator=")) return false;
  for (Int i = 0; i < list.funcs.elms(); i++) {
    const Symbol* f = list.funcs[i];
    if (!f || f->params.elms() != 1 || !f->params[0]) continue;
    // A copy is resolved, so the declared parameter type stays as it is.
    QualifiedType t = f->params[0]->value;
    t.resolve();
    if (t.base() == &cls && t.isObj()) return true;
  }
  return false;
}

// User-declared constructors, destructor or copy assignment.
Bool SpecialMembers(const Symbol& cls) {
  for (Int i = 0; i < cls.members.elms(); i++) {
    const Symbol* m = cls.members[i];
    if (!m || m->type != SYMBOL_FUNC_LIST) continue;
    if (m->flags & (SYMF_CTOR | SYMF_DTOR)) return true;
    for (Int f = 0; f < m->funcs.elms(); f++)
      if (m->funcs[f] && (m->funcs[f]->flags & (SYMF_CTOR | SYMF_DTOR))) return true;
    if (CopyAssignment(*m, cls)) return true;
  }
  return false;
}

// Addresses give an arbitrary but total order. CompareMemberKey must order the same way, or the
// binary search in offsetOf misses members.
Int CompareMember(const ClassLayout::Member& a, const ClassLayout::Member& b) {
  UIntPtr x = UIntPtr(a.member), y = UIntPtr(b.member);
  return x < y ? -1 : x > y ? 1 : 0;
}
Int CompareMemberKey(const ClassLayout::Member& a, const Symbol* const& key) {
  UIntPtr x = UIntPtr(a.member), y = UIntPtr(key);
  return x < y ? -1 : x > y ? 1 : 0;
}

struct BaseInfo {
  Int  size, dataSize, align;
  Bool empty, dynamic;
};
} // namespace

// Raising the number outdates every kept layout at once, without a walk over the classes.
void InvalidateLayouts() { Generation++; }

LayoutCacheScope::LayoutCacheScope() {
  Scopes++;
  // Raised on entry too, so a layout kept under an earlier scope is not reused after symbols may
  // have changed.
  Generation++;
}
LayoutCacheScope::~LayoutCacheScope() {
  Scopes--;
  Generation++;
}

const ClassLayout* ClassLayout::Get(const Symbol& cls, const Memc<QualifiedType>* args, RecursionGuard& guard,
                                    ClassLayout& scratch) {
  // A class has room for one layout, and with template arguments the result depends on them, so
  // only the case without arguments is kept.
  Bool keep = Scopes > 0 && (!args || !args->elms());
  if (keep && cls._layout && cls._layoutGeneration == Generation) return cls._layout.get();
  UInt generation = Generation;
  scratch.compute(cls, args, guard);
  // When the guard was exceeded, parts may have counted as 0. Such a result serves this call but
  // must not be kept.
  if (!keep || guard.exceeded) return &scratch;
  if (!cls._layout) cls._layout = std::make_unique<ClassLayout>();
  *cls._layout = scratch;
  cls._layoutGeneration = generation; // anything changed meanwhile makes it stale at once
  return cls._layout.get();
}

void ClassLayout::compute(const Symbol& cls, const Memc<QualifiedType>* args, RecursionGuard& guard) {
  // Everything is reset first because the object may hold an earlier result. A refused step or a
  // symbol that is no class leaves these zeros.
  size = dataSize = align = basesStart = 0;
  empty = dynamic = false;
  plain = true;
  baseStarts.clear();
  baseEnds.clear();
  memberOffsets.clear();
  RecursionStep step(guard);
  if (!step.ok() || cls.type != SYMBOL_CLASS) return;

  Int  pack = cls.pack ? cls.pack : DefaultPack;
  // Packing only lowers an alignment: with pack 4, an 8 becomes 4 and a 2 stays 2.
  auto capped = [pack](Int a) { return a < pack ? a : pack; };

  Memc<BaseInfo> bases;
  Bool           basesEmpty = true;
  for (Int i = 0; i < cls.bases.elms(); i++) {
    QualifiedType t = cls.bases[i];
    t.resolve(args, guard);
    BaseInfo& b = bases.New();
    if (t.isObj() && !t.isRef() && t.base && t.base->type == SYMBOL_CLASS) {
      ClassLayout        scratch;
      const ClassLayout* l = Get(*t.base, &t.templateArgs, guard, scratch);
      // A base that is not plain lets later data use its tail padding. For a 4-byte and a 1-byte
      // member, size is 8 and dataSize 5, so a following byte goes to 8 after a plain base and to
      // 5 otherwise.
      b = {l->size, l->plain ? l->size : l->dataSize, l->align, l->empty, l->dynamic};
    } else {
      Int s = t.size(true, guard);
      b = {s, s, t.alignment(guard), false, false};
    }
    dynamic |= b.dynamic;
    basesEmpty &= b.empty;
  }
  dynamic |= OwnVirtualFuncs(cls);
  if (dynamic || bases.elms() || SpecialMembers(cls)) plain = false;

  // The virtual-table pointer comes first unless the first base brings it.
  Int offset = 0, maxAlign = 0;
  // Only the first base can supply the pointer. If just a later base is dynamic, the class still
  // puts its own in front.
  if (dynamic && !(bases.elms() && bases[0].dynamic)) {
    offset = PointerSize;
    maxAlign = capped(PointerSize);
  }
  basesStart = offset;
  Int sizeEnd = offset;
  for (Int i = 0; i < bases.elms(); i++) {
    const BaseInfo& b = bases[i];
    Int             a = capped(b.align);
    maxAlign = Max(maxAlign, a);
    if (b.empty) { // takes no room
      baseStarts.New() = 0;
    } else {
      Int start = AlignOffset(offset, a);
      baseStarts.New() = start;
      offset = Add(start, b.dataSize);
      // offset follows the data, while sizeEnd remembers how far the bases reach with their
      // padding, which the final size must cover.
      sizeEnd = Max(sizeEnd, Add(start, b.size));
    }
    baseEnds.New() = offset;
  }

  Bool isUnion = cls.flags & SYMF_UNION, anyData = false;
  // In a union start never moves, so all members begin at the same offset and end keeps the
  // largest extent.
  Int  start = offset, end = offset;
  for (Int i = 0; i < cls.members.elms(); i++) {
    const Symbol* m = cls.members[i];
    if (!DataMember(m)) continue;
    anyData = true;
    // A byte followed by a 4-byte integer gives offsets 0 and 4 and an end of 8, unless packing
    // lowers the alignment.
    Int a = capped(m->alignment(args, guard)), pos = AlignOffset(start, a), e = Add(pos, m->size(true, args, guard));
    memberOffsets.New() = {m, pos};
    if (isUnion) end = Max(end, e);
    else start = end = e;
    sizeEnd = Max(sizeEnd, e);
    maxAlign = Max(maxAlign, a);
    if (m->accessLevel() < 2 || (m->type == SYMBOL_VAR && m->value.isRef())) plain = false;
  }
  // Sorting has to wait until here, because the offsets depend on the order of declaration.
  memberOffsets.sort(CompareMember);

  empty = !dynamic && !anyData && basesEmpty;
  if (empty) {
    // A complete empty class still takes one byte; an undefined one nothing.
    Bool complete = cls.declCount > 0;
    size = complete ? 1 : 0;
    align = complete ? Max(maxAlign, 1) : maxAlign;
    return;
  }
  align = maxAlign;
  dataSize = end;
  // Only size is rounded up; dataSize keeps the unpadded end for classes that derive from this
  // one.
  size = AlignOffset(Max(end, sizeEnd), align);
}

Int ClassLayout::offsetOf(const Symbol* member) const {
  Int index;
  return member && memberOffsets.binarySearch(member, index, CompareMemberKey) ? memberOffsets[index].offset : -1;
}

Int Symbol::size(Bool refAsPtr, const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  RecursionStep step(guard);
  if (!step.ok()) return 0;
  switch (type) {
    case SYMBOL_KEYWORD:
    case SYMBOL_TYPEDEF:
      if (!value.base) return VarTypeSize(varType);
      [[fallthrough]];
    case SYMBOL_VAR: {
      QualifiedType t = value;
      t.resolve(args, guard);
      return t.size(refAsPtr, guard);
    }
    case SYMBOL_ENUM: return EnumSize;
    // A null member is never found, and memberOffset then returns the size of the whole class.
    case SYMBOL_CLASS: return memberOffset(null, null, args, guard);
    case SYMBOL_FUNC: return isVar() ? PointerSize : 0;
    default: return 0;
  }
}

Int Symbol::alignment(const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  RecursionStep step(guard);
  if (!step.ok()) return 0;
  switch (type) {
    case SYMBOL_KEYWORD:
    case SYMBOL_TYPEDEF:
      if (!value.base) return VarTypeSize(varType);
      [[fallthrough]];
    case SYMBOL_VAR: {
      QualifiedType t = value;
      t.resolve(args, guard);
      return t.alignment(guard);
    }
    case SYMBOL_ENUM: return EnumSize;
    case SYMBOL_CLASS: {
      ClassLayout scratch;
      return ClassLayout::Get(*this, args, guard, scratch)->align;
    }
    case SYMBOL_FUNC: return isVar() ? PointerSize : 0;
    default: return 0;
  }
}

Int Symbol::baseOffset(Int count, const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  ClassLayout        scratch;
  const ClassLayout* l = ClassLayout::Get(*this, args, guard, scratch);
  // Gives the end of the first count bases: 0 gives the place where the bases start, and a count
  // beyond their number gives the end of the last.
  if (count <= 0 || !l->baseEnds.elms()) return l->basesStart;
  return l->baseEnds[(count < l->baseEnds.elms() ? count : l->baseEnds.elms()) - 1];
}

Int Symbol::baseStart(Int i, const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  ClassLayout        scratch;
  const ClassLayout* l = ClassLayout::Get(*this, args, guard, scratch);
  // As UInt a negative index becomes huge, so one comparison covers both ends.
  return UInt(i) < UInt(l->baseStarts.elms()) ? l->baseStarts[i] : -1;
}

Int Symbol::memberOffset(const Symbol* member, Bool* found, const Memc<QualifiedType>* args,
                         RecursionGuard& guard) const {
  ClassLayout        scratch;
  const ClassLayout* l = ClassLayout::Get(*this, args, guard, scratch);
  Int                offset = l->offsetOf(member);
  // Offset 0 is a valid find, so found is the way to tell a member from the size returned in its
  // place.
  if (found) *found = offset >= 0;
  return offset >= 0 ? offset : l->size;
}
} // namespace MV
