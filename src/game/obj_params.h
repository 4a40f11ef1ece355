// Game::ObjParams: an object template - everything needed to create one game
// object of the world: its type name, matrix, mesh, material, physical body,
// access, path treatment, alignment and a sorted list of named parameters.
// A template may inherit every member it does not override, and every
// parameter it does not have, from a base template, recursively. Templates
// are "OBJ\0" files shared through the cache ObjParams::_Objs (accessor
// Game::Objs, counted pointer ObjParams::ObjParamsPtr); the same body without
// the tag is embedded in area files and saved games.
//
// Bodies: obj_params.cpp (members, base chain, placement), obj_params_file.cpp
// (the file forms, versions 0 to 5) and obj_type.cpp (type names).
#pragma once
#include "base/cache.h"
#include "base/memc.h"
#include "base/str.h"
#include "game/param.h"
#include "math/matrix.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/phys_body.h"

namespace MV {
// Where an object lies against its bounding box on one axis.
enum ALIGN_TYPE : Int {
  ALIGN_NONE,   // the position is left as it is
  ALIGN_MAX,    // the box ends on the position
  ALIGN_CENTER, // the box's centre lies on the position
  ALIGN_MIN,    // the box begins on the position
};

namespace Game {
enum OBJ_ACCESS : Int {
  OBJ_ACCESS_DYNAMIC, // can be changed; its state goes into saved games
  OBJ_ACCESS_CONST,   // can be accessed; its changes are not saved
  OBJ_ACCESS_EMBED,   // embedded into the terrain, not accessible in the game
  OBJ_ACCESS_GRASS,   // embedded, with its own display range, shadow and reflection control
};

enum OBJ_PATH : Int {
  OBJ_PATH_CREATE, // included when the path mesh is made
  OBJ_PATH_IGNORE, // left out of it
  OBJ_PATH_BLOCK,  // blocks any passage where it stands
};

// How the file names of a template body are resolved through their caches.
enum OBJ_NAMES : Byte {
  OBJ_NAMES_REQUIRE, // engine data: the caches' require (a name that cannot be loaded ends the program)
  OBJ_NAMES_FAIL,    // user data (saved games): a name that cannot be loaded fails the load
};

struct ObjParams {
  static Cache<ObjParams> _Objs;
  typedef CachePtr<ObjParams, _Objs> ObjParamsPtr;

  // overrideFlags: a set bit means the template sets that member itself;
  // a clear one takes it from the base (or the default without a base).
  static constexpr Byte OVR_SCALE = 0x01;    // the lengths of the matrix's axes
  static constexpr Byte OVR_MESH = 0x02;
  static constexpr Byte OVR_MATERIAL = 0x04;
  static constexpr Byte OVR_ALIGN = 0x08;
  static constexpr Byte OVR_PHYS = 0x10;
  static constexpr Byte OVR_TYPE = 0x20;
  static constexpr Byte OVR_ACCESS = 0x40;
  static constexpr Byte OVR_PATH = 0x80;

  static constexpr Byte ALIGN_DEFAULT = ALIGN_MIN << 2; // standing on its position: y ALIGN_MIN
  static constexpr Int  SUB_DEPTH_MAX = 32;  // sub-objects nested deeper are refused
  static constexpr Int  BASE_DEPTH_MAX = 64; // walks down a base chain stop here

  Matrix          matrix = MatrixIdentity; // the axes' lengths are the scale
  Memc<Param>     params;                  // sorted by Compare (sortParams after adding)
  Memc<ObjParams> subObjects;              // saved, loaded, copied and compared with the template
  Byte            overrideFlags = 0;

  ObjParams() = default;
  ObjParams(const ObjParams& src) = default;
  // Every member, the two lists resized to the source's counts.
  ObjParams& operator=(const ObjParams& src) = default;

  // --- reading ---
  const Str&          type() const { return _type; } // an element name of "enum/obj_type.enum"
  const ObjParamsPtr& base() const { return _base; }
  const MeshPtr&      mesh() const { return _mesh; }
  const MaterialPtr&  material() const { return _material; }
  const PhysBodyPtr&  phys() const { return _phys; }
  OBJ_ACCESS          access() const { return _access; }
  OBJ_PATH            path() const { return _path; }
  ALIGN_TYPE          alignX() const { return ALIGN_TYPE(_align & 3); }
  ALIGN_TYPE          alignY() const { return ALIGN_TYPE((_align >> 2) & 3); }
  ALIGN_TYPE          alignZ() const { return ALIGN_TYPE((_align >> 4) & 3); }
  Flt                 scale() const { return matrix.x.length(); }
  Vec                 scale3() const { return Vec(matrix.x.length(), matrix.y.length(), matrix.z.length()); }

