// MeshOverlay creation, technique choice and drawing. The volume's six
// planes face outwards, so clipping keeps the side of negative distance;
// only parts drawn with the default technique (or without material) take
// overlays, since alpha-tested, blended and fur surfaces have no solid
// surface to paint.
// Section index: the volume; cutting; creation; technique; drawing.
#include "mesh/mesh_overlay.h"

#include "base/memb.h"
#include "base/memc.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "graphics/tech_names.h"
#include "math/obox.h"
#include "math/plane.h"
#include "math/polygon.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// Cuts the surface of a mesh against a box-shaped volume and turns what is left into render
// buffers that are drawn with their own material. Both public create calls empty the overlay, set
// matrix and hand over to the private create, which cuts into a temporary mesh, builds a render
// per level and sets the material last. matrix has to be right before the cut, because the clip
// planes and the shader constants both come from it. shader doubles as the ready flag: setShader
// fills it only when there are levels and a usable material, and the draw calls do nothing while
// it is null.
constexpr Flt OVERLAY_WELD_EPS = 0.000035f;

// --- the volume -------------------------------------------------------------------------------
// Per axis of m: the plane through pos + axis facing along it, then the one
// through pos - axis facing away.
void VolumePlanes(const Matrix& m, Memc<Plane>& planes) {
  planes.clear();
  // The axis lengths are half sizes: with pos.x = 5 and m.x = (2, 0, 0) the first two planes pass
  // through x = 7 and x = 3, facing +x and -x.
  for (const Vec* a : {&m.x, &m.y, &m.z}) {
    const Vec n = !*a;
    planes.New().set(m.pos + *a, n);
    planes.New().set(m.pos - *a, -n);
  }
}
// The axis-aligned box around the volume. For a turned volume it is larger than the volume itself,
// so it serves only as a quick rejection before the planes do the exact cut.
Box VolumeBox(const Matrix& m) { return Box(OBox(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), m)); }

// --- cutting ----------------------------------------------------------------------------------
struct Cutter {
  // planes and volume must be in the space that place() moves vertices to, or the tests compare
  // unrelated coordinates.
  const Memc<Plane>& planes;
  const Box&         volume;
  const Matrix*      mesh_matrix;
  Memb<Memc<Vec>>&   polys;
  Memc<Vec>          a, b;

  Vec place(const Vec& p) const { return mesh_matrix ? p * *mesh_matrix : p; }

  // a holds the polygon; kept when its box meets the volume and something
  // of it is left after every plane.
  void add() {
    Box pb(a[0]);
    for (Int i = 1; i < a.elms(); i++) pb.include(a[i]);
    if (!Cuts(pb, volume)) return;
    Memc<Vec>* src = &a;
    Memc<Vec>* dst = &b;
    // a and b take turns as source and target, so after each swap src is the polygon clipped so
    // far. The entry in polys is made only after the last plane, so a polygon that is cut away
    // leaves no empty entry behind.
    for (Int i = planes.elms() - 1; i >= 0; i--) {
      ClipPoly(*src, planes[i], *dst);
      std::swap(src, dst);
      if (src->elms() < 3) return;
    }
    Memc<Vec>& out = polys.New();
    // Copied out, because src points at a or b and both are reused for the next polygon.
    out = *src;
  }
  void fromBase(const MeshBase& base) {
    const Vec* pos = base.vtx.pos();
    if (!pos) return;
    for (Int t = base.tris() - 1; t >= 0; t--) {
      const VecI& i = base.tri.ind(t);
      a.clear();
      a.New() = place(pos[i.x]);
      a.New() = place(pos[i.y]);
      a.New() = place(pos[i.z]);
      add();
    }
    for (Int q = base.quads() - 1; q >= 0; q--) {
      const VecI4& i = base.quad.ind(q);
      a.clear();
      for (Int k : {i.x, i.y, i.z, i.w}) a.New() = place(pos[k]);
      add();
    }
  }
  void fromRender(MeshRender& r) {
    const Int ofs = r.vtxOfs(VTX_POS), size = r.vb.vtxSize(), vtxs = r.vtxs();
    // A negative offset means the vertices hold no position.
    if (ofs < 0 || !r.ib.inds()) return;
    const Byte* v = static_cast<const Byte*>(r.vb.lock(LOCK_READ));
    if (!v) return;
    const Ptr ind = r.ib.lock(LOCK_READ);
    // The vertex buffer is already locked here and must be released before leaving.
    if (!ind) {
      r.vb.unlock();
      return;
    }
    const Int tris = r.ib.inds() / 3;
    for (Int t = 0; t < tris; t++) {
      a.clear();
      Bool ok = true;
      for (Int k = 0; k < 3 && ok; k++) {
        const UInt i = r.ib.bit16() ? static_cast<const UShort*>(ind)[3 * t + k] : static_cast<const UInt*>(ind)[3 * t + k];
        // An index past the vertex count would read outside the locked buffer; the whole triangle
        // is skipped then. The unsigned comparison covers 32-bit indices with the top bit set too.
        ok = i < UInt(vtxs);
        if (ok) a.New() = place(*reinterpret_cast<const Vec*>(v + i * size + ofs));
      }
      if (ok) add();
    }
    r.ib.unlock();
    r.vb.unlock();
  }
};

