// Game::Area: one square cell of the world grid - its coordinates, state,
// the objects standing in it, the saved states of its objects while it is
// out of the world (a chunk list in memory, one chunk per object), and while
// loaded its Game::Area::Data, the static content read from its area file:
// heights and materials, meshes and the ground's physical body, designer
// objects, objects embedded into the terrain, grass, decals, mesh overlays,
// the path mesh and walkability grid, and water.
//
// Area file: a chunk list, one chunk per kind of content (names matched
// without case); the table in area_data_file.cpp gives the payloads.
// Bodies: game_area.cpp (the types), area_data_file.cpp (the file).
#pragma once
#include <atomic>

#include "base/memc.h"
#include "base/uid.h"
#include "file/file.h"
#include "game/obj_params.h"
#include "graphics/image.h"
#include "math/box.h"
#include "math/vec_int.h"
#include "mesh/decal.h"
#include "mesh/mesh_group.h"
#include "mesh/mesh_overlay.h"
#include "mesh/water.h"
#include "physics/actor.h"
#include "physics/phys_body.h"

namespace MV {
struct ChunkWriter;
struct PathMesh;
namespace Game {
struct Obj;
struct AreaPath;
struct WorldManager;

enum AREA_STATE : Int {
  AREA_UNLOADED, // no data, no objects
  AREA_CACHE,    // the file was read (or found missing); nothing of it in the world
  AREA_INACTIVE, // in the world, objects disabled
  AREA_ACTIVE,   // in the world, objects enabled; updated and drawn
  AREA_LOAD,     // wanted only: read the data now, on the calling thread
};

// An object placed in an area by the level designer: its template and id.
struct AreaObj : ObjParams {
  UID id;

  AreaObj() { id.zero(); }
  // Variable-length 0, the UID, the template body (no folder).
  Bool save(File& f) const;
  // Names resolve as OBJ_NAMES says (engine data: required).
  Bool load(File& f, OBJ_NAMES names = OBJ_NAMES_REQUIRE);    // version 0 only
  Bool loadNew(File& f, OBJ_NAMES names = OBJ_NAMES_REQUIRE); // the older form: a new random UID, then the body
};

struct Area {
  struct Data {
    struct EmbedObj {
      OBJ_PATH    path = OBJ_PATH_CREATE;
      Matrix      matrix = MatrixIdentity;
      MaterialPtr material;
      MeshPtr     mesh;
      PhysBodyPtr phys;
      Actor       actor; // while the area is in the world

      void create(const ObjParams& params);
      // Variable-length 0, path byte, Matrix, the material, mesh and
      // physical body names.
      Bool save(File& f) const;
      // Names resolve as OBJ_NAMES says (engine data: required).
      Bool load(File& f, OBJ_NAMES names = OBJ_NAMES_REQUIRE);
      Bool loadOld(File& f, OBJ_NAMES names = OBJ_NAMES_REQUIRE); // the version-less form: path 0
    };
    struct GrassObj {
      struct Instance {
        Matrix matrix = MatrixIdentity;
        Actor  actor;
      };
      Bool            fade = false; // shrinks to nothing near the grass range's edge
      MaterialPtr     material;
      MeshPtr         mesh;
      PhysBodyPtr     phys;
      Memc<Instance>  instances;

      Bool save(File& f) const;
      Bool load(File& f);
    };

    MeshGroup            mesh;     // the area's static meshes (world space)
    Memc<EmbedObj>       embedObjs;
    Box                  embedBox;
    Memc<GrassObj>       grassObjs;
    Box                  grassBox;
    Area*                _area;
    Image                _height;     // F32 heights, hmRes a side, (0, 0) at the area's lower corner
    Image                materialMap; // one material index per pixel
    PhysBody             _phys;       // the ground's and buildings' static body
    Actor                _actor;   // made from phys while in the world
    PathMesh*            _pathMesh = null; // owned
    AreaPath*            _path = null;     // owned
    Memc<MaterialPtr>    materials;        // indexed by the material map
    Memc<WaterArea>      water;
    Memc<Decal>          _decals;
    Memc<MeshOverlay>    _meshOverlays;
    Memc<AreaObj>        constObjs;
    Memc<AreaObj>        objs;
    Int                  _pathNode = -1; // its first node of the world's region graph

