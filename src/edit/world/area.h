// Edit::Area: one cell of the world editor's area grid as the editor holds
// it - its coordinates and neighbours, its heightmap with the mesh built
// from it, the editor objects standing in it, an optional per-area data
// object (by default the walkability grid and the chunks nobody here
// understands), a change flag and a UTC time stamp. Areas are created empty
// by the world editor's grid, loaded from their area file when needed,
// edited by the tools, written to the session folder when they leave
// memory, and snapshotted for undo by Edit::AreaUndo.
//
// Area file: a chunk list ("CHNK", no end byte) of, in this order,
// "Heightmap" v0 (Edit::Heightmap::save), "Object" v1 (UInt count, then
// Edit::Obj::save records), "AreaPath" v0 (Game::AreaPath::saveData), what
// the data object's customSave writes, and the chunks the data object kept
// verbatim. Readers take the chunks in any order.
//
// Section index: data object; heightmap; the area (fields, files, change
// tracking, heightmap, walkability grid, area size change, blend record);
// undo record; area file names.
#pragma once
#include "base/date_time.h"
#include "base/memc.h"
#include "edit/world/heightmap.h"
#include "edit/world/obj_tree.h"
#include "file/file.h"
#include "math/vec_int.h"
#include "mesh/mesh.h"

namespace MV {
struct ChunkWriter;
struct Vec;
struct Vec2;
namespace Game {
struct AreaPath;
struct WorldSettings;
} // namespace Game

namespace Edit {
struct Obj;

// What a chunk reader tells of a chunk it was offered.
enum CHUNK_LOAD_RESULT : Int {
  CHUNK_LOAD_OK,      // read
  CHUNK_LOAD_UNKNOWN, // not understood: kept verbatim and written back
  CHUNK_LOAD_FAIL,    // understood but damaged
};

// --- the area ------------------------------------------------------------------------------------
struct Area {
  // --- data object ---
  struct Data {
    // A chunk kept as it was read.
    struct Chunk {
      UInt       version = 0;
      Str        name;
      Memc<Byte> data;
      UInt       size() const { return UInt(data.elms()); }
    };

    using CHUNK_LOAD_RESULT = Edit::CHUNK_LOAD_RESULT; // scripts name it under the data's class

    explicit Data(Area& area) : _area(&area) {}
    virtual ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // --- custom operations, in slot order; a game's own area data overrides
    // them. The base does nothing, draws nothing and keeps unknown chunks. ---
    virtual void customCreateFromQuarter(Data& src, Bool right, Bool forward);
    // The four old areas at (2x, 2z), (2x+1, 2z), (2x, 2z+1), (2x+1, 2z+1), any null.
    virtual void customCreateFromQuad(Data* a, Data* b, Data* c, Data* d);
    virtual UInt customDrawPrepare();
    virtual void customDrawShadow();
    virtual void customDrawBlend();
    virtual CHUNK_LOAD_RESULT customLoad(File& f, CChar* name, UInt version);
    virtual void customSave(ChunkWriter& cw);
    virtual void customBuild(ChunkWriter& cw);

    Area&           area() const { return *_area; }
    Game::AreaPath* path() const { return _path; }

    Game::AreaPath* _path = null; // the walkability grid, owned
    Memc<Chunk>     chunks;       // kept verbatim, written back after the area's own

   private:
    Area* _area;
  };

  // --- heightmap ---
  // The area's heightmap and the mesh built from it, in area units (x and z 0
  // to 1 across the area, heights divided by the area size); the area's
  // matrix places it in the world.
  struct Heightmap : Edit::Heightmap {
    Mesh mesh;

    // The three render passes, with the area's matrix; nothing outside the frustum.
    void draw(const VecI2& xz);
    void drawShadow(const VecI2& xz);
    void drawBlend(const VecI2& xz);
  };


  Bool loaded = false;        // objects, heightmap and data are in memory
  Bool changed = false;       // they differ from what is stored
  Bool syncRequested = false; // the world-server client's and the world build's mark
  Bool undoStored = false;    // an undo record of this area exists in the current step
  Bool unloading = false;     // while set, changes do not mark the world changed
  DateTime time;              // UTC time of the last change; zero when unknown
  ObjTree  objTree;           // its objects' boxes for the cursor ray

  // The object list or one of its objects changed: the tree is built again
  // at its next use (and the world editor's bound of all trees with it).
  void objsMoved();

  // Constructed by the world editor's grid; linked to its neighbours only
  // once the grid holds it (link).
  explicit Area(const VecI2& xz, Ptr grid_user = null);
  // Unlinks the neighbours, unloads everything.
  virtual ~Area();
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  const VecI2& xz() const { return _xz; }
  Data*        data() const { return _data; }
  Heightmap*   heightmap() const { return _heightmap; }
  Memc<Obj*>&  objs() { return _objs; }
  Int          objsNum() const { return _objs.elms(); }
  Obj*         obj(Int i) const { return _objs[i]; }
  Area* l() const { return _l; } // (x-1, z)
  Area* r() const { return _r; } // (x+1, z)
  Area* b() const { return _b; } // (x, z-1)
  Area* f() const { return _f; } // (x, z+1)
  Area* lb() const { return _lb; }
  Area* lf() const { return _lf; }
  Area* rb() const { return _rb; }
  Area* rf() const { return _rf; }
  // The neighbours' heightmaps (null without the neighbour or its heightmap).
  Heightmap* hmL() const { return _l ? _l->_heightmap : null; }
  Heightmap* hmR() const { return _r ? _r->_heightmap : null; }
  Heightmap* hmB() const { return _b ? _b->_heightmap : null; }
  Heightmap* hmF() const { return _f ? _f->_heightmap : null; }
  Heightmap* hmLB() const { return _lb ? _lb->_heightmap : null; }
  Heightmap* hmLF() const { return _lf ? _lf->_heightmap : null; }
  Heightmap* hmRB() const { return _rb ? _rb->_heightmap : null; }
  Heightmap* hmRF() const { return _rf ? _rf->_heightmap : null; }
  Memc<Int>& buildIds() { return _buildIds; } // the world build's own