Bool UsablePart(const MeshPart& p) {
  const Material* m = p.material(0)();
  return !m || !(m->hasAlpha() || m->technique == MATERIAL_TECH_FUR);
}

// The polygons of every usable part of src inside the volume, one level of
// dest per source level that gives faces.
void Cut(Mesh& src, const Matrix* mesh_matrix, const Memc<Plane>& planes, const Box& volume, Mesh& dest) {
  // Emptied first, so that each early return leaves a mesh without faces, which create() reports
  // as failure.
  dest.del();
  Vec corners[8];
  OBox(src.box, mesh_matrix ? *mesh_matrix : MatrixIdentity).toCorners(corners);
  // If all eight corners of the mesh's box lie outside one plane, nothing can be inside the
  // volume. Passing this test proves nothing yet; the polygons decide.
  for (Int i = 0; i < planes.elms(); i++) {
    Bool any = false;
    for (const Vec& c : corners) any |= Dist(c, planes[i]) <= 0;
    if (!any) return;
  }
  const Flt s = mesh_matrix ? mesh_matrix->maxScale() : 1.0f;
  dest.box = src.box;
  dest.lod_center = src.lod_center;
  dest._skeleton = src._skeleton;
  Bool first = true;
  Memb<Memc<Vec>> polys;
  Cutter cut{planes, volume, mesh_matrix, polys, {}, {}};
  for (Int l = 0; l < src.lods(); l++) {
    MeshLod& lod = src.lod(l);
    polys.clear();
    for (Int pi = lod.parts.elms() - 1; pi >= 0; pi--) {
      MeshPart& p = lod.parts[pi];
      if (!UsablePart(p)) continue;
      // The render is read only when the base has no faces, so a part that holds both is not cut
      // twice.
      if (p.base.tris() || p.base.quads()) cut.fromBase(p.base);
      else if (p.render.is()) cut.fromRender(p.render);
    }
    // Skipped levels leave no gap: if only source levels 0 and 2 give polygons, they become levels
    // 0 and 1 of dest.
    if (!polys.elms()) continue;
    MeshLod* level = first ? &dest : &dest.newLod();
    level->create(1);
    // The polygons of all parts end up in a single part, which is why an overlay has one material
    // and one render per level.
    TriangulateSimple(polys, level->parts[0].base, OVERLAY_WELD_EPS, true);
    // Triangulation can still leave nothing. Level 0 is dest itself and can only be emptied, while
    // a later one is removed; first stays as it was, so the next source level can take the free
    // place.
    if (!level->parts[0].base.vtxs() || !level->parts[0].base.faces()) {
      if (first) level->create(0);
      else dest.removeLod(dest.lods() - 1);
      continue;
    }
    // Squared distances grow with the square of the scale: at scale 2 a dist2 of 100 becomes 400.
    level->dist2 = lod.dist2 * s * s;
    first = false;
  }
  dest.setBox();
  // Placed like the vertices, so that lodIndex measures from the same space the overlay is kept
  // in.
  dest.lod_center = mesh_matrix ? src.lod_center * *mesh_matrix : src.lod_center;
}
} // namespace

// --- creation ---------------------------------------------------------------------------------
MeshOverlay& MeshOverlay::del() {
  lod_center.zero();
  box = Box(Vec(0, 0, 0), Vec(0, 0, 0));
  matrix = MatrixIdentity;
  levels.del();
  _material.clear();
  shader = null;
  return *this;
}

