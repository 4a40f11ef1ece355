// The path mesh's file form, the raw form of its packed heightfield, and the
// checks of a Detour tile read from a file.
//
// Raw heightfield (packed with Compress, LZMA level 4, one thread):
//   cmpUIntV 0; cmpUIntV width, height, span count, walkable height,
//   walkable climb, border size, maximum distance, maximum regions;
//   Flt bounds min (3), max (3); Flt cell size, cell height;
//   cells: width x height UInt (low 24 bits first span, high 8 bits count);
//   spans: span count x (UShort floor, UShort region, UInt: low 24 bits the
//   four 6-bit neighbour links, high 8 bits the free height);
//   areas: one byte per span; Byte 1 when distances follow, one UShort per span.
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "base/exit.h"
#include "file/file.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "misc/compress.h"

namespace MV {
namespace {
// The most raw heightfield bytes a packed one may announce: a default area
// takes about 150 KB, the largest grid create makes a few hundred MB less.
constexpr Long PATH_HEIGHTFIELD_MAX_RAW = Long(64) << 20;

template <typename T> Bool PathAlloc(T*& p, Long n) {
  p = static_cast<T*>(rcAlloc(size_t(n ? n : 1) * sizeof(T), RC_ALLOC_PERM));
  return p != null;
}

void PathSwapHeightfields(rcCompactHeightfield& a, rcCompactHeightfield& b) {
  // Byte-wise: the record's copies would each free the same arrays.
  alignas(rcCompactHeightfield) Byte t[sizeof(rcCompactHeightfield)];
  std::memcpy(t, static_cast<void*>(&a), sizeof(t));
  std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(t));
  std::memcpy(static_cast<void*>(&b), t, sizeof(t));
}

Bool PathFinite(const Flt* v, Int n) {
  for (Int i = 0; i < n; i++)
    if (!std::isfinite(v[i])) return false;
  return true;
}
} // namespace

void PathMeshData::delHeightfield() {
  rcFree(heightfield.cells), rcFree(heightfield.spans), rcFree(heightfield.dist), rcFree(heightfield.areas);
  std::memset(static_cast<void*>(&heightfield), 0, sizeof(heightfield));
}

// --- the raw heightfield ----------------------------------------------------------------------

void PathHeightfieldSave(const rcCompactHeightfield& hf, File& f) {
  f.cmpUIntV(0);
  for (Int v : {hf.width, hf.height, hf.spanCount, hf.walkableHeight, hf.walkableClimb, hf.borderSize,
                Int(hf.maxDistance), Int(hf.maxRegions)})
    f.cmpUIntV(UInt(v));
  f.put(hf.bmin, 12), f.put(hf.bmax, 12);
  f.putFlt(hf.cs).putFlt(hf.ch);
  for (Int i = 0, n = hf.width * hf.height; i < n; i++) f.putUInt(hf.cells[i].index | (hf.cells[i].count << 24));
  for (Int i = 0; i < hf.spanCount; i++) {
    const rcCompactSpan& s = hf.spans[i];
    f.putUShort(s.y).putUShort(s.reg).putUInt(s.con | (s.h << 24));
  }
  f.put(hf.areas, hf.spanCount);
  const Bool dist = hf.dist && hf.spanCount;
  f.putByte(dist ? 1 : 0);
  if (dist) f.put(hf.dist, hf.spanCount * 2);
}

