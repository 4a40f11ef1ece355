// The billboard window of the level-of-detail window, and the billboard
// level's generation: checks, the atlases, one render and capture per view,
// the quads, the files written through temporaries, then the level.
//
// Section index: window; checks and set-up; views; files; the level; generation.
#include "edit/asset/mesh_billboard.h"

#include <cfloat>
#include <climits>

#include "base/path.h"
#include "base/text_scan.h"
#include "edit/asset/billboard_atlas.h"
#include "edit/asset/mesh_edit_lod.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/shell/file_replace.h"
#include "base/crit_sect.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "mesh/astro.h"

namespace MV::Edit {
// --- window --------------------------------------------------------------------------------------
namespace {
CChar* const QuadCounts[] = {u"2", u"3", u"4"};
CChar* const TexSizes[] = {u"16", u"32", u"64", u"128", u"256"};

void GeneratePressed(Ptr) {
  const MeshEditLod::Billboard& w = MeshLodWin.billboard;
  GenerateBillboard(w.quads.text(), w.texSize.text());
}
} // namespace

MeshEditLod::Billboard::~Billboard() = default;

void MeshEditLod::Billboard::create() {
  Window::create(Rect(D.w() - 0.5f, 0.525f, D.w(), 0.875f), u"Create Billboard LOD");
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();
  const Flt r = clientSize().x - 0.02f, h = 0.055f;
  *this += quadsText.create(Vec2(0.12f, -0.05f), u"Quads");
  *this += quads.create(Rect(0.24f, -0.05f - h / 2, r, -0.05f + h / 2), QuadCounts, Int(Elms(QuadCounts)));
  *this += texSizeText.create(Vec2(0.12f, -0.13f), u"Texture Size");
  *this += texSize.create(Rect(0.24f, -0.13f - h / 2, r, -0.13f + h / 2), TexSizes, Int(Elms(TexSizes)));
  quads.set(0, true);   // "2"
  texSize.set(2, true); // "64"
  const Flt mid = clientSize().x * 0.5f;
  *this += generate.create(Rect(mid - 0.11f, -0.26f, mid + 0.11f, -0.2f), u"Generate");
  generate.func(GeneratePressed);
}

// --- checks and set-up ---------------------------------------------------------------------------
namespace {
void Error(const Str& text) { Gui.msgBox(u"Error", text); }

Bool HasBlend(const MeshLod& level) {
  for (Int i = 0; i < level.parts.elms(); i++)
    for (Int s = 0; s < 4; s++)
      if (const MaterialPtr& m = level.parts[i].material(s); m && m->hasBlend()) return true;
  return false;
}
Bool UsesMaterial(const MeshLod& level, const Material* m) {
  for (Int i = 0; i < level.parts.elms(); i++)
    for (Int s = 0; s < 4; s++)
      if (level.parts[i].material(s)() == m) return true;
  return false;
}
Bool HasVertexes(const MeshLod& level) {
  for (Int i = 0; i < level.parts.elms(); i++)
    if (level.parts[i].base.vtx.pos() && level.parts[i].base.vtxs() > 0) return true;
  return false;
}

// The caches' element under a name, made empty when there is no such file.
template <typename P> void CachedOrNew(P& p, _Cache& cache, const Str& name) {
  const UInt mode = cache.mode(CACHE_DUMMY);
  p.get(name());
  cache.mode(mode);
}

// What generation changes of the renderer, the display and the camera,
// put back when it ends, however it ends.
struct KeptState {
  RENDER_TYPE type = Renderer.type();
  Vec         ambient = D.ambientColor();
  Bool        astros = AstrosDraw;
  Camera      cam = Cam;
  RectI       rect = D.viewRectI();
  Flt         from = D.viewFrom(), range = D.viewRange(), fov = D.viewFov();
  FOV_MODE    fovMode = D.viewFovMode();
  Bool        square = D.viewForceSquarePixel();
  ~KeptState() {
    Renderer.type(type);
    D.ambientColor(ambient);
    AstrosDraw = astros;
    D.viewForceSquarePixel(square).viewRect(&rect).viewFrom(from).viewRange(range).viewFov(fov, fovMode);
    cam.set();
  }
};

// --- views ---------------------------------------------------------------------------------------
Bool ViewBlend = false; // the scene drawn by the views' render: the blend pass, else the solid one

void BillboardScene() {
  const MeshLod& base = ME.mesh;
  if (!ViewBlend) {
    if (Renderer() == RM_PREPARE) base.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
  } else if (Renderer() == RM_BLEND) {
    SetMatrix(MatrixIdentity);
    base.drawBlend();
  }
}

// The size x size view read back from `target` into the atlas cell; false
// when the read-back fails or the view does not fit the target.
Bool CaptureView(Image& target, Image& atlas, const VecI2& cell, Int size, Bool normals, Int alpha) {
  if (!Renderer.captureRT(&target)) return false;
  Image&     c = Renderer.captureImage;
  const Byte ss = D.superSample();
  Int        last = size - 1;
  SuperSampleSize(last, ss);
  if (last >= c.x() || last >= c.y() || !c.lock(LOCK_READ)) return false;
  if (normals) BillboardNormalsToAtlas(c, ss, atlas, cell, size);
  else BillboardColorsToAtlas(c, ss, atlas, cell, size, alpha);
  c.unlock();
  return true;
}

struct Views {
  Int      quads, size;
  Bool     blend;
  Vec      centre;
  Flt      length, height;
  Image    colour, normal; // the atlases
  MeshBase quadsBase;      // one quad per view

