// Keyed maps: a thread-safe dictionary whose elements keep their addresses.
// Looking a key up creates its element on first use through a create
// function, so a map serves as a cache of objects computed from their keys.
// Keys are found by binary search over an array of element pointers sorted
// with the map's compare function.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"
#include "base/memx.h"

namespace MV {
// What get does with a key that is not present.
enum MAP_MODE : UInt {
  MAP_CREATE = 0,       // create; on failure null, and operator() ends the program
  MAP_CREATE_NULL = 1,  // create; on failure null, also from operator()
  MAP_CREATE_DUMMY = 2, // create; on failure keep the key as a dummy with default data
  MAP_FIND = 3,         // do not create: null
  MAP_DUMMY = 4,        // a dummy with default data, without calling create
};

struct _Map {
  // The callbacks receive the map, so that a typed map can reach its own
  // typed functions and call each through its real type (calling a function
  // through a pointer of another function type is undefined).
  typedef Bool (*CreateFunc)(const _Map& map, Ptr data, CPtr key, Ptr user); // false: failed
  typedef Int (*KeyCompareFunc)(const _Map& map, CPtr key_a, CPtr key_b);     // negative, 0 or positive
  typedef void (*CopyKeyFunc)(const _Map& map, Ptr dest_key, CPtr src_key);
  // Moves src's key into dest, leaving src a valid (empty) key.
  typedef void (*MoveKeyFunc)(const _Map& map, Ptr dest_key, Ptr src_key);

  // Element flags.
  static constexpr UInt DUMMY = 1;    // default data, not created from its key
  static constexpr UInt CREATING = 2; // create is still running

  // Element layout: UInt flags, the key at key_offset, the data at
  // data_offset; new_elm/del_elm construct and destroy key and data in place.
  // move_key null: keys are always copied.
  _Map(Int block_elms, CreateFunc create, KeyCompareFunc compare, Ptr user, CopyKeyFunc copy_key, UInt elm_size,
       UInt elm_align, UInt key_offset, UInt data_offset, ElmFunc new_elm, ElmFunc del_elm,
       MoveKeyFunc move_key = null);
  ~_Map();
  _Map(const _Map&) = delete;
  _Map& operator=(const _Map&) = delete;

  // Data of the key's element; null when absent or still being created, and
  // for a null key. Never creates.
  Ptr find(CPtr key) const;
  // As find, and a missing key is handled by the mode.
  Ptr get(CPtr key) { return getOrMake(const_cast<Ptr>(key), false); }
  // As get, and a key that makes a new element is moved into it (left
  // empty) instead of copied; a key already present is left as it is.
  Ptr getMove(Ptr key) { return getOrMake(key, _moveKey != null); }
  // get; in mode 0 a key that cannot be created ends the program.
  Ptr operator()(CPtr key);

  void removeKey(CPtr key); // absent: nothing
  // The i-th element in storage order (that of lockedKey); out of range:
  // nothing.
  void remove(Int i);

  Int  elms() const { return _elms; }
  UInt mode() const { return _mode; }
  UInt mode(UInt mode); // returns the previous mode

  // For walking the elements: the caller holds the lock and keeps i in
  // 0..elms()-1; the order is that of the stable array, not the key order.
  void lock() const { _lock.on(); }
  void unlock() const { _lock.off(); }
  CPtr lockedKey(Int i) const { return elmKey(_memx[i]); }
  Ptr  lockedData(Int i) const { return elmData(_memx[i]); }

  void del(); // destroys every element

 private:
  UInt           _mode = MAP_CREATE;
  std::atomic<Int> _elms{0}; // read without the lock by elms()
  UInt           _keyOffset, _dataOffset;
  Memc<Ptr>      _order; // elements sorted by key
  _Memx          _memx;
  CritSect       _lock;
  Ptr            _user;
  CreateFunc     _create;
  KeyCompareFunc _compare;
  CopyKeyFunc    _copyKey;
  MoveKeyFunc    _moveKey;
  ElmFunc        _newElm, _delElm;