Bool PathHeightfieldLoad(rcCompactHeightfield& hf, File& f) {
  UInt version, v[8];
  if (!f.getUIntV(version) || version != 0) return false;
  for (UInt& x : v)
    if (!f.getUIntV(x)) return false;
  Flt bounds[8];
  // Voxel sizes a build can divide by (create makes them from settings of
  // at least 0.000035 and 0.001).
  if (!f.get(bounds, sizeof(bounds)) || !PathFinite(bounds, 8) || !(bounds[6] >= 1e-6f) || !(bounds[7] >= 1e-6f) ||
      bounds[6] > 1e6f || bounds[7] > 1e6f)
    return false;
  const Long w = v[0], h = v[1], spans = v[2];
  if (w > 0xFFFF || h > 0xFFFF || spans >= (1 << 24) || v[3] > 0xFFFF || v[4] > 0xFFFF || v[5] > 0xFFFF ||
      v[6] > 0xFFFF || v[7] > 0xFFFF)
    return false;
  // Every record must be there, and nothing after the distances.
  const Long cells = w * h, fixed = cells * 4 + spans * 9 + 1;
  if (f.left() < fixed) return false;
  Long rest = f.left() - fixed;
  if (rest != 0 && rest != spans * 2) return false;

  rcCompactHeightfield r; // frees its arrays unless handed over
  r.width = Int(w), r.height = Int(h), r.spanCount = Int(spans);
  r.walkableHeight = Int(v[3]), r.walkableClimb = Int(v[4]), r.borderSize = Int(v[5]);
  r.maxDistance = UShort(v[6]), r.maxRegions = UShort(v[7]);
  std::memcpy(r.bmin, bounds, 12), std::memcpy(r.bmax, bounds + 3, 12);
  r.cs = bounds[6], r.ch = bounds[7];
  if (!PathAlloc(r.cells, cells) || !PathAlloc(r.spans, spans) || !PathAlloc(r.areas, spans)) Exit("Out of memory");
  Long next = 0; // the first span of the next cell with any
  for (Long i = 0; i < cells; i++) {
    UInt c = f.getUInt();
    r.cells[i].index = c & 0xFFFFFF, r.cells[i].count = c >> 24;
    if (Long(c & 0xFFFFFF) + (c >> 24) > spans || ((c >> 24) && Long(c & 0xFFFFFF) != next)) return false;
    next += c >> 24;
  }
  if (next != spans) return false;
  for (Long i = 0; i < spans; i++) {
    rcCompactSpan& s = r.spans[i];
    s.y = f.getUShort(), s.reg = f.getUShort();
    UInt c = f.getUInt();
    s.con = c & 0xFFFFFF, s.h = c >> 24;
  }
  f.get(r.areas, Int(spans));
  Byte dist = f.getByte();
  if (dist > 1 || (dist == 1) != (rest != 0)) return false;
  if (dist) {
    if (!PathAlloc(r.dist, spans)) Exit("Out of memory");
    f.get(r.dist, Int(spans * 2));
  }
  // Recast follows a link to the neighbour column's first span plus the
  // link without checks, and its walks around regions and contours expect
  // the links the heights give: every link must be that one (which also
  // keeps it inside the grid and its column).
  for (Int y = 0; y < r.height; y++)
    for (Int x = 0; x < r.width; x++) {
      const rcCompactCell& c = r.cells[x + y * r.width];
      for (UInt i = c.index, e = c.index + c.count; i < e; i++)
        for (Int dir = 0; dir < 4; dir++)
          if (rcGetCon(r.spans[i], dir) != PathSpanLink(r, x, y, r.spans[i], dir)) return false;
    }
  PathSwapHeightfields(hf, r);
  return true;
}

// --- Detour tiles from files ------------------------------------------------------------------

