/*
 * Keeps the constants and initial global bytes of one build until the heap exists, and gives out
 * places in that heap meanwhile. A constant is hashed and looked up in an open-addressing table;
 * on a miss it gets a block from GrowLayout, its bytes join the shared byte list, and the table
 * slot is filled. Initial data shares that byte list but bypasses the table, since its heap place
 * is already decided. The free functions at the end reach all this through the compiler's context
 * and report an error when there is none.
 */
#include "script/compiler/compiler_context.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/reorder.h"
#include "edit/code/compiler.h"
#include "edit/code/symbol.h"
#include "edit/code/var_type.h"
#include "script/code_program.h"
#include "script/compiler/compile_report.h"

namespace MV {
namespace {
UInt HashBytes(const Byte* data, Int length) {
  // FNV-1a: constants are short, and every byte counts.
  UInt h = 2166136261u;
  for (Int i = 0; i < length; i++) h = (h ^ data[i]) * 16777619u;
  return h;
}

// The order of the constant list: bytes compared as unsigned values over
// the shorter length; a prefix before the longer entry.
Int CompareConstantBytes(const Byte* a, Int aLength, const Byte* b, Int bLength) {
  Int common = aLength < bLength ? aLength : bLength;
  // memcmp is skipped when either side is empty, and a tie falls through to the lengths: {1,2}
  // against {1,2,0} compares 2 equal bytes, then gives -1 because 2 < 3.
  if (Int c = common > 0 ? std::memcmp(a, b, size_t(common)) : 0) return c < 0 ? -1 : 1;
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

} // namespace

Int GrowLayout(Int& size, Int length, Int alignment) {
  Int  offset = AlignOffset(size, alignment);
  // The sum is formed as a Long because offset + length may not fit an Int. With size 5, length 4
  // and alignment 4 the block starts at 8 and size becomes 12.
  Long end = Long(offset) + length;
  size = end > INT_MAX ? INT_MAX : Int(end);
  return offset;
}

CompilerContext::CompilerContext(CodeProgram& p) : program(p) {}

CompilerContext::~CompilerContext() {
  bytes.del();
  initialData.del();
  _interned.del();
  _sorted.del();
}

// Linear probing: returns the slot holding equal bytes, or the empty slot where they belong. The
// loop has no other exit, so the table must be non-empty and keep a free slot; heapConst ensures
// both by growing first.
Int CompilerContext::findSlot(const Byte* data, Int length, UInt hash) const {
  UInt mask = UInt(_table.elms() - 1);
  for (UInt i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = _table[Int(i)];
    if (s.entry < 0) return Int(i);
    const HeapEntry& e = _interned[s.entry];
    if (s.hash == hash && e.length == length && !std::memcmp(bytes.data() + e.dataOffset, data, size_t(length)))
      return Int(i);
  }
}

void CompilerContext::growTable() {
  Mems<Slot> old;
  // Swapping the raw list objects moves the slots to `old` without copying them and leaves
  // `_table` empty for setNum.
  Swap(&old, &_table, sizeof(old));
  _table.setNum(old.elms() ? old.elms() * 2 : 64);
  UInt mask = UInt(_table.elms() - 1);
  for (Int i = 0; i < old.elms(); i++)
    if (old[i].entry >= 0) {
      // The stored hash is enough to place an entry again. No bytes are compared, as interned
      // entries are already distinct.
      UInt k = old[i].hash & mask;
      while (_table[Int(k)].entry >= 0) k = (k + 1) & mask;
      _table[Int(k)] = old[i];
    }
}

Int CompilerContext::heapConst(CPtr data, Int length, Int alignment) {
  if (!data || length <= 0) return 0;
  // The table stays at most half full: a miss ends at an empty slot soon.
  if ((_interned.elms() + 1) * 2 > _table.elms()) growTable();
  const Byte* b = static_cast<const Byte*>(data);
  UInt        hash = HashBytes(b, length);
  // Taken after growTable, which replaces the slots; nothing below resizes the table, so the
  // reference stays good until the slot is filled.
  Slot&       slot = _table[findSlot(b, length, hash)];
  if (slot.entry >= 0) return _interned[slot.entry].heapOffset;

  HeapEntry& e = _interned.New();
  e.heapOffset = GrowLayout(program.heapSize, length, alignment);
  e.length = length;
  // An offset is kept, not a pointer, because later additions can move the block of `bytes`.
  e.dataOffset = bytes.addNum(length);
  std::memcpy(bytes.data() + e.dataOffset, b, size_t(length));
  slot.entry = _interned.elms() - 1;
  slot.hash = hash;
  return e.heapOffset;
}

void CompilerContext::heapData(Int heapOffset, CPtr data, Int length) {
  if (!data || length <= 0) return;
  HeapEntry& e = initialData.New();
  e.heapOffset = heapOffset;
  e.length = length;
  e.dataOffset = bytes.addNum(length);
  std::memcpy(bytes.data() + e.dataOffset, data, size_t(length));
}

const Memc<HeapEntry>& CompilerContext::constants() const {
  // Interned entries are only ever appended, so equal counts mean that the sorted copy is still
  // current.
  if (_sorted.elms() != _interned.elms()) {
    _sorted = _interned;
    const Byte* all = bytes.data();
    std::sort(_sorted.data(), _sorted.data() + _sorted.elms(), [all](const HeapEntry& a, const HeapEntry& b) {
      return CompareConstantBytes(all + a.dataOffset, a.length, all + b.dataOffset, b.length) < 0;
    });
  }
  return _sorted;
}

void CompilerContext::fillHeap(Byte* heap, Int size) const {
  if (!heap) return;
  auto copy = [&](const Memc<HeapEntry>& list) {
    for (Int i = list.elms() - 1; i >= 0; i--) {
      const HeapEntry& e = list[i];
      // Written as a subtraction so that offset + length cannot overflow: with size 16 and length
      // 4, offsets up to 12 are copied.
      if (e.heapOffset < 0 || e.length <= 0 || e.heapOffset > size - e.length) continue;
      std::memcpy(heap + e.heapOffset, bytes.data() + e.dataOffset, size_t(e.length));
    }
  };
  copy(constants());
  copy(initialData);
}

Bool CompilerContext::findEnumValue(const Symbol* element, Long& value) const {
  auto it = _enumValues.find(element);
  if (it == _enumValues.end()) return false;
  value = it->second;
  return true;
}

void CompilerContext::setEnumValue(const Symbol* element, Long value) { _enumValues[element] = value; }

Int HeapConst(Compiler& c, CPtr data, Int length, Int alignment) {
  if (!c.ctx) {
    CompileErrorNoToken(c, u"CompilerContext not set");
    return 0;
  }
  return c.ctx->heapConst(data, length, alignment);
}

Int HeapSlot(Compiler& c, Int length, Int alignment) {
  if (!c.ctx) {
    CompileErrorNoToken(c, u"CompilerContext not set");
    return -1;
  }
  return GrowLayout(c.ctx->program.heapSize, length < 0 ? 0 : length, alignment);
}

void HeapData(Compiler& c, Int heapOffset, CPtr data, Int length) {
  if (!c.ctx) {
    CompileErrorNoToken(c, u"CompilerContext not set");
    return;
  }
  c.ctx->heapData(heapOffset, data, length);
}
// A function's frameOffset holds its index, and a negative one means that none was given yet.
// Storing it here makes later calls return the same index without listing the function twice.
Int CompilerContext::funcIndex(Symbol& func) {
  if (func.frameOffset >= 0) return func.frameOffset;
  // Skips the indices that the program's list already occupies: with 5 functions there and
  // nextFuncIndex at 2, the new function gets 5 and the next one 6.
  if (nextFuncIndex < program.functions.elms()) nextFuncIndex = program.functions.elms();
  func.frameOffset = nextFuncIndex++;
  calledFuncs.New() = &func;
  return func.frameOffset;
}
} // namespace MV
