/*
 * Keeps a sparse stack of cell layers and turns it into collision parts, actors and saved records.
 * Edits go through set, which inserts a new layer where the binary search of findLevel ended, so
 * the layers stay in ascending y; both readers refuse data that breaks this order. An edit changes
 * cells only: the collision parts follow when createPhysBody or updatePhysBody runs, and actors
 * are made from those parts, so they come last. Emptied layers and unused materials stay until the
 * clean calls remove them.
 */
#include "edit/world/blocks.h"

#include <cstring>

#include "file/file.h"
#include "graphics/frustum.h"
#include "math/matrix.h"

namespace MV::Edit {
// --- layers -----------------------------------------------------------------------------------------
Blocks::Level::Level(Int y, Int res) : y(y), cells(new Byte[size_t(res) * size_t(res)]()) {}

// Three sweeps: the sides facing z, the sides facing x, then bottom and top. A run becomes one
// quad: with res 4 and cells 0 to 2 filled in row 0, e stops at 2 and the quad spans x 0 to 3.
void Blocks::Level::physQuads(Int res, Memc<Vec>& pos) const {
  pos.clear();
  auto      quad = [&](const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
    pos.New() = a, pos.New() = b, pos.New() = c, pos.New() = d;
  };
  auto filled = [&](Int x, Int z) { return cell(x, z, res) != 0; };
  const Flt y0 = Flt(y), y1 = Flt(y + 1);
  // Runs along x over filled cells (whatever lies beside them) from a start
  // that the test accepts; the scan goes on behind each run.
  for (Int z = 0; z < res; z++) {
    for (Int pass = 0; pass < 2; pass++)
      for (Int x = 0; x < res;) {
        // Pass 0 takes the side towards lower z, pass 1 the other. The grid's border counts as
        // open, as neighbouring tiles are not looked at.
        Bool open = pass == 0 ? (z == 0 || !filled(x, z - 1)) : (z == res - 1 || !filled(x, z + 1));
        if (!filled(x, z) || !open) {
          x++;
          continue;
        }
        Int e = x;
        while (e + 1 < res && filled(e + 1, z)) e++;
        // The two passes list their corners in mirrored order, so that both sides face outwards.
        if (pass == 0) quad(Vec(x, y0, z), Vec(x, y1, z), Vec(e + 1, y1, z), Vec(e + 1, y0, z));
        else quad(Vec(e + 1, y0, z + 1), Vec(e + 1, y1, z + 1), Vec(x, y1, z + 1), Vec(x, y0, z + 1));
        x = e + 1;
      }
  }
  for (Int x = 0; x < res; x++) {
    for (Int pass = 0; pass < 2; pass++)
      for (Int z = 0; z < res;) {
        Bool open = pass == 0 ? (x == 0 || !filled(x - 1, z)) : (x == res - 1 || !filled(x + 1, z));
        if (!filled(x, z) || !open) {
          z++;
          continue;
        }
        Int e = z;
        while (e + 1 < res && filled(x, e + 1)) e++;
        if (pass == 0) quad(Vec(x, y0, e + 1), Vec(x, y1, e + 1), Vec(x, y1, z), Vec(x, y0, z));
        else quad(Vec(x + 1, y0, z), Vec(x + 1, y1, z), Vec(x + 1, y1, e + 1), Vec(x + 1, y0, e + 1));
        z = e + 1;
      }
  }
  // Bottom and top are made without a look at the layers below and above. Each layer is thus
  // closed by itself and can be rebuilt alone, as updatePhysBody does.
  for (Int z = 0; z < res; z++)
    for (Int x = 0; x < res;) {
      if (!filled(x, z)) {
        x++;
        continue;
      }
      Int e = x;
      while (e + 1 < res && filled(e + 1, z)) e++;
      quad(Vec(x, y0, z + 1), Vec(x, y0, z), Vec(e + 1, y0, z), Vec(e + 1, y0, z + 1));
      quad(Vec(x, y1, z), Vec(x, y1, z + 1), Vec(e + 1, y1, z + 1), Vec(e + 1, y1, z));
      x = e + 1;
    }
}

void Blocks::Level::buildPhys(const Matrix& m, Int res) {
  Memc<Vec> pos;
  physQuads(res, pos);
  MeshBase base;
  base.create(pos.elms(), 0, 0, pos.elms() / 4);
  for (Int i = 0; i < pos.elms(); i++) base.vtx.pos(i) = pos[i];
  // Corners are not shared, so quad q owns positions 4q to 4q + 3: eight positions make two quads,
  // the second with 4, 5, 6, 7.
  for (Int q = 0; q < pos.elms() / 4; q++) base.quad.ind(q) = VecI4(q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3);
  base.transform(m);
  // The actor was made from the old part and goes before that part is replaced. It is not made
  // again here; that is left to createActor or updatePhysBody.
  actor.del();
  if (!phys.createMeshTry(base)) phys.del();
}

// --- grid -------------------------------------------------------------------------------------------
Blocks& Blocks::create(Int r) {
  del();
  res = r < 0 ? 0 : r;
  return *this;
}

Blocks& Blocks::del() {
  mesh.del();
  levels.clear();
  palette.del();
  return *this;
}

// Finds the first layer not below y. With layers at -1, 2 and 5, a search for 3 ends at index 2
// and returns null; set inserts there.
const Blocks::Level* Blocks::findLevel(Int y, Int* at) const {
  Int lo = 0, hi = Int(levels.size());
  while (lo < hi) {
    Int mid = (lo + hi) / 2;
    if (levels[mid]->y < y) lo = mid + 1;
    else hi = mid;
  }
  if (at) *at = lo;
  return lo < Int(levels.size()) && levels[lo]->y == y ? levels[lo].get() : null;
}

Bool Blocks::hasBlock(const VecI& p) const {
  // As unsigned, a negative coordinate becomes huge, so one comparison covers both ends.
  if (UInt(p.x) >= UInt(res) || UInt(p.z) >= UInt(res)) return false;
  const Level* l = findLevel(p.y);
  return l && value(*l, p.x, p.z);
}

MaterialPtr Blocks::material(const VecI& p) const {
  if (UInt(p.x) >= UInt(res) || UInt(p.z) >= UInt(res)) return MaterialPtr();
  const Level* l = findLevel(p.y);
  return l ? palette.at(l->cell(p.x, p.z, res)) : MaterialPtr();
}

// --- edits ------------------------------------------------------------------------------------------
Bool Blocks::set(Int x, Int y, Int z, const MaterialPtr& m) {
  // The place first: a refused call leaves the palette as it was.
  if (UInt(x) >= UInt(res) || UInt(z) >= UInt(res)) return false;
  const Int i = palette.getMaterialIndex(m);
  if (i < 0) return false;
  Int    at;
  Level* l = findLevel(y, &at);
  // Index 0 means no block, so anything else places one, creating the layer if needed.
  if (i) {
    if (!l) l = levels.insert(levels.begin() + at, std::make_unique<Level>(y, res))->get();
    Byte& c = l->cells[z * res + x];
    if (c == i) return false;
    c = Byte(i);
    return true;
  }
  // Clearing an empty cell or a missing layer is no change, and no layer is made for it.
  if (!l || !l->cells[z * res + x]) return false;
  l->cells[z * res + x] = 0;
  return true;
}

void Blocks::cleanLevels() {
  const size_t n = size_t(res) * size_t(res);
  // From the back, so that an erase does not shift the layers still to be checked.
  for (Int i = Int(levels.size()) - 1; i >= 0; i--) {
    Bool any = false;
    for (size_t c = 0; c < n && !any; c++) any = levels[i]->cells[c] != 0;
    if (!any) levels.erase(levels.begin() + i);
  }
}

void Blocks::cleanMaterials() {
  if (palette.elms() <= 1) return;
  Bool         used[256] = {};
  Byte         remap[256];
  const size_t n = size_t(res) * size_t(res);
  // Starts as the identity, so a value the palette leaves alone maps to itself.
  for (Int i = 0; i < 256; i++) remap[i] = Byte(i);
  for (auto& l : levels)
    for (size_t c = 0; c < n; c++) used[l->cells[c]] = true;
  // Part k - 1 belongs to palette index k, so the parts go before the palette is renumbered.
  // Highest first, since a removal shifts the parts behind it.
  for (Int k = palette.elms() - 1; k >= 1; k--)
    if (!used[k] && k - 1 < mesh.parts.elms()) mesh.remove(k - 1, false);
  if (palette.clean(used, remap))
    for (auto& l : levels)
      for (size_t c = 0; c < n; c++) l->cells[c] = remap[l->cells[c]];
}

void Blocks::draw(const Matrix& m) {
  if (Frustum(mesh.box, m)) mesh.draw(m, Vec(0, 0, 0), Vec(0, 0, 0), false);
}
void Blocks::drawShadow(const Matrix& m) {
  if (Frustum(mesh.box, m)) mesh.drawShadow(m);
}

// --- physics ----------------------------------------------------------------------------------------
void Blocks::createPhysBody(const Matrix& m) {
  for (Int i = Int(levels.size()) - 1; i >= 0; i--) levels[i]->buildPhys(m, res);
}

void Blocks::updatePhysBody(const Matrix& m, const BoxI& box, Bool createActor) {
  // x and z only decide whether the box touches the grid at all; a touched layer is rebuilt whole.
  if (box.min.x >= res || box.min.z >= res || box.max.x < 0 || box.max.z < 0) return;
  for (auto& l : levels)
    if (l->y >= box.min.y && l->y <= box.max.y) {
      l->buildPhys(m, res);
      // buildPhys dropped the actor, so without createActor the rebuilt layers have none until it
      // is called.
      if (createActor) l->actor.createTry(l->phys, 0, 1, false);
    }
}

// createTry: a layer without blocks has no collision part, and a call from
// a script must not end the editor over it.
void Blocks::createActor() {
  for (Int i = Int(levels.size()) - 1; i >= 0; i--) levels[i]->actor.createTry(levels[i]->phys, 0, 1, false);
}
void Blocks::delActor() {
  for (Int i = Int(levels.size()) - 1; i >= 0; i--) levels[i]->actor.del();
}

// --- records ----------------------------------------------------------------------------------------
Bool Blocks::save(File& f, Bool built) const {
  f.cmpUIntV(0);
  f.putInt(res);
  palette.save(f);
  // Tells load whether collision parts and the mesh follow.
  f.putByte(built ? 1 : 0);
  f.putInt(Int(levels.size()));
  for (auto& l : levels) {
    f.cmpUIntV(0);
    f.cmpIntV(l->y);
    f.put(l->cells.get(), res * res);
    if (built) l->phys.save(f);
  }
  if (built) mesh.save(f);
  return f.writeOK();
}

namespace {
// A layer count the bytes left could hold (res x res cells each, at least
// one byte of y or version besides).
Bool CountFits(I64 count, Int res, I64 left, Int extra) { return count >= 0 && count * (I64(res) * res + extra) <= left; }
} // namespace

Bool Blocks::load(File& f) {
  del();
  auto fail = [&] {
    del();
    return false;
  };
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return fail();
  Int r;
  // Checked before any allocation, as the layer size grows with its square.
  if (!f.get(&r, 4) || r < 0 || r > MAX_RES) return fail();
  res = r;
  if (!palette.load(f)) return fail();
  Byte built;
  Int  count;
  // Refuses an impossible count before memory is taken: one layer at res 4096 needs 16777218 bytes
  // left, the cells plus a byte each for version and y.
  if (!f.get(&built, 1) || !f.get(&count, 4) || !CountFits(count, res, f.left(), 2)) return fail();
  for (Int i = 0; i < count; i++) {
    UInt lv;
    if (!f.getUIntV(lv) || lv != 0 || f.left() < 1) return fail();
    Int y = f.decIntV();
    if (!levels.empty() && y <= levels.back()->y) return fail(); // the searches rely on the order
    levels.push_back(std::make_unique<Level>(y, res));
    if (!f.get(levels.back()->cells.get(), res * res)) return fail();
    if (built && !levels.back()->phys.load(f)) return fail();
  }
  if (built && !mesh.load(f)) return fail();
  return true;
}

Bool Blocks::compress(File& f, const StrLibrary& lib) const {
  f.cmpUIntV(UInt(res));
  palette.compress(f, lib);
  f.cmpUIntV(UInt(levels.size()));
  // All y values come first, then all cells; decompress reads in the same two rounds. Neither mesh
  // nor collision is written.
  for (auto& l : levels) f.cmpIntV(l->y);
  for (auto& l : levels) f.put(l->cells.get(), res * res);
  return f.writeOK();
}

Bool Blocks::decompress(File& f, const StrLibrary& lib) {
  auto fail = [&] {
    levels.clear();
    palette.del();
    return false;
  };
  UInt r, count;
  if (!f.getUIntV(r) || r > UInt(MAX_RES)) return fail();
  res = Int(r);
  if (!palette.decompress(f, lib)) return fail();
  if (!f.getUIntV(count) || !CountFits(count, res, f.left(), 1)) return fail();
  // Existing layers stay in front (their collision parts and actors too).
  while (levels.size() > count) levels.pop_back();
  while (levels.size() < count) levels.push_back(std::make_unique<Level>(0, res));
  for (UInt i = 0; i < count; i++) {
    if (f.left() < 1) return fail();
    Int y = f.decIntV();
    // Compares with the y read just before, not with one left from the old layers; equal values
    // are refused too.
    if (i && y <= levels[i - 1]->y) return fail();
    levels[i]->y = y;
    // Allocated anew, as a kept layer's cells may have been sized for another res. Its collision
    // part still shows the old blocks until it is rebuilt.
    levels[i]->cells.reset(new Byte[size_t(res) * size_t(res)]());
  }
  for (UInt i = 0; i < count; i++)
    if (!f.get(levels[i]->cells.get(), res * res)) return fail();
  return true;
}
} // namespace MV::Edit