Bool PathTileValid(const Byte* data, Int size) {
  if (!data || size < Int(sizeof(dtMeshHeader))) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const Int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount};
  for (Int c : counts)
    if (c < 0 || c > (1 << 22)) return false;
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount) return false;
  const Long header = dtAlign4(sizeof(dtMeshHeader)), verts = dtAlign4(12 * h.vertCount),
             polys = dtAlign4(Int(sizeof(dtPoly)) * h.polyCount), links = dtAlign4(Int(sizeof(dtLink)) * h.maxLinkCount),
             details = dtAlign4(Int(sizeof(dtPolyDetail)) * h.detailMeshCount),
             detailVerts = dtAlign4(12 * h.detailVertCount), detailTris = dtAlign4(4 * h.detailTriCount),
             bv = dtAlign4(Int(sizeof(dtBVNode)) * h.bvNodeCount);
  if (header + verts + polys + links + details + detailVerts + detailTris + bv != size) return false;
  // Coordinates a search can square: the nearest-point search keeps the
  // closest edge it finds and fails on no finite distance at all.
  auto coordinates = [](const Byte* at, Long n) {
    for (Long i = 0; i < n; i++) {
      Flt v;
      std::memcpy(&v, at + i * 4, 4);
      if (!(v >= -1e9f && v <= 1e9f)) return false;
    }
    return true;
  };
  if (!coordinates(data + offsetof(dtMeshHeader, bmin), 6) || !coordinates(data + header, 3 * Long(h.vertCount)))
    return false;
  const Byte* p = data + header + verts;
  const Byte* d = p + polys + links;
  const Byte* tris = d + details + detailVerts;
  if (!coordinates(d + details, 3 * Long(h.detailVertCount))) return false;
  const Byte* nodes = tris + detailTris;
  for (Int i = 0; i < h.polyCount; i++) {
    dtPoly poly;
    dtPolyDetail pd;
    std::memcpy(&poly, p + i * sizeof(dtPoly), sizeof(poly));
    std::memcpy(&pd, d + i * sizeof(dtPolyDetail), sizeof(pd));
    if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return false;
    for (Int k = 0; k < poly.vertCount; k++) {
      if (poly.verts[k] >= h.vertCount) return false;
      if (!(poly.neis[k] & DT_EXT_LINK) && poly.neis[k] > h.polyCount) return false;
    }
    // Every polygon has detail triangles of three different corners: the
    // search's closest point comes from their edges.
    if (Long(pd.vertBase) + pd.vertCount > h.detailVertCount || Long(pd.triBase) + pd.triCount > h.detailTriCount ||
        !pd.triCount)
      return false;
    for (UInt t = pd.triBase; t < pd.triBase + pd.triCount; t++) {
      const Byte* c = tris + t * 4;
      for (Int k = 0; k < 3; k++)
        if (c[k] >= poly.vertCount + pd.vertCount) return false;
      if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
    }
  }
  for (Int i = 0; i < h.bvNodeCount; i++) {
    dtBVNode n;
    std::memcpy(&n, nodes + i * sizeof(dtBVNode), sizeof(n));
    if (n.i >= h.polyCount || (n.i < 0 && (n.i == INT_MIN || -n.i > h.bvNodeCount - i))) return false;
  }
  return true;
}

// --- the path mesh file -----------------------------------------------------------------------

Bool PathMesh::save(File& f) const {
  const PathMeshData& d = *_data;
  f.cmpUIntV(0);
  const Int n = d.tileData.elms();
  f.putInt(n);
  if (n) {
    // The tile as it came: its user id as stored, not the world's entry.
    dtMeshHeader h;
    std::memcpy(&h, d.tileData.data(), sizeof(h));
    h.userId = d.fileUserId;
    f.put(&h, sizeof(h)), f.put(d.tileData.data() + sizeof(h), n - Int(sizeof(h)));
    if (d.heightfieldPacked.elms() || !d.heightfield.cells) { // as read (a file may hold none)
      f.putInt(d.heightfieldPacked.elms()), f.put(d.heightfieldPacked.data(), d.heightfieldPacked.elms());
    } else {
      File raw, packed;
      raw.writeMem(), packed.writeMem();
      PathHeightfieldSave(d.heightfield, raw);
      raw.pos(0);
      if (!Compress(raw, packed, COMPRESS_LZMA, 4, false)) Exit("_PathMesh::save");
      f.putInt(Int(packed.size()));
      packed.pos(0);
      if (!packed.copy(f)) return false;
    }
  }
  return f.writeOK();
}

Bool PathMesh::load(File& f) {
  del();
  PathMeshData& d = *_data;
  UInt version;
  Int  n = 0, m = 0;
  if (!f.getUIntV(version) || version != 0 || !f.get(&n, 4) || n < 0 || n > f.left()) return false;
  if (n) {
    d.tileData.setNum(n);
    if (!f.get(d.tileData.data(), n) || !PathTileValid(d.tileData.data(), n) || !f.get(&m, 4) || m < 0 ||
        m > f.left()) {
      del();
      return false;
    }
    d.heightfieldPacked.setNum(m);
    f.get(d.heightfieldPacked.data(), m);
    dtMeshHeader h;
    std::memcpy(&h, d.tileData.data(), sizeof(h));
    d.fileUserId = h.userId;
    d.area.set(h.x, h.y);
  }
  return true;
}

Bool PathUnpackHeightfield(PathMeshData& d) {
  File packed(d.heightfieldPacked.data(), UInt(d.heightfieldPacked.elms())), raw;
  Long size = DecompressedSize(packed);
  if (size < 0 || size > PATH_HEIGHTFIELD_MAX_RAW) return false;
  raw.writeMem();
  if (!Decompress(packed, raw) || raw.size() != size) return false;
  raw.pos(0);
  d.delHeightfield();
  return PathHeightfieldLoad(d.heightfield, raw);
}
} // namespace MV