  // --- setting: true sets the member and its bit; false clears the bit and
  // takes the member from the base again at once (updateBase) ---
  ObjParams& type(Bool override, const Str8& type);
  ObjParams& access(Bool override, OBJ_ACCESS access);
  ObjParams& path(Bool override, OBJ_PATH path);
  ObjParams& mesh(Bool override, const MeshPtr& mesh);
  ObjParams& material(Bool override, const MaterialPtr& material);
  ObjParams& phys(Bool override, const PhysBodyPtr& phys);
  ObjParams& scale(Bool override, const Vec& scale); // the axes normalised, then scaled to x, y and z
  ObjParams& align(Bool override, ALIGN_TYPE x, ALIGN_TYPE y, ALIGN_TYPE z);
  // Takes the base and runs updateBase. A base that is this template or has
  // it in its chain would make the chain endless: it is refused (false) and
  // the old base stays.
  Bool base(const ObjParamsPtr& base);

  // The members whose bits are clear from the base, in the order type, mesh,
  // material, physical body, align, access, path, scale (each axis keeps its
  // direction and takes the base's axis length; unit axes without a base).
  // Parameters are not copied: findParam reaches them through the chain.
  ObjParams& updateBase();
  // updateBase and updateBaseAll of every sub-object, last to first.
  ObjParams& updateBaseAll();

  // Back to the fresh template; the four references go.
  ObjParams& del();
  // A copy of src (nothing when src is this template): del, then every
  // member, each parameter and sub-object appended.
  ObjParams& create(const ObjParams& src);

  ObjParams& sortParams();
  // The parameter of that name (case ignored), by bisection of the own
  // sorted parameters, then down the base chain; null at its end.
  Param* findParam(const Str& name) const;
  // findParam; a missing parameter ends the program with
  // "Parameter \"name\" not found in Object.".
  Param& getParam(const Str& name) const;
  // Whether a template down the base chain is the cache's file of that name
  // (compared as paths: case, either separator, a trailing one ignored).
  Bool hasBase(const Str& name) const;

  // Equal types (case ignored), bits, align, access and path, the same
  // base, mesh, material and physical body, parameters comparing 0 pair by
  // pair and equal sub-objects. The matrix is not compared.
  Bool operator==(const ObjParams& other) const;
  Bool operator!=(const ObjParams& other) const { return !(*this == other); }

  // The matrix an object of the template is created at: the axes of
  // `matrix`, its position moved per axis by the align rule against the
  // object's box (from the physical body's shapes, else the mesh, else a
  // ball of radius 0.5, all under `matrix`).
  Matrix matrixFinal() const;
  // The centre of the mesh's box under matrixFinal; without a mesh the
  // position moved by half the scale against the align (the physical body
  // is not consulted).
  Vec centerFinal() const;

  // --- files (obj_params_file.cpp) ---
  // The "OBJ\0" tag and the body (version 5). File names are written
  // relative to `folder` (whole without one). save(name): the folder is the
  // file's own; false when the file cannot be written completely.
  Bool save(File& f, CChar* folder = null) const;
  Bool save(const Str& name) const;
  // The tag, then the body; anything but the tag, and a body that fails,
  // leave the fresh template and give false.
  Bool load(File& f, CChar* folder = null);
  // The file, with its own folder for the names; also the cache's loader.
  Bool load(const Str& name);
  // The body alone, as area files and saved games hold it: versions 0 to 5
  // read, every version ends with updateBase. A version above 5, a count that
  // is negative or beyond the bytes left, a parameter that fails, a sub-object
  // that fails, sub-objects nested deeper than SUB_DEPTH_MAX and a base
  // chain that comes back to the template fail and leave it fresh (version 0
  // does not check its parameters and sub-objects beyond that).
  Bool saveData(File& f, CChar* folder = null) const;
  Bool loadData(File& f, CChar* folder = null, OBJ_NAMES names = OBJ_NAMES_REQUIRE);

 private:
  Byte         _align = ALIGN_DEFAULT; // x in bits 0-1, y in 2-3, z in 4-5
  OBJ_ACCESS   _access = OBJ_ACCESS_DYNAMIC;
  OBJ_PATH     _path = OBJ_PATH_CREATE;
  Str          _type;
  ObjParamsPtr _base;
  MeshPtr      _mesh;
  MaterialPtr  _material;
  PhysBodyPtr  _phys;

  Bool baseChainHas(const ObjParams* t) const;
  Bool loadBody(File& f, CChar* folder, OBJ_NAMES names, Int depth, Bool& hard);
};

struct ObjsCache : CountedCache<ObjParams, ObjParams::_Objs> {
  // The template itself from an uncounted require: it becomes permanent.
  ObjParams* operator()(CChar* file, CChar* path = null) const { return ObjParams::_Objs.require(file, path); }
};
extern ObjsCache Objs;

// The type number of a type name: its element index in "enum/obj_type.enum"
// (case ignored), -1 when absent. The enumeration is taken from Enums once
// (without ending the program) and kept until DelEnumCache empties the
// cache; without it every answer is -1.
Int ObjType(const Str8& name);
// The element name of a type number, null out of range or without the
// enumeration.
CChar8* ObjTypeName(Int number);
} // namespace Game
} // namespace MV
