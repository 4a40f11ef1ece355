// Particle sets: Particles (born at a source, simulated per frame, drawn as
// camera-facing quads through the batcher), RawParticles (caller-computed
// particles kept in a vertex buffer of their own), the immediate particle
// drawing functions and the particles' shared quad index buffer.
//
//   Particle, PARTICLE_SRC, Particles      the simulated set
//   ParticlesCache                         sets loaded by name
//   RawParticles                           the caller-computed set
//   DrawParticle*, DrawAnimatedParticle*   immediate quads through VI
//   ParticleQuadIndexBuffer                the shared 16-bit quad pattern
//   ParticleSourceHooks                    births at skeletons and meshes
#pragma once
#include "base/cache.h"
#include "base/mems.h"
#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "graphics/vtx_buf.h"
#include "graphics/vtx_format.h"
#include "math/matrix.h"
#include "math/orient.h"
#include "math/shape.h"

namespace MV {
struct CSkeleton; // animation library
struct Mesh;      // mesh library
extern Cache<Mesh> _Meshes;             // the mesh cache (mesh/meshes.h)
typedef CachePtr<Mesh, _Meshes> MeshPtr; // as mesh/meshes.h names it

// One particle of a Particles set (plain: Particle{} is all zero).
struct Particle {
  Byte color_index; // into the set's colour table
  Flt  life;        // age in seconds
  Flt  life_max;    // life span; 0 marks a dead particle that is not reborn
  Flt  radius;
  Flt  ang_vel;     // the drawn angle is ang_vel * life
  Vec  pos;
  Vec  vel;
};

enum PARTICLE_SRC : Byte {
  PARTICLE_SRC_NONE = 0,          // empty set
  PARTICLE_SRC_SHAPE = 1,         // the own shape placed by matrix
  PARTICLE_SRC_SHAPE_PTR = 2,     // one caller-owned Shape in world space
  PARTICLE_SRC_SHAPES = 3,        // an array of caller-owned Shapes
  PARTICLE_SRC_ORIENTP = 4,       // a caller-owned OrientP
  PARTICLE_SRC_SKELETON = 5,      // the bones of a caller-owned animated skeleton
  PARTICLE_SRC_MESH = 6,          // the surface of the set's mesh, placed by matrix
  PARTICLE_SRC_MESH_SKELETON = 7, // that surface posed by a skeleton
};

struct Particles {
  struct Color2 {
    Color begin, end; // at birth and at death
  };

  // Fields in this order; the constructor zeroes every one.
  Mems<Particle> particles;
  Bool         reborn = false;
  Byte         glow = 0;
  Color        color = Color(0, 0, 0, 0);
  Byte         opacity_func = 0; // 0 default curve, 1 sine, else opacity 0
  Flt          radius = 0, radius_growth = 0, offset_range = 0, offset_speed = 0, life = 0, glue = 0, damping = 0,
               ang_vel = 0, vel_random = 0;
  Vec          vel_constant = Vec(0, 0, 0), accel = Vec(0, 0, 0);
  Flt          life_total = 0, life_current = 0, fade_in = 0, fade_out = 0, radius_scale_base = 0,
               radius_scale_time = 0;
  Matrix       matrix = Matrix(0);
  Shape        shape;
  Bool         inside_shape = false;
  ImagePtr     image;
  UShort       image_x_frames = 0, image_y_frames = 0;
  Flt          image_speed = 0;
  Bool         _palette = false; // palette(): drawn in a palette pass
  Byte         palette_index = 0;
  Flt          _fade = 0;        // fade(): the set's current global opacity
  RENDER_MODE  render_mode = RENDER_MODE(0);
  PARTICLE_SRC source_type = PARTICLE_SRC_NONE;
  Ptr          src_ptr = null; // caller-owned, see PARTICLE_SRC
  Int          src_elms = 0;
  CacheRef<Mesh> src_mesh;  // sources 6 and 7; counted as a MeshPtr
  Mems<Byte>   src_bones;   // source 5: the bones to use; none: every bone
  Mems<Color2> color_table;
  Matrix       last_matrix = Matrix(0); // the previous update's source matrix; zero: none yet

  Particles() = default;
  Particles(const Particles& src) { create(src); }
  Particles& operator=(const Particles& src) { return create(src); }

  // del, then elms zeroed particles and the defaults.
  Particles& create(const ImagePtr& image, const Color& color, Int elms, Flt radius, Flt life);
  // The image from the image cache by name (a missing one leaves the set
  // without image), then the frame counts of its ".imga" file when that loads.
  // Defined in particles_file.cpp.
  Particles& create(const Str& image, const Color& color, Int elms, Flt radius, Flt life);
  Particles& create(const Particles& src); // the source object is shared, not copied
  Particles& del();

  Particles& source(const Shape& shape);
  Particles& source(Shape* shape);
  Particles& source(Shape* shapes, Int elms);
  Particles& source(OrientP* orient);
  // The skeleton and mesh sources are defined by the animation library
  // (animation/particles_source.cpp), which also gives the births and source
  // matrices of these kinds (ParticleSourceHooks).
  // Every bone, or with ragdoll_bones those of the skeleton's bones flagged
  // BONE_RAGDOLL (listed from the last down), when it has a Skeleton.
  Particles& source(CSkeleton* skel, Bool ragdoll_bones);
  Particles& source(const MeshPtr& mesh);                  // placed by matrix
  Particles& source(const MeshPtr& mesh, CSkeleton* skel); // posed by skel (may be null)
  PARTICLE_SRC sourceType() const { return source_type; }

