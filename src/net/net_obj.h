// Net::Obj: an object of a networked world. In the game it is listed in the
// area under its position and linked to every object in the game within the
// world's neighbour distance; connected/disconnected report each link made
// or broken to both of its objects.
#pragma once
#include "net/net_world.h"

namespace MV {
struct File;
struct StrLibrary;
} // namespace MV

namespace MV::Net {
struct Neighbor {
  Obj& obj() const { return *_obj; }

 private:
  Obj* _obj = null; // a record made outside a list links nothing
  friend struct Obj;
};

struct Obj {
  Obj();
  // Leaves the game, so that no area or neighbour keeps this object. By
  // then a derived object is only an Obj: one whose neighbours read it in
  // their callbacks calls leaveGame() in its own destructor first.
  virtual ~Obj();
  // An object belongs to one area and its neighbours know it by address.
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;

  virtual const Vec& pos() const { return _pos; }
  // Moves; in the game, changes area as needed and updates the links once
  // the object moved 3 units (horizontally) from where they were last updated.
  virtual Obj&       pos(const Vec& pos);
  virtual void       disconnected(Obj& /*other*/) {}
  virtual void       connected(Obj& /*other*/) {}

  // Out of the game and unlinked, then in this world at pos.
  Obj& setWorld(World* world, const Vec& pos);
  Obj& enterGame(); // nothing when in the game already or without a world
  Obj& leaveGame(); // also breaks the links of an object in no area
  Bool inGame() const { return _area != null; }

  World*          world() const { return _world; }
  Area*           area() const { return _area; }
  Int             neighbors() const { return _neighbors.elms(); }
  const Neighbor& neighbor(Int i) const { return _neighbors[i]; }

  // "NOBJ", UIntV 0, the world's key in Worlds (File string), the position
  // (3 Flt). load sets only the world and the position (an object in the
  // game that names another world leaves the game first); false and nothing
  // changed for a record that is not one or is cut short.
  Bool save(File& f) const;
  Bool load(File& f);
  // The key (through the library as a path when one is given) and the
  // position, without tag and version.
  Bool compress(File& f, const StrLibrary* library) const;
  Bool decompress(File& f, const StrLibrary* library);

 private:
  Vec            _pos, _refPos; // current, and where the links were last updated
  Area*          _area = null;  // the area that lists the object; null: not in the game
  World*         _world = null;
  Memc<Neighbor> _neighbors;

  Int  _find(const Obj& other) const; // index in the neighbours, from the end; -1
  void _updateNeighbors();
  void _breakLinks();
  void _moveTo(Area* area);
  void _include(Area& area); // listed in the area with its place
  void _exclude(Area& area);
  void _placeChanged(); // the listed place follows the stored position
  Str  _worldKey() const;
  Bool _takeWorld(const Str& key, World*& world) const;
  void _setLoaded(World* world, const Vec& pos);

  static void Link(Obj& a, Obj& b);   // b is the object being updated
  static void Unlink(Obj& a, Obj& b); // a is the object being updated
  friend struct Area;
  friend struct World;
};
} // namespace MV::Net
