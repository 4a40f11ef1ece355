// The records a COLLADA document is read into before anything is built.
// Reading only fills these; references between elements may point forward,
// so they are resolved afterwards by the linking passes (dae_link.cpp).
// Every record list is a block list: an element's address never changes,
// because records point at each other.
//
//   DAE_SEMANTIC, DaeSource, DaeInput          - shared by every library
//   DaeVertices .. DaeGeometry                 - geometries
//   DaeVertexWeights, DaeSkin, DaeController   - skin controllers
//   DaeSampler, DaeChannel, DaeAnimation       - animations
//   DaeImage, DaeNewParam, DaeEffect, DaeMaterial - materials
//   DaeMaterialBinding .. DaeVisualScene       - the scene
//   DaeDocument                                - one per import
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "math/matrix.h"
#include "math/vec4.h"

namespace MV {
// Lists that every node or primitive owns use small blocks, so a document of
// many small elements costs memory in step with its size.
constexpr UInt DAE_BLOCK = 32, DAE_SMALL_BLOCK = 4;

// The number kept for an input's "semantic"; 0 for every other semantic.
enum DAE_SEMANTIC : Int {
  DAE_NONE = 0,
  DAE_INPUT = 1,
  DAE_OUTPUT = 2,
  DAE_INTERPOLATION = 3,
  DAE_VERTEX = 4,
  DAE_POSITION = 5,
  DAE_NORMAL = 6,
  DAE_TEXCOORD = 7,
  DAE_JOINT = 8,
  DAE_WEIGHT = 9,
  DAE_INV_BIND_MATRIX = 10,
};

// A "source" of a mesh, skin or animation. Element i starts at float number
// i × stride, whatever the accessor says.
struct DaeSource {
  Str        id;
  Int        stride = 1; // never below 1
  Memc<Flt>  floats;
  Memc<Str8> names;

  // Out of range (compared unsigned, in 64 bits) reads zeros.
  Flt  flt(Int i) const;  // the float at i × stride
  Vec  vec(Int i) const;  // three floats at i × stride
  Vec2 vec2(Int i) const; // two floats at i × stride
  // Sixteen floats at i × stride as ReadDaeMatrix reads them; the identity
  // when fewer than twelve are there.
  Matrix matrix(Int i) const;
  // The name at i × stride, null beyond the list.
  const Str8* name(Int i) const;
  // Elements there are for a float reader of this stride (floats / stride).
  Int floatElms() const;
};

// A record list that also finds its records by id (case ignored, the last
// of equal ids wins) in constant time, so that a document of many sources
// and references reads in linear time. An element's id must be final before
// the next lookup; the readers set it before anything is looked up.
struct DaeIdMap;
template <typename T> struct DaeIdList {
  Memb<T> list{DAE_SMALL_BLOCK};

  DaeIdList() = default;
  ~DaeIdList();
  DaeIdList(const DaeIdList&) = delete;
  DaeIdList& operator=(const DaeIdList&) = delete;

  T&  New() { return list.New(); }
  Int elms() const { return list.elms(); }
  T&  operator[](Int i) const { return list[i]; }
  T*  find(const Str& id) const; // null when none

 private:
  mutable DaeIdMap* _map = null;
  mutable Int       _indexed = 0; // elements already in the map
};

struct DaeInput {
  Int        semantic = DAE_NONE;
  DaeSource* source = null; // null when unresolved
  Int        offset = 0;
  Int        set = 0;
};

// ---- Geometries ----
struct DaeVertices {
  Str            id;
  Memb<DaeInput> inputs{DAE_SMALL_BLOCK};
};
struct DaeTriangles {
  Str            material;
  Memb<DaeInput> inputs{DAE_SMALL_BLOCK};
  Memc<Int>      p;
};
struct DaePolylist {
  Str            material;
  Memb<DaeInput> inputs{DAE_SMALL_BLOCK};
  Memc<Int>      vcount, p;
};
struct DaePolygons {
  Str             material;
  Memb<DaeInput>  inputs{DAE_SMALL_BLOCK};
  Memb<Memc<Int>> p{DAE_SMALL_BLOCK}; // one list per "p" element
};
struct DaeMesh {
  DaeIdList<DaeSource> sources;
  Memb<DaeVertices>  vertices{DAE_SMALL_BLOCK};
  Memb<DaeTriangles> triangles{DAE_SMALL_BLOCK};
  Memb<DaePolylist>  polylists{DAE_SMALL_BLOCK};
  Memb<DaePolygons>  polygons{DAE_SMALL_BLOCK};
};
struct DaeSkin;
struct DaeGeometry {
  Str           id, name;
  Memb<DaeMesh> meshes{DAE_SMALL_BLOCK};
  DaeSkin*      skin = null; // linked: the last skin naming this geometry
};

// ---- Skin controllers ----
struct DaeVertexWeights {
  Memb<DaeInput> inputs{DAE_SMALL_BLOCK};
  Memc<Int>      vcount, v;
  // The first JOINT and the first WEIGHT input that have a source.
  DaeInput *     joint = null, *weight = null;
};
struct DaeSkin {
  DaeGeometry*           geometry = null; // linked from source
  Str                    source;          // without "#"
  Matrix                 bind_shape = Matrix(1.0f);
  DaeSource*             joint_names = null; // first JOINT input over all "joints"
  DaeSource*             inv_bind = null;    // first INV_BIND_MATRIX input
  DaeIdList<DaeSource>   sources;
  Memb<Memb<DaeInput>>   joints{DAE_SMALL_BLOCK}; // one input list per "joints"
  Memc<Byte>             joint_map;               // joint number -> bone number
  Memb<DaeVertexWeights> vertex_weights{DAE_SMALL_BLOCK};
};
struct DaeController {
  Str           id;
  Memb<DaeSkin> skins{DAE_SMALL_BLOCK};
};

// ---- Animations ----
struct DaeSampler {
  Str        id;
  DaeSource* input = null;  // key times
  DaeSource* output = null; // values
};
struct DaeNode;
struct DaeChannel {
  Str        target; // the target node's id
  DaeSource* times = null;
  // One value source per target kind; null unless the channel targets it.
  DaeSource *matrix = null, *translation = null, *x = null, *y = null, *z = null, *rot_z = null, *rot_y = null,
            *rot_x = null, *scale = null, *transparency = null;
  DaeNode* node = null; // linked
};
struct DaeAnimation {
  Str                id;
  DaeIdList<DaeSource>  sources;
  DaeIdList<DaeSampler> samplers;
  Memb<DaeChannel>   channels{DAE_SMALL_BLOCK};
  Memb<DaeAnimation> children{DAE_SMALL_BLOCK};
};

// ---- Materials ----
struct DaeImage {
  Str id, name, path;
};
struct DaeNewParam {
  Str sid;
  Str image; // an image id
};
struct DaeEffect {
  Bool              double_sided = false;
  Str               id, name;
  Str               diffuse_tex, transparent_tex, spec_level_tex, bump_tex; // image ids
  Flt               spec_level = -1; // negative: none given
  Vec               diffuse = Vec(1, 1, 1), specular = Vec(0, 0, 0);
  Memb<DaeNewParam> new_params{DAE_SMALL_BLOCK};
};
struct DaeMaterial {
  Str        id, name, effect_url;
  DaeEffect* effect = null; // linked
};

// ---- The scene ----
struct DaeMaterialBinding {
  Str symbol;
  Str target; // a material id
};
struct DaeInstance {
  Str                      url; // a geometry or controller id
  Memb<DaeMaterialBinding> bindings{DAE_SMALL_BLOCK};
};
struct DaeNode {
  Str               id, name, sid;
  Bool              is_bone = false; // "JOINT", or an animation target
  Int               bone = -1;       // bone number of a bone node
  Vec4              color = Vec4(1, 1, 1, 1);
  Matrix            local = Matrix(1.0f), animated = Matrix(1.0f), world = Matrix(1.0f);
  DaeNode*          parent = null;
  Memb<DaeNode>     children{DAE_SMALL_BLOCK};
  Memc<DaeChannel*> channels; // channels targeting this node
  Memb<DaeInstance> instance_geometries{DAE_SMALL_BLOCK}, instance_controllers{DAE_SMALL_BLOCK};
};
struct DaeVisualScene {
  Str           id, name;
  Memb<DaeNode> nodes{DAE_BLOCK}; // root nodes
};

struct DaeIdIndex;
struct DaeDocument {
  DaeDocument();
  ~DaeDocument();
  DaeDocument(const DaeDocument&) = delete;
  DaeDocument& operator=(const DaeDocument&) = delete;