  Particles& palette(Bool palette);
  Bool       palette() const { return _palette; }
  Particles& paletteIndex(Byte index); // any non-zero value stores 1
  Byte       paletteIndex() const { return palette_index; }
  RENDER_MODE renderMode() const { return render_mode; }

  // 1..256 entries are copied, anything else (or null) clears the table;
  // a changed count redraws every particle's colour index.
  Particles& colorTable(const Color2* colors, Int elms);
  // Palette intensities to a blend colour, when palette is set.
  Particles& convertToBlend();

  Particles& reset(Int i); // rebirth of particle i
  Particles& reset();      // every particle, last to first
  Particles& resetFull();  // life_current 0, every particle reborn as if reborn were set
  Bool       update();     // one frame; false when empty or its finite life has ended

  void draw(Flt opacity = 1) const;
  // The mean opacity-curve value; pos gets the opacity-weighted mean position.
  Flt  opacity(Vec* pos = null) const;
  Flt  fade() const { return _fade; }
  Flt  radiusScale() const { return radius_scale_time * life_current + radius_scale_base; }
  Bool alive() const { return life_total <= 0 || life_total > life_current; }
  Bool is() const { return source_type != PARTICLE_SRC_NONE; }

  // The particle file (particles_file.cpp). save writes the particles only
  // when `particles` is set (else they load zeroed) and the image name
  // relative to `path`; load empties the set first and empties it again on
  // any failure, looking image names up relative to `path`. The named forms
  // use the file's folder as the path; false when the file cannot be opened
  // or any byte is not written or read.
  Bool save(File& f, Bool particles, CChar* path = null) const;
  Bool save(const Str& name, Bool particles) const;
  Bool load(File& f, CChar* path = null);
  Bool load(const Str& name);

 private:
  void setRenderMode();
  Flt  opacityOf(const Particle& p) const; // the opacity curve, without fade
  Matrix sourceMatrix();
  void   readFrames(); // the image's ".imga" frame counts, when that file loads
};
inline Int Elms(const Particles& p) { return p.particles.elms(); }
// The births and source matrices of the kinds whose objects live above
// this library (PARTICLE_SRC_SKELETON, PARTICLE_SRC_MESH,
// PARTICLE_SRC_MESH_SKELETON). The animation library registers them where
// it defines the source forms that set those kinds; until then, and when
// an entry answers false, births fall back to the position of `matrix` and
// the source matrix to the identity.
struct ParticleSourceHooks {
  Bool (*birth)(const Particles& p, Vec& pos) = null;
  Bool (*matrix)(const Particles& p, Matrix& m) = null;
};
extern ParticleSourceHooks ParticleSources;

// Sets loaded by file name; emptied when the renderer releases its resources.
extern Cache<Particles> ParticlesCache;

// The blend colour of palette intensities c for palette pass `index`.
Color PaletteToBlend(const Color& c, Byte index);

// A set whose particles the caller computes.
struct RawParticles {
  struct Particle {
    Vec   pos, vel;
    Color color;
    Flt   radius, angle;
  };

  Byte        glow = 0;
  ImagePtr    image;
  Bool        _palette = false;
  Byte        palette_index = 0;
  Int         elms = 0;
  RENDER_MODE render_mode = RENDER_MODE(0);
  VtxBuf      vb; // four vertices per particle
  IndBuf      ib; // own indices, only above 65,536 vertices
  VtxFormat*  vtx_decl = null; // belongs to VtxDeclMap

  RawParticles() = default;
  RawParticles(const RawParticles&) = delete;
  RawParticles& operator=(const RawParticles&) = delete;
  ~RawParticles() { del(); }

  RawParticles& create(const ImagePtr& image);
  RawParticles& set(const Particle* particles, Int elms);
  RawParticles& palette(Bool palette);
  Bool          palette() const { return _palette; }
  RawParticles& paletteIndex(Byte index); // stored as given
  Byte          paletteIndex() const { return palette_index; }
  RENDER_MODE   renderMode() const { return render_mode; }
  void          draw() const;
  RawParticles& del();
};

// The particle vertex format (position, velocity, corner, radius and angle, colour).
constexpr UInt PARTICLE_VTX_FLAGS = VTXC_POSITION | VTXC_POSITION1 | VTXC_TEX0 | VTXC_TEX1 | VTXC_COLOR1;
constexpr Int  PARTICLE_QUADS = 16384; // in the shared quad index buffer

// Immediate particle drawing: Begin (false outside the blend and palette
// passes, then Add must not be called), any number of Add, End.
Bool DrawParticleBegin(const Image& image, Byte glow);
void DrawParticleAdd(const Color& color, Flt opacity, Flt radius, Flt angle, const Vec& pos, const Vec& vel);
void DrawParticleEnd();
Bool DrawAnimatedParticleBegin(const Image& image, Byte glow, Int x_frames, Int y_frames);
void DrawAnimatedParticleAdd(const Color& color, Flt opacity, Flt radius, Flt angle, const Vec& pos, const Vec& vel,
                             Flt frame);
void DrawAnimatedParticleEnd();
void DrawParticle(const Image& image, Byte glow, const Color& color, Flt opacity, Flt radius, Flt angle,
                  const Vec& pos, const Vec& vel);

// The shared quad index buffer, made and released with the renderer's
// resources; "Can't create Index Buffer" ends the program when it cannot be
// made or filled.
const IndBuf& ParticleQuadIndexBuffer();
void          CreateParticleQuadIndexBuffer();
void          DelParticleQuadIndexBuffer();
// Registers the particles' entry of the renderer's scene hooks (the
// billboards' technique); done with RendererHooksSet.
void ParticleHooksSet();
} // namespace MV
