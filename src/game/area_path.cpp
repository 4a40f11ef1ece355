// Game::AreaPath: editing, regions and links (build), the grids made from
// other grids, and the data form.
#include "game/area_path.h"

#include <vector>

#include "file/file.h"
#include "game/world_settings.h"
#include "math/scalar.h"

namespace MV::Game {
Byte AreaPath::cell(Int x, Int y) const {
  if (UInt(x) >= UInt(grid.x()) || UInt(y) >= UInt(grid.y())) return AREA_PATH_BLOCKED;
  return row(y)[x];
}

void AreaPath::walkable(Int x, Int y, Bool on) {
  if (UInt(x) >= UInt(grid.x()) || UInt(y) >= UInt(grid.y())) return;
  row(y)[x] = on ? AREA_PATH_OPEN : AREA_PATH_BLOCKED;
  changed = true;
}

void AreaPath::createGrid(Int res, Byte value) {
  res = Mid(res, 1, AREA_PATH_MAX_RES);
  grid.createSoft(res, res, 1, IMAGE_I8);
  for (Int y = 0; y < res; y++)
    for (Int x = 0; x < res; x++) row(y)[x] = value;
  links.clear();
  count = 0;
}

void AreaPath::create(Int res) {
  createGrid(res, 0);
  build();
}

// --- regions ----------------------------------------------------------------------------------

Bool AreaPath::build() {
  const Int w = grid.x(), h = grid.y();
  links.clear();
  count = 0;
  changed = false;
  if (w <= 0 || h <= 0) return true;
  // 1. A label per walkable cell, each its own root.
  std::vector<Int> label(size_t(w * h), -1), parent;
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++)
      if (row(y)[x] != AREA_PATH_BLOCKED) {
        label[size_t(x + y * w)] = Int(parent.size());
        parent.push_back(Int(parent.size()));
      }
  // 2. A fixed number of merge passes: a root label takes in the root
  // labels to its right, below, and below right (that one only past a
  // walkable side cell), then is not taken in itself this pass.
  std::vector<char> marked(parent.size());
  auto at = [&](Int x, Int y) { return x < w && y < h ? label[size_t(x + y * w)] : -1; };
  for (Int pass = 0, passes = w < 48 && h < 48 ? 2 : 3; pass < passes; pass++) {
    std::fill(marked.begin(), marked.end(), 0);
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) {
        const Int l = label[size_t(x + y * w)];
        if (l < 0 || parent[size_t(l)] != l) continue;
        const Int right = at(x + 1, y), down = at(x, y + 1);
        const Int diag = right >= 0 || down >= 0 ? at(x + 1, y + 1) : -1;
        for (Int n : {right, down, diag})
          if (n >= 0 && n != l && parent[size_t(n)] == n && !marked[size_t(n)]) {
            parent[size_t(n)] = l;
            marked[size_t(l)] = 1;
          }
      }
    for (Int& l : label)
      if (l >= 0) l = parent[size_t(l)];
  }
  // 3. Regions numbered in order of first appearance from the last cell
  // back; the ones beyond the byte's room stay open cells.
  std::vector<Int> number(parent.size(), -1);
  Bool             fits = true;
  for (Int y = h - 1; y >= 0; y--)
    for (Int x = w - 1; x >= 0; x--) {
      const Int l = label[size_t(x + y * w)];
      if (l < 0) continue;
      Int& n = number[size_t(l)];
      if (n < 0) {
        if (count < AREA_PATH_MAX_REGIONS) n = count++;
        else n = AREA_PATH_OPEN, fits = false;
      }
      row(y)[x] = Byte(n);
    }
  // 4. Links between different regions: left, lower right, lower, lower
  // left of every cell from the last one back; a corner only past a
  // walkable side cell; each pair once at its lower cost.
  const Int dx[4] = {-1, 1, 0, -1}, dy[4] = {0, 1, 1, 1};
  for (Int y = h - 1; y >= 0; y--)
    for (Int x = w - 1; x >= 0; x--) {
      const Byte r = row(y)[x];
      if (r >= count) continue;
      for (Int k = 0; k < 4; k++) {
        const Int nx = x + dx[k], ny = y + dy[k];
        const Byte n = cell(nx, ny);
        if (n >= count || n == r) continue;
        const Bool diagonal = dx[k] && dy[k];
        if (diagonal && !walkable(nx, y) && !walkable(x, ny)) continue;
        const Byte a = Min(r, n), b = Max(r, n), cost = diagonal ? 7 : 5;
        Int i = 0;
        while (i < links.elms() && !(links[i].a == a && links[i].b == b)) i++;
        if (i == links.elms()) links.New() = {a, b, cost};
        else if (cost < links[i].cost) links[i].cost = cost;
      }
    }
  return fits;
}

