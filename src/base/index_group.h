// Helpers for arrays of element indexes (mesh welding, removal, adjacency,
// the mesh file form): counting kept elements and building the old-to-new
// table, rewriting indexes through it, grouping elements by a group number
// without one allocation per group, and index arrays stored in the smallest
// byte width that holds their values.
#pragma once
#include "base/types.h"

namespace MV {
struct File;

// The sum of the first elms flags (the number of true ones); 0 for null.
Int  CountIs(const Bool* is, Int elms);
// remap[i] = the number of true flags before i, for every true is[i]; the
// entries of false flags are left as they are.
void SetRemap(Int* remap, const Bool* is, Int elms);
// data[i] = remap[data[i]] for each of the elms entries.
void Remap(const Int* remap, Int* data, Int elms);

// Groups of element indexes. Use: create, fill elmGroup with each element's
// group and count the elements of every group into group[g].count, then
// set: every group lists its elements in ascending order, the lists lying one
// after another in buffer in group order.
struct GroupIndex {
  struct Group {
    Int  count;
    Int* list;

    // Entry index leaves (the last entry takes its place) when below count.
    void remove(Int index) {
      if (UInt(index) < UInt(count)) list[index] = list[--count];
    }
    // The first entry equal to value leaves the same way; its position, or
    // count when there is none.
    Int  removeValue(Int value);
    void replace(Int from, Int to); // every entry equal to from
  };

  Int    groups = 0;
  Int    total = 0;  // entries placed by the last set
  Int    max = 0;    // the largest group seen by set (kept across sets)
  Int    elms = 0;
  Int*   elmGroup = null; // elms entries, filled by the caller
  Int*   buffer = null;
  Group* group = null;    // groups records, zeroed by create

  GroupIndex() = default;
  ~GroupIndex() { del(); }
  GroupIndex(const GroupIndex&) = delete;
  GroupIndex& operator=(const GroupIndex&) = delete;

  GroupIndex& create(Int groups, Int elms);
  // The group numbers come from elm_group, or from elmGroup when it is null.
  // Element numbers outside 0 .. groups-1, and elements beyond the count of
  // their group, are left out.
  GroupIndex& set(const Int* elm_group = null);
  GroupIndex& del();

 private:
  Int _bufferElms = 0;
};

// Groups of pointers: create, count every group's pointers into
// group[g].count, set, then append each pointer p of group g with
// group[g].list[group[g].count++] = p.
struct GroupPtrIndex {
  struct Group {
    Int  count;
    Ptr* list;

    void remove(Int index) {
      if (UInt(index) < UInt(count)) list[index] = list[--count];
    }
    Int  removeValue(CPtr value);
    void replace(CPtr from, Ptr to);
  };

  Int    groups = 0;
  Int    total = 0;
  Int    max = 0;
  Ptr*   buffer = null;
  Group* group = null;

  GroupPtrIndex() = default;
  ~GroupPtrIndex() { del(); }
  GroupPtrIndex(const GroupPtrIndex&) = delete;
  GroupPtrIndex& operator=(const GroupPtrIndex&) = delete;

  GroupPtrIndex& create(Int groups);
  GroupPtrIndex& set(); // places the lists; the counts start again at 0
  GroupPtrIndex& del();

 private:
  Int _bufferElms = 0;
};

// One byte with the width in bits (8 when 0 < max <= 256, 16 up to 65536,
// 24 up to 16777216, else 32), then the low bytes of every value. False,
// with nothing written, when max > 0 and a value lies outside 0 .. max-1;
// false too when f does not take every byte.
Bool SavePackedInts(File& f, const Int* data, Int elms, Int max);
// Reads what SavePackedInts wrote into elms entries (zero-extended). False,
// with data zeroed, for an unknown width or fewer bytes left than elms values.
Bool LoadPackedInts(File& f, Int* data, Int elms);
} // namespace MV