  // The eight neighbours the world editor's grid holds, both ways; the grid
  // calls it once it holds this area.
  void link();

  // --- files ---
  // Loaded from the session folder, else the edit folder (a missing file
  // leaves a loaded, empty area); whether a file was read.
  Bool load();
  // folder + "/Area/" + the name: false for no folder or no file; the later
  // of the stamp and the file's time is kept.
  Bool load(CChar* folder);
  Bool load(const Str& folder) { return load(folder()); }
  // The chunk list; false only when it is not one.
  Bool load(File& f);
  // The chunk list; true when selected objects were left out (all false).
  Bool save(File& f, Bool all);
  // Into folder + "/Area/", whole or not at all: false (changed and time
  // kept) when it cannot be written. An area that left selected objects out
  // stays changed and its time advances two seconds; the file's time is
  // the stamp.
  Bool save(CChar* folder);
  Bool save(const Str& folder) { return save(folder()); }
  Bool save(); // into the session folder
  Bool needsSave() const; // changed, or a selected object stands here
  void saveIfChanged();
  void flush(); // saved when needed, then unloaded keeping selected objects
  // Objects leave the world's container (only the unselected ones unless
  // `all`); heightmap and data go; with `all` the time and change flag too.
  void unload(Bool all);

  // --- change tracking ---
  void setUndo(); // one undo record per area and step; callable from several threads
  void setChanged();
  void setChanged(Bool undo, const DateTime* time);

  // --- heightmap ---
  // Flat at the grid plane level, filled with the selected material, its
  // borders taken from the neighbours' heightmaps.
  void hmCreate(Bool smooth, Bool undo = true);
  void hmDel();
  void hmChanged(); // the mesh goes; the heightmap stays
  void hmBuild(Bool ambientOcclusion, Bool removeUnused, Bool createBase, Heightmap::Workspace* ws);
  void hmUpdateNormals();
  Flt  hmHeight(const Vec2& p) const;
  Flt  hmHeight(const Vec& p) const;
  Vec  hmNormal(const Vec2& p) const;
  Vec  hmNormal(const Vec& p) const;
  Vec  hmNormalAvg(const Vec2& p, Flt r) const; // 49 normals over the radius
  Vec  hmNormalAvg(const Vec& p, Flt r) const;
  MaterialPtr hmMaterial(const Vec2& p) const;
  Vec2 pos2D() const; // the area's low corner in the world

  // --- walkability grid ---
  void path2DCreate();
  void path2DDel();

  // --- area size change: s is the new size's settings ---
  void createFromQuarter(Area& src, Bool right, Bool forward, const Game::WorldSettings& s);
  void createFromQuad(Area* a, Area* b, Area* c, Area* d, const Game::WorldSettings& s);

  // --- blend record: the area queued in the draw lists' blend pass, whose
  // draw gives the data object its customDrawBlend ---
  virtual void draw();
  void scheduleDraw(const Vec& pos);

 private:
  friend struct AreaUndo;
  friend struct Obj;

  VecI2      _xz;
  Data*      _data = null;
  Heightmap* _heightmap = null;
  Area *     _l = null, *_r = null, *_b = null, *_f = null, *_lb = null, *_lf = null, *_rb = null, *_rf = null;
  Memc<Obj*> _objs;
  Memc<Int>  _buildIds;

  void unlink();
  void markChanged(const DateTime* time); // changed, the world's mark, the stamp
  Bool loadFilesRead();                   // the session folder, else the edit folder
  Bool loadObjects(File& f, UInt version);
  void hmSample(const Vec2& p, Flt& u, Flt& v) const;
  Vec  hmNormalUV(Flt u, Flt v) const;
};

// --- undo record ---------------------------------------------------------------------------------
// An area's whole chunk list at the step's start; applying it exchanges it
// with the area's current state, so that a second undo redoes.
struct AreaUndo {
  VecI2    xz;
  DateTime time;
  File     data; // a memory file in 65,536-byte blocks

  AreaUndo() = default;
  ~AreaUndo(); // the area may take a new record in the next step
  AreaUndo(const AreaUndo&) = delete;
  AreaUndo& operator=(const AreaUndo&) = delete;

  void create(Area& area);
  void undo();

 private:
  Bool _made = false; // created: its area's mark is cleared with it
};

// --- area file names -----------------------------------------------------------------------------
// "x, z" with the two coordinates as decimal integers.
Str AreaName(const VecI2& xz);
// Only names that AreaName writes name areas: anything else (another file
// in the folder, leading zeros, blanks, numbers beyond an Int) is false.
Bool AreaNameXZ(const Str& name, VecI2& xz);
} // namespace Edit
} // namespace MV