  static UInt& elmFlags(Ptr elm) { return *static_cast<UInt*>(elm); }
  CPtr elmKey(Ptr elm) const { return static_cast<Byte*>(elm) + _keyOffset; }
  Ptr  elmData(Ptr elm) const { return static_cast<Byte*>(elm) + _dataOffset; }
  // Under the lock: the element with the key, or null and the insertion index.
  Ptr  search(CPtr key, Int& index) const;
  Ptr  getOrMake(Ptr key, Bool move); // move: the key is moved into a new element
  void insert(Ptr elm, Ptr key, Bool move, Int index, UInt flags);
};

template <typename Key, typename Data> struct Map : _Map {
  // Creating the data of a new key; null: every key is created with default data.
  typedef Bool (*Create)(Data& data, const Key& key, Ptr user);
  typedef Int (*TypedCompare)(const Key& a, const Key& b);
  typedef void (*TypedCopyKey)(Key& dest, const Key& src);

  explicit Map(TypedCompare compare, Create create = null, Ptr user = null, Int block_elms = 64,
               TypedCopyKey copy_key = null)
      : _Map(block_elms, create ? ThunkCreate : null, ThunkCompare, user, copy_key ? ThunkCopyKey : CopyKey, ELM_SIZE,
             ELM_ALIGN, KEY_OFFSET, DATA_OFFSET, New, Del, copy_key ? null : MoveKey),
        _createTyped(create),
        _compareTyped(compare),
        _copyKeyTyped(copy_key) {}

  Data* find(const Key& key) const { return static_cast<Data*>(_Map::find(&key)); }
  Data* get(const Key& key) { return static_cast<Data*>(_Map::get(&key)); }
  // A new element takes the key's contents (a map with its own copy
  // function copies); a present key is left unchanged.
  Data* get(Key&& key) { return static_cast<Data*>(_Map::getMove(&key)); }
  Data* operator()(const Key& key) { return static_cast<Data*>(_Map::operator()(&key)); }
  void  removeKey(const Key& key) { _Map::removeKey(&key); }
  const Key& lockedKey(Int i) const { return *static_cast<const Key*>(_Map::lockedKey(i)); }
  Data&      lockedData(Int i) const { return *static_cast<Data*>(_Map::lockedData(i)); }

 private:
  Create       _createTyped;
  TypedCompare _compareTyped;
  TypedCopyKey _copyKeyTyped;

  static constexpr UInt AlignUp(UInt x, UInt a) { return (x + a - 1) / a * a; }
  // Key and data at their natural alignment, so that keys holding pointers
  // stay aligned on 64-bit systems.
  static constexpr UInt KEY_OFFSET = AlignUp(sizeof(UInt), alignof(Key));
  static constexpr UInt DATA_OFFSET = AlignUp(KEY_OFFSET + sizeof(Key), alignof(Data));
  static constexpr UInt ELM_ALIGN =
      alignof(Key) > alignof(Data) ? (alignof(Key) > 4 ? alignof(Key) : 4) : (alignof(Data) > 4 ? alignof(Data) : 4);
  static constexpr UInt ELM_SIZE = AlignUp(DATA_OFFSET + sizeof(Data), ELM_ALIGN);

  static const Map& Self(const _Map& map) { return static_cast<const Map&>(map); }
  static Bool ThunkCreate(const _Map& map, Ptr data, CPtr key, Ptr user) {
    return Self(map)._createTyped(*static_cast<Data*>(data), *static_cast<const Key*>(key), user);
  }
  static Int ThunkCompare(const _Map& map, CPtr a, CPtr b) {
    return Self(map)._compareTyped(*static_cast<const Key*>(a), *static_cast<const Key*>(b));
  }
  static void ThunkCopyKey(const _Map& map, Ptr dest, CPtr src) {
    Self(map)._copyKeyTyped(*static_cast<Key*>(dest), *static_cast<const Key*>(src));
  }
  static void CopyKey(const _Map&, Ptr dest, CPtr src) { *static_cast<Key*>(dest) = *static_cast<const Key*>(src); }
  static void MoveKey(const _Map&, Ptr dest, Ptr src) { *static_cast<Key*>(dest) = std::move(*static_cast<Key*>(src)); }
  static void New(Ptr elm) {
    new (static_cast<Byte*>(elm) + KEY_OFFSET) Key();
    new (static_cast<Byte*>(elm) + DATA_OFFSET) Data();
  }
  static void Del(Ptr elm) {
    reinterpret_cast<Data*>(static_cast<Byte*>(elm) + DATA_OFFSET)->~Data();
    reinterpret_cast<Key*>(static_cast<Byte*>(elm) + KEY_OFFSET)->~Key();
  }
};
} // namespace MV