// --- grids from grids -------------------------------------------------------------------------

void AreaPath::resize(Int res) {
  res = Mid(res, 1, AREA_PATH_MAX_RES);
  if (grid.x() <= 0) createGrid(res, 0);
  else grid.resize(res, res, FILTER_NONE);
  build();
}

void AreaPath::createQuarter(const AreaPath& src, Bool right, Bool top, const WorldSettings& settings) {
  const Int r = src.res(), half = Max(1, r / 2);
  Image quarter;
  quarter.createSoft(half, half, 1, IMAGE_I8);
  for (Int y = 0; y < half; y++)
    for (Int x = 0; x < half; x++)
      quarter.data()[UIntPtr(UInt(y)) * quarter.pitch() + UInt(x)] = src.cell(x + (right ? r - half : 0), y + (top ? r - half : 0));
  quarter.resize(settings.path2DRes(), settings.path2DRes(), FILTER_NONE);
  createGrid(settings.path2DRes(), 0);
  for (Int y = 0; y < res(); y++)
    for (Int x = 0; x < res(); x++) row(y)[x] = quarter.data()[UIntPtr(UInt(y)) * quarter.pitch() + UInt(x)];
  build();
}

void AreaPath::createJoined(const AreaPath* lowLow, const AreaPath* highLow, const AreaPath* lowHigh,
                            const AreaPath* highHigh, const WorldSettings& settings) {
  createGrid(settings.path2DRes(), 0);
  const Int res = this->res();
  const AreaPath* quarters[2][2] = {{lowLow, highLow}, {lowHigh, highHigh}};
  for (Int y = 0; y < res; y++)
    for (Int x = 0; x < res; x++) {
      // The cell's centre in quarters: which one, and where inside it.
      const Flt fx = (x + 0.5f) * 2 / res, fy = (y + 0.5f) * 2 / res;
      const Int qx = fx >= 1, qy = fy >= 1;
      const AreaPath* src = quarters[qy][qx];
      if (!src || src->res() <= 0) continue;
      const Int sr = src->res();
      const Int sx = Mid(Floor((fx - qx) * sr), 0, sr - 1), sy = Mid(Floor((fy - qy) * sr), 0, sr - 1);
      row(y)[x] = src->walkable(sx, sy) ? 0 : AREA_PATH_BLOCKED;
    }
  build();
}

// --- data form --------------------------------------------------------------------------------

Bool AreaPath::saveData(File& f) const {
  f.cmpUIntV(1);
  f.putByte(count);
  if (!grid.save(f)) return false;
  f.putInt(links.elms());
  for (Int i = 0; i < links.elms(); i++) f.put(&links[i], 3);
  return f.writeOK();
}

Bool AreaPath::loadData(File& f) {
  grid.del();
  links.clear();
  count = 0;
  changed = false;
  auto fail = [&] {
    grid.del();
    links.clear();
    count = 0;
    return false;
  };
  UInt version;
  if (!f.getUIntV(version) || version > 1) return fail();
  if (version == 0) {
    if (f.left() < 32 * 32 + 1) return fail();
    createGrid(32, 0);
    for (Int y = 0; y < 32; y++) f.get(row(y), 32);
    count = f.getByte(); // after createGrid, which clears it
  } else {
    Byte regions;
    if (!f.get(&regions, 1)) return fail();
    Image loaded;
    if (!loaded.load(f) || loaded.x() != loaded.y() || loaded.x() < 1 || loaded.x() > AREA_PATH_MAX_RES ||
        loaded.z() != 1 || loaded.hwType() != IMAGE_I8 || !loaded.lock(LOCK_READ))
      return fail();
    createGrid(loaded.x(), 0);
    for (Int y = 0; y < res(); y++)
      for (Int x = 0; x < res(); x++) row(y)[x] = Byte(loaded.pixel(x, y));
    loaded.unlock();
    count = regions;
  }
  Int n;
  if (!f.get(&n, 4) || n < 0 || Long(n) * 3 > f.left()) return fail();
  for (Int i = 0; i < n; i++) {
    AreaPathLink& l = links.New();
    f.get(&l, 3);
    if (l.a >= count || l.b >= count) return fail();
  }
  return true;
}
} // namespace MV::Game
