/*
 * Sorts elements into groups that share one buffer, and stores integer arrays in as few bytes as
 * their range allows. The caller runs create, puts the expected size of each group into its count,
 * then calls set, which turns the counts into consecutive slices of the buffer. The index form
 * also files each element number under its group, while the pointer form leaves the slices to be
 * filled. The packed arrays start with a byte giving the bits per value, which the loader reads
 * first.
 */
#include "base/index_group.h"

#include <cstring>

#include "base/memory.h"
#include "file/file.h"

namespace MV {
Int CountIs(const Bool* is, Int elms) {
  // The flags are summed as bytes, whatever values they hold.
  const Byte* b = reinterpret_cast<const Byte*>(is);
  Int         n = 0;
  if (b)
    for (Int i = 0; i < elms; i++) n += b[i];
  return n;
}

// Kept elements get consecutive new indices: flags 1, 0, 1 give remap[0] = 0 and remap[2] = 1.
// Entries of dropped elements are not written, so Remap must not be given data that refers to
// them.
void SetRemap(Int* remap, const Bool* is, Int elms) {
  for (Int i = 0, n = 0; i < elms; i++)
    if (is[i]) remap[i] = n++;
}

void Remap(const Int* remap, Int* data, Int elms) {
  for (Int i = 0; i < elms; i++) data[i] = remap[data[i]];
}

// --- groups ---------------------------------------------------------------------------------

Int GroupIndex::Group::removeValue(Int value) {
  // Only the first match is removed; the result is its old position, or count when the value is
  // absent.
  for (Int i = 0; i < count; i++)
    if (list[i] == value) {
      remove(i);
      return i;
    }
  return count;
}

void GroupIndex::Group::replace(Int from, Int to) {
  for (Int i = 0; i < count; i++)
    if (list[i] == from) list[i] = to;
}

Int GroupPtrIndex::Group::removeValue(CPtr value) {
  for (Int i = 0; i < count; i++)
    if (list[i] == value) {
      remove(i);
      return i;
    }
  return count;
}

void GroupPtrIndex::Group::replace(CPtr from, Ptr to) {
  for (Int i = 0; i < count; i++)
    if (list[i] == from) list[i] = to;
}

namespace {
Int NotNegative(Int n) { return n < 0 ? 0 : n; }

// Steps 1 and 2 of both set forms: the buffer (grown when the counts need
// more than it holds), then each group's list and the running total.
template <typename G, typename T> void PlaceLists(G* group, Int groups, T*& buffer, Int& buffer_elms, Int& total,
                                                  Int& max) {
  I64 sum = 0;
  for (Int g = 0; g < groups; g++) sum += NotNegative(group[g].count);
  if (!buffer || sum > buffer_elms) {
    Free(buffer);
    Alloc(buffer, sum > 0x7FFFFFFF ? -1 : Int(sum)); // a sum beyond Int fails as an impossible size
    buffer_elms = Int(sum);
  }
  total = 0;
  for (Int g = 0; g < groups; g++) {
    Int c = NotNegative(group[g].count);
    if (c > max) max = c;
    // Counts 2, 0, 3 put the lists at offsets 0, 2 and 2 with a total of 5. The count then
    // restarts at 0 to serve as the fill position.
    group[g].list = buffer + total;
    total += c;
    group[g].count = 0;
  }
}
} // namespace

GroupIndex& GroupIndex::del() {
  Free(elmGroup);
  Free(buffer);
  Free(group);
  groups = total = max = elms = _bufferElms = 0;
  return *this;
}

GroupIndex& GroupIndex::create(Int groups, Int elms) {
  del();
  this->groups = NotNegative(groups);
  this->elms = NotNegative(elms);
  AllocZero(group, this->groups);
  Alloc(elmGroup, this->elms);
  // Room for every element once, so set does not reallocate while the counts add up to no more
  // than elms.
  Alloc(buffer, this->elms);
  _bufferElms = this->elms;
  return *this;
}

// The counts must be filled in before the call. An array passed in must hold at least total
// entries, as that many are read.
GroupIndex& GroupIndex::set(const Int* elm_group) {
  PlaceLists(group, groups, buffer, _bufferElms, total, max);
  const Int* eg = elm_group ? elm_group : elmGroup;
  if (!eg) return *this;
  Int n = elm_group ? total : (total < elms ? total : elms); // our own array holds elms entries
  for (Int i = 0; i < n; i++) {
    Int g = eg[i];
    // The unsigned comparison also skips negative groups, such as -1 for none.
    if (UInt(g) >= UInt(groups)) continue;
    Group& gr = group[g];
    // A list ends where the next one starts, so elements beyond a group's announced count are
    // dropped and do not spill into its neighbour.
    Int*   end = g + 1 < groups ? group[g + 1].list : buffer + total;
    if (gr.list + gr.count < end) gr.list[gr.count++] = i;
  }
  return *this;
}

GroupPtrIndex& GroupPtrIndex::del() {
  Free(buffer);
  Free(group);
  groups = total = max = _bufferElms = 0;
  return *this;
}

GroupPtrIndex& GroupPtrIndex::create(Int groups) {
  del();
  this->groups = NotNegative(groups);
  AllocZero(group, this->groups);
  return *this;
}

GroupPtrIndex& GroupPtrIndex::set() {
  PlaceLists(group, groups, buffer, _bufferElms, total, max);
  return *this;
}

// --- packed arrays --------------------------------------------------------------------------

namespace {
// max is exclusive: 256 still fits one byte, as the largest value is 255, and 257 takes two.
// Without a positive max the full four bytes are kept.
Int PackedBytes(Int max) {
  if (max <= 0) return 4;
  return max <= 256 ? 1 : max <= 65536 ? 2 : max <= 16777216 ? 3 : 4;
}
constexpr Int CHUNK = 4096; // values per piece through a local buffer
} // namespace

Bool SavePackedInts(File& f, const Int* data, Int elms, Int max) {
  // Every value is checked before the first write, so a refused array leaves nothing in the file;
  // negative values fail too.
  if (max > 0)
    for (Int i = 0; i < elms; i++)
      if (UInt(data[i]) >= UInt(max)) return false;
  Int  w = PackedBytes(max);
  Byte bits = Byte(w * 8);
  Bool ok = f.put(&bits, 1);
  Byte buf[CHUNK * 4];
  for (Int at = 0; at < elms; at += CHUNK) {
    Int n = elms - at < CHUNK ? elms - at : CHUNK;
    if (w == 4) {
      ok &= f.put(data + at, n * 4);
      continue;
    }
    Byte* o = buf;
    for (Int i = 0; i < n; i++) {
      UInt v = UInt(data[at + i]);
      for (Int b = 0; b < w; b++) *o++ = Byte(v >> (8 * b));
    }
    ok &= f.put(buf, n * w);
  }
  return ok;
}

Bool LoadPackedInts(File& f, Int* data, Int elms) {
  Int bits = f.getByte(), w = bits / 8;
  // The size is computed in 64 bits, as elms * w can exceed Int. On refusal the output is zeroed,
  // so the caller never sees unset values.
  if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (elms > 0 && I64(elms) * w > f.left())) {
    if (elms > 0) std::memset(data, 0, sizeof(Int) * size_t(elms));
    return false;
  }
  Byte buf[CHUNK * 4];
  for (Int at = 0; at < elms; at += CHUNK) {
    Int n = elms - at < CHUNK ? elms - at : CHUNK;
    if (w == 4) {
      f.get(data + at, n * 4);
      continue;
    }
    f.get(buf, n * w);
    const Byte* p = buf;
    for (Int i = 0; i < n; i++) {
      UInt v = 0;
      for (Int b = 0; b < w; b++) v |= UInt(*p++) << (8 * b);
      data[at + i] = Int(v);
    }
  }
  return true;
}
} // namespace MV