  Int                  up_axis = -1; // -1 none, 0 X_UP, 1 Y_UP, 2 Z_UP
  Flt                  unit = 1;     // "meter"
  Flt                  anim_end = 0; // largest last channel time
  Flt                  end_time = -1;
  Memb<DaeAnimation>   animations{DAE_BLOCK};
  Memb<DaeImage>       images{DAE_BLOCK};
  Memb<DaeMaterial>    materials{DAE_BLOCK};
  Memb<DaeEffect>      effects{DAE_BLOCK};
  Memb<DaeGeometry>    geometries{DAE_BLOCK};
  Memb<DaeController>  controllers{DAE_BLOCK};
  Memb<DaeVisualScene> visual_scenes{DAE_BLOCK};
  Memc<DaeNode*>       bones; // bone nodes in bone-number order

  // Lookups by id (case ignored) from the end: the last duplicate wins.
  // They answer from an index built at the first lookup, so they belong to
  // the phases after reading, when no record is added any more.
  DaeGeometry*   findGeometry(const Str& id) const;
  DaeController* findController(const Str& id) const;
  DaeEffect*     findEffect(const Str& id) const;
  DaeImage*      findImage(const Str& id) const;
  // Position in materials, -1 when none.
  Int            findMaterial(const Str& id) const;
  // Scenes, roots and children from the last; null when none.
  DaeNode*       findNode(const Str& id) const;

 private:
  mutable DaeIdIndex* _index = null; // owned
  const DaeIdIndex&   index() const;
};

// Lookups inside one record's list: the last of equal ids wins.
inline DaeSource*  FindDaeSource(const DaeIdList<DaeSource>& sources, const Str& id) { return sources.find(id); }
inline DaeSampler* FindDaeSampler(const DaeIdList<DaeSampler>& samplers, const Str& id) { return samplers.find(id); }
} // namespace MV