  // View k rendered and captured into its cell, and its quad added.
  Bool view(Int k) {
    const Flt a = PI + k * PI / quads;
    Cam.setSpherical(centre, a, 0, 0, 3 * length);
    const Vec right = Cam.matrix.x, eye = Cam.matrix.pos;
    Flt       lo = FLT_MAX, hi = -FLT_MAX;
    const MeshLod& base = ME.mesh;
    for (Int i = 0; i < base.parts.elms(); i++) {
      const MeshBase& b = base.parts[i].base;
      if (!b.vtx.pos()) continue;
      for (Int v = 0; v < b.vtxs(); v++) {
        const Flt d = Dot(b.vtx.pos(v) - eye, right);
        lo = Min(lo, d), hi = Max(hi, d);
      }
    }
    const Flt mid = (lo + hi) / 2, width = hi - lo;
    Cam += right * mid;
    // A flat model seen edge-on has no width: the view keeps a sliver so
    // that its projection stays finite.
    const Flt fov_x = Max(width, length * 1e-4f) * 0.51f;
    D.view(RectI(0, 0, size, size), 0, 3 * length, Vec2(fov_x, height * 0.51f), FOV_ORTHO_XY).viewForceSquarePixel(true);
    Cam.set();
    ViewBlend = blend;
    Renderer(BillboardScene);
    const VecI2 cell = BillboardCell(k, size);
    if (!CaptureView(Renderer.col, colour, cell, size, false, blend ? -1 : 128)) return false;
    if (!blend && !CaptureView(Renderer.nrm, normal, cell, size, true, -1)) return false;
    MeshBase q;
    q.createPlane(2, 2, VTX_NRM | VTX_TEX0);
    Matrix m;
    m.setScale(Vec(width, height, 1));
    m.move(Vec(-width / 2, -height / 2, 0));
    m.rotateY(-a);
    m.move(centre + right * mid);
    q.transform(m);
    q.texScale(Vec2(Flt(size) / colour.x(), Flt(size) / colour.y()));
    q.texMove(Vec2(Flt(cell.x) / colour.x(), Flt(cell.y) / colour.y()));
    quadsBase.add(q, ~0u);
    return true;
  }
};

// --- files ---------------------------------------------------------------------------------------
// Every file to its temporary first; only when all are written do they
// replace the old ones, so a failure leaves the old billboard whole.
struct Files {
  Str  names[3];
  Bool written[3] = {};
  Int  n = 0;
  void add(const Str& name, Bool ok) {
    names[n] = name;
    written[n++] = ok;
  }
  Bool all() const {
    for (Int i = 0; i < n; i++)
      if (!written[i]) return false;
    return true;
  }
  // Renamed over the old files when all were written, else the temporaries removed.
  Bool commit() {
    const Bool ok = all();
    Bool       done = ok;
    for (Int i = 0; i < n; i++) done &= ReplaceWithTemporary(names[i], ok);
    return done;
  }
};
} // namespace

// --- generation ----------------------------------------------------------------------------------
Bool GenerateBillboard(const Str& quads_text, const Str& size_text) {
  // 1.
  if (!ME.meshName.is()) {
    Error(u"Please save the mesh first");
    return false;
  }
  Mesh& mesh = ME.mesh;
  MeshLod& base = mesh;
  if (!HasVertexes(base)) {
    Error(u"The mesh has nothing to render");
    return false;
  }
  // 2.
  Views v;
  v.quads = TextInt(quads_text());
  v.size = TextInt(size_text());
  // 3.
  Box box;
  base.getBox(box);
  const Vec size = box.size();
  v.length = size.length();
  v.height = size.y;
  if (!(v.length > EPS) || !(v.height > EPS)) {
    Error(u"The mesh has no size to render");
    return false;
  }
  const Vec bc = box.center();
  const Bool origin_inside = box.min.x <= 0 && box.max.x >= 0 && box.min.z <= 0 && box.max.z >= 0;
  v.centre.set(origin_inside ? 0 : bc.x, bc.y, origin_inside ? 0 : bc.z);
  // 4.
  v.blend = HasBlend(base);
  // 5. A texture of the atlas's size that the device can make (the colour
  // atlas ends as one), a view that fits the render targets, the atlases: a
  // count or size that is no number, 0, negative or too large fails here.
  const Long w = 2 * Long(v.size), h = Long(v.quads) * v.size;
  auto       side = [](Long x) { return Int(x < 0 ? -1 : x > INT_MAX ? INT_MAX : x); };
  const Int  aw = side(w), ah = side(h);
  Image      probe;
  if (v.quads < 1 || v.size < 1 || !probe.createTry(aw, ah, 1, IMAGE_DXT5, IMAGE_TEXTURE, 1)) {
    Error(ImageCreateError(aw, ah, 1, IMAGE_DXT5, IMAGE_TEXTURE));
    return false;
  }
  probe.del();
  Int view_pixels = v.size;
  SuperSampleSize(view_pixels, D.superSample());
  if (view_pixels > Renderer.col.x() || view_pixels > Renderer.col.y()) {
    Error(u"The texture size is larger than the screen");
    return false;
  }
  if (!v.colour.createTry(aw, ah, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false) ||
      (!v.blend && !v.normal.createTry(aw, ah, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false))) {
    Error(ImageCreateError(aw, ah, 1, IMAGE_B8G8R8A8, IMAGE_SOFT));
    return false;
  }
  // 6.
  const Str   m = GetExtNot(ME.meshName);
  const Str   colour_name = m + u".billboard.gfx", normal_name = m + u".billboard.n.gfx",
              material_name = m + u".billboard.mtrl";
  MaterialPtr material;
  ImagePtr    colour_image, normal_image;
  CachedOrNew(material, _Materials, material_name);
  CachedOrNew(colour_image, _Images, colour_name);
  if (!v.blend) CachedOrNew(normal_image, _Images, normal_name);
  if (!material || !colour_image || (!v.blend && !normal_image)) {
    Error(u"Can't create the billboard's material or images");
    return false;
  }
  // 9. - 11.
  {
    CritSectLock lock(D.lock);
    KeptState    kept;
    Renderer.type(RT_DEFERRED);
    D.ambientColor(Vec(1, 1, 1));
    AstrosDraw = false;
    SetModelEditorViewShaders();
    for (Int k = 0; k < 2 * v.quads; k++)
      if (!v.view(k)) {
        Error(u"Can't capture the billboard's views");
        return false;
      }
  }
  if (v.blend) v.colour.divRgbByAlpha();
  else DilateBillboardNormals(v.normal);
  // 12. - 13.
  Image colour_dxt, normal_tex;
  if (!v.colour.copyTry(colour_dxt, -1, -1, -1, IMAGE_DXT5, IMAGE_TEXTURE, 1, FILTER_LINEAR) ||
      (!v.blend && !v.normal.copyTry(normal_tex, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 1, FILTER_LINEAR))) {
    Error(u"Can't convert the billboard's images");
    return false;
  }
  Material mtrl;
  mtrl.reset();
  mtrl.base_0 = colour_image;
  if (!v.blend) mtrl.base_1 = normal_image;
  mtrl.color.w = v.blend ? 1.0f : 0.5f;
  mtrl.specular = 1;
  mtrl.rough = 1;
  mtrl.bump = 0;
  mtrl.cull = true;
  mtrl.technique = v.blend ? MATERIAL_TECH_BLEND_LIGHT : MATERIAL_TECH_ALPHA_TEST;
  mtrl.validate();
  Files files;
  files.add(colour_name, colour_dxt.save(TemporaryName(colour_name)));
  if (!v.blend) files.add(normal_name, normal_tex.save(TemporaryName(normal_name)));
  files.add(material_name, mtrl.save(TemporaryName(material_name)));
  if (!files.commit()) {
    Error(u"Can't save the billboard's files");
    return false;
  }
  Swap(*colour_image, colour_dxt);
  if (!v.blend) Swap(*normal_image, normal_tex);
  *material = mtrl;
  // 7.
  Flt removed = 0;
  for (Int i = mesh.lods() - 1; i >= 1; i--)
    if (UsesMaterial(mesh.lod(i), material())) {
      removed = Max(removed, mesh.lod(i).dist2);
      mesh.removeLod(i);
    }
  const Flt dist2 = removed != 0 ? removed : Sqr(Sqrt(mesh.lod(mesh.lods() - 1).dist2) + 5);
  // 8., 14.
  MeshLod&  level = mesh.newLod();
  level.create(1);
  level.dist2 = dist2;
  MeshPart& part = level.parts[0];
  part.base.create(v.quadsBase, ~0u);
  if (v.blend) {
    for (Int i = 0; i < part.base.vtxs(); i++) part.base.vtx.nrm(i) = Vec(0, 1, 0);
  } else {
    part.base.setNormals(true);
    part.base.setTangents();
  }
  part.setMaterial(material, mesh.lods() - 1);
  part.setRender(true);
  // 15.
  if (ME.selectedLod > mesh.extra_lods.elms()) ME.selLod(ME.selectedLod - 1);
  ME.meshChanged = true;
  return true;
}
} // namespace MV::Edit