// Expects matrix to be set by the caller. On failure del() resets everything, matrix included.
Bool MeshOverlay::create(Mesh& mesh, const MaterialPtr& material, const Matrix* mesh_matrix) {
  Memc<Plane> planes;
  VolumePlanes(matrix, planes);
  Mesh cut;
  Cut(mesh, mesh_matrix, planes, VolumeBox(matrix), cut);
  if (!cut.is()) {
    del();
    return false;
  }
  lod_center = cut.lod_center;
  box = cut.box;
  levels.setNum(cut.lods());
  for (Int i = 0; i < cut.lods(); i++) {
    levels[i].dist2 = cut.lod(i).dist2;
    if (!levels[i].render.create(cut.lod(i).parts[0].base, ~0u, true, true)) {
      del();
      return false;
    }
  }
  // Comes after the levels are built, since setShader leaves shader null while there are none.
  this->material(material);
  return true;
}

Bool MeshOverlay::createStatic(Mesh& mesh, const MaterialPtr& material, const Matrix& overlay, const Matrix* mesh_matrix) {
  del();
  if (!mesh.is()) return false;
  matrix = overlay;
  return create(mesh, material, mesh_matrix);
}

Bool MeshOverlay::createAnimated(Mesh& mesh, const MaterialPtr& material, const Matrix& overlay, const Matrix* mesh_matrix) {
  del();
  if (!mesh.is()) return false;
  // The volume is moved into the mesh's space instead of moving the vertices, hence the null
  // below. With the mesh at x = 10 and the volume at x = 12, both unrotated and unscaled, matrix
  // ends up at x = 2.
  matrix = mesh_matrix ? overlay * ~*mesh_matrix : overlay;
  return create(mesh, material, null);
}

// --- technique --------------------------------------------------------------------------------
void MeshOverlay::setShader() {
  shader = null;
  const Material* m = _material();
  if (levels.elms() && m && m->base_0())
    shader = Shaders.require(u"Overlay")->getTech(TechName2(0, m->base_1() ? 1 : 0));
}

MeshOverlay& MeshOverlay::material(const MaterialPtr& material) {
  _material = material;
  setShader();
  return *this;
}

// Takes the last level whose dist2 has been reached, so levels must be in rising order: with 0,
// 100 and 400 a squared distance of 150 gives level 1. The final return matters when level 0 was
// cut from a farther source level and its own dist2 is not reached yet.
Int MeshOverlay::lodIndex(const Matrix& m) const {
  if (levels.elms() <= 1) return 0;
  const Flt d = GetLodDist2(lod_center, m);
  for (Int i = levels.elms() - 1; i >= 0; i--)
    if (levels[i].dist2 <= d) return i;
  return 0;
}

// --- drawing ----------------------------------------------------------------------------------
void MeshOverlay::drawLevel(Int lod, Flt opacity, Bool splits) const {
  if (MainShader.OverlayParams) {
    // Sixteen floats, 64 bytes: four single values, then the axes and position of matrix packed as
    // three floats each. The order has to match what the shader reads.
    const Flt p[16] = {0.8f,         opacity,      0,            0,            matrix.x.x,   matrix.x.y,
                       matrix.x.z,   matrix.y.x,   matrix.y.y,   matrix.y.z,   matrix.z.x,   matrix.z.y,
                       matrix.z.z,   matrix.pos.x, matrix.pos.y, matrix.pos.z};
    MainShader.OverlayParams->set(p, Int(sizeof(p)));
  }
  // Not checked for null: the callers return without a shader, and setShader sets one only with a
  // material and at least one level.
  _material->setBlend();
  DisplayState::depth(true);
  DisplayState::cull(true);
  DisplayState::alpha(ALPHA_BLEND_FACTOR);
  shader->begin();
  const MeshRender& r = levels[lod].render.set();
  if (splits) r.draw();
  else r.drawRaw();
  ShaderSampler::restoreAll();
}

void MeshOverlay::draw(Flt opacity) const {
  if (!shader) return;
  // The levels are already in world space, so the identity gives the right distance. No matrix is
  // set here, unlike in the form below.
  drawLevel(lodIndex(MatrixIdentity), opacity, false);
}

void MeshOverlay::draw(const Matrix& m, Flt opacity) const {
  if (!shader) return;
  SetMatrix(m);
  drawLevel(lodIndex(m), opacity, false);
}
} // namespace MV