    explicit Data(Area& area);
    virtual ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // --- custom operations, in slot order: a derived data's own content ---
    virtual void customSetShader() {}
    virtual UInt customDrawPrepare() { return 0; } // render-mode mask
    virtual void customDrawShadow() {}
    virtual void customDrawBlend() {}
    virtual void customDrawPalette() {}
    virtual void customDrawPalette1() {}
    virtual void customLoad(File& /*f*/, CChar* /*name*/, UInt /*version*/) {} // a chunk the engine does not know
    virtual void customUnloadToCache() {}
    virtual void customLoadFromCache() {}
    virtual void customDeactivate() {}
    virtual void customActivate() {}
    virtual Bool customSaveWant() { return false; } // true: written back on unload
    virtual void customSave(ChunkWriter& /*cw*/) {}

    Area*              area() const { return _area; }
    Actor&             actor() { return _actor; }
    PhysBody&          phys() { return _phys; }
    Image&             height() { return _height; }
    PathMesh*          pathMesh() const { return _pathMesh; }
    AreaPath*          path() const { return _path; }
    Memc<Decal>&       decals() { return _decals; }
    Memc<MeshOverlay>& meshOverlays() { return _meshOverlays; }

    // A file that is not a chunk list leaves the data as it was (true).
    Bool load(File& f);
    Bool save(File& f);
  };

  Bool       _visited = false;
  Bool       _mark = false;
  VecI2      _xz;
  // Written under the world lock (also by the loader thread), read by the
  // queries without it.
  std::atomic<AREA_STATE> _state{AREA_UNLOADED};
  Memc<Obj*> _objs;
  File       _saved; // the objects' saved states while out of the world
  Data*      _data = null;
  WorldManager* _world = null; // the grid's user pointer

  Area(const VecI2& xz, Ptr world);
  virtual ~Area();
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  AREA_STATE state() const { return _state; }
  Bool       visited() const { return _visited; }
  const VecI2& xz() const { return _xz; }
  Int        objs() const { return _objs.elms(); }
  Obj&       obj(Int i) const { return *_objs[i]; }
  Data*      data() const { return _data; }
  // The data, made empty by the world's factory when the area is loaded
  // and has none; null for an unloaded area.
  Data* getData();
  // The meshes choose their shaders again, then the data's customSetShader.
  void setShader();
  // The terrain at a world position over this area (world_ground.cpp): the
  // height image's value there, interpolated with clamped borders when
  // smooth, else the nearest pixel (halves away from zero); the material of
  // the material map's nearest pixel, null for an index beyond the list.
  // 0 and null without data or with an empty image.
  Flt                hmHeight(const Vec2& xz, Bool smooth = true) const;
  const MaterialPtr& hmMaterial(const Vec2& xz) const;
};

// The "Embed Object" chunk's body: version 1 is a UInt32 count, each
// EmbedObj and the Box (24 raw bytes); version 0 an Int32 count, the old
// entries (path 0) and the Box. Load keeps what it read; false for another
// version, a count the chunk cannot hold, or a damaged entry or box. Names
// resolve as OBJ_NAMES says.
Bool SaveEmbedObjs(File& f, const Memc<Area::Data::EmbedObj>& objs, const Box& box);
// The "Object" and "Const Object" chunks' body: records until the chunk ends
// (version 1 AreaObj::load, version 0 AreaObj::loadNew); the "Water" chunk's
// UInt32 count and water areas. Both keep what they read and give false for
// another version or a damaged record.
Bool LoadAreaObjs(File& f, UInt ver, Memc<AreaObj>& list, OBJ_NAMES names = OBJ_NAMES_REQUIRE);
Bool LoadWaterAreas(File& f, Memc<WaterArea>& list);
Bool LoadEmbedObjs(File& f, UInt ver, Memc<Area::Data::EmbedObj>& objs, Box& box,
                   OBJ_NAMES names = OBJ_NAMES_REQUIRE);

// Files the data's custom draws by its mask; the blend record is sorted by
// the area's centre at the camera's height.
void DrawPrepareArea(Area::Data& data, const Vec& centre);
} // namespace Game
} // namespace MV
