// Resource caches: every resource loaded from a file by name is loaded once
// and shared. Elements keep their addresses; names are found by binary search
// over an array of element pointers sorted by name; counted elements are
// destroyed when their last counted pointer lets go, uncounted use makes an
// element permanent. Every operation is thread-safe, and one made while the
// calling thread holds the display lock gives that lock up for its duration
// (a loader may need the display while another thread waits for the cache).
#pragma once
#include <atomic>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "base/crit_sect.h"
#include "base/memc.h"
#include "base/memx.h"
#include "base/str.h"

namespace MV {
// What get does with a name that is not cached.
enum CACHE_MODE : UInt {
  CACHE_EXIT       = 0, // load; on failure null, and require ends the program
  CACHE_NULL       = 1, // load; on failure null, also from require
  CACHE_DUMMY      = 2, // load; on failure keep a dummy element with default data
  CACHE_ALL_NULL   = 3, // do not load: null
  CACHE_ALL_DUMMY  = 4, // do not load: a dummy
  CACHE_DUMMY_NULL = 5, // do not load: a dummy when the file exists, else null
};

struct _Cache {
 private:
  struct Block;

 public:
  // Element header; the resource data follows at the cache's data offset.
  struct Elm {
    const Str& file() const { return _file; } // relative to the data path

   private:
    Str    _file;         // set by the cache only: the sorted array keeps its text
    Block* _block = null; // the sorted block holding it; null while not sorted
    U64    _hash = 0;     // its name's hash in a hashed cache, kept after it is taken out; else 0

   public:
    UInt flags = 0; // DUMMY, LOADING
    Int  refs = 0;  // counted references; -1: permanent

    // The hash its name is (or was last) held under in a case-sensitive
    // cache of plain names, 0 elsewhere: a loader that files the element in
    // an index of its own reuses it instead of hashing the name again, also
    // when the data is destroyed after the cache has taken the element out.
    U64 nameHash() const { return _hash; }

    friend struct _Cache;
  };
  static constexpr UInt DUMMY = 1;   // default data that was not loaded
  static constexpr UInt LOADING = 2; // its loader is running

  // The typed functions are kept by the typed form, whose invoker calls each
  // through its own type; this part only knows which of them are set.
  enum CALL { CALL_LOAD, CALL_LOAD_USER, CALL_CAN_DELETE };
  typedef Bool (*Invoker)(const _Cache& cache, CALL call, Ptr data, const Str* file, Ptr user);

  // Elements are `elm_size` bytes: an Elm at 0 and the data at data_offset;
  // new_elm/del_elm construct and destroy both, new_data/del_data the data
  // alone.
  _Cache(Int block_elms, Bool load, Invoker invoke, UInt elm_size, UInt elm_align, UInt data_offset,
         ElmFunc new_elm, ElmFunc del_elm, ElmFunc new_data, ElmFunc del_data);
  ~_Cache();
  _Cache(const _Cache&) = delete;
  _Cache& operator=(const _Cache&) = delete;

  UInt mode() const { return _mode; }
  UInt mode(UInt mode); // returns the previous mode
  Bool caseSensitive() const { return _caseSensitive; }
  void caseSensitive(Bool on);
  // Names that are keys, not file names: the data path is neither taken off
  // them nor tried off them.
  Bool plainNames() const { return _plainNames; }
  void plainNames(Bool on);

  // Data of a cached, fully loaded element, or null; never loads. Counted:
  // one reference more (a permanent element stays permanent); uncounted: the
  // element becomes permanent. The name is tried as path + "\" + file, as
  // file, and as file without a leading data path.
  Ptr find(CChar* file, CChar* path, Bool counted);
  // As find; a name that is not cached is handled by the mode.
  Ptr get(CChar* file, CChar* path, Bool counted);
  // get; in mode 0 a non-empty name that gives null ends the program.
  Ptr require(CChar* file, CChar* path, Bool counted);
  // require of a name without a path whose hash the caller already has (as
  // NameHash gives it; length: the name's units): a name looked up in the
  // caller's own index and then made here is hashed once. A hash given for
  // another length than the name's is not used; a cache that does not hash
  // its names ignores it.
  Ptr requireHashed(CChar* name, Int length, U64 hash, Bool counted);
  // The hash a case-sensitive cache of plain names keeps a name under: '/'
  // as '\', one trailing separator left out; never 0.
  static U64 NameHash(CChar* name, Int length);

  // The stored name of the element holding `data` (after the leading `path`,
  // itself taken relative to the data path, when one is given); null for
  // null, for any address that is not an element's data, and while loading.
  // Valid while the element exists.
  CChar* name(CPtr data, CChar* path = null) const;
  // Any address is accepted: one that is not an element's data changes nothing.
  void incRef(CPtr data);
  void decRef(CPtr data);

  Int elms() const { return _elms; }

  // Holding the cache for a walk over its elements with lockedElm(i), i in
  // 0..elms()-1, in the order of the element array.
  void lock();
  void unlock();
  Elm& lockedElm(Int i) const { return *static_cast<Elm*>(_memx[i]); }
  Ptr  lockedData(Int i) const { return static_cast<Byte*>(_memx[i]) + _dataOffset; }

  // Under lock(), for a loader whose callers name elements in pieces (a
  // space's key and a name): in a case-sensitive cache of plain names, the
  // data of the element held under `hash` (NameHash) whose compared length
  // is `length` and whose stored name `equal(name)` accepts, else null (any
  // other cache: null). The caller's comparison follows the cache's rules
  // ('/' as '\'). Found as find finds it, without a reference counted.
  template <typename Equal> Ptr lockedFindHashed(U64 hash, Int length, const Equal& equal) const {
    if (!hashed() || !_names.live) return null;
    size_t mask = _names.slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
      const NameSet::Slot& s = _names.slots[i];
      if (!s.hash) return null;
      if (s.hash == hash && s.elm && s.length == length && equal(s.name)) return dataOf(s.elm);
    }
  }
  // Under lock(): decRef of an element's own header, for a caller that
  // reached it from its data (lockedData's counterpart), without searching
  // the element among the addresses.
  void lockedDecRef(Elm& e);

  void del(); // destroys every element

 protected:
  void setLoadUser(Bool load_user, Ptr user);
  void setCanDelete(Bool can_delete);

 private:
  struct Guard;

  UInt             _mode = CACHE_EXIT;
  Bool             _caseSensitive = false;
  Bool             _plainNames = false;
  Int              _displayLockDepth = 0; // how often lock() gave the display lock up
  std::atomic<Int> _elms{0}; // read without the lock by elms()
  UInt             _dataOffset;
  // The first characters of each name lie in the sorted array itself, so
  // that most steps of a search decide without reading the name.
  static constexpr Int SORTED_PREFIX = 16;
  struct Sorted {
    CChar* name; // the element's stored name, read without going through the element
    Ptr    elm;
    Char   prefix[SORTED_PREFIX]; // the name's first characters, zeros past its end
  };
  // Elements sorted by name, in blocks of at most 2*SORTED_BLOCK entries
  // (none empty): an insertion or removal moves one block's entries, not
  // the whole array's, so caches that gain and lose many names keep up.
  // 64: an insertion moves about 3 KiB of entries, where 256 moved four
  // times that (the symbol cache inserts and removes every symbol a build
  // declares); the search over the blocks' last names takes two steps more.
  // Blocks keep their addresses, and each sorted element's header names its
  // block, so that taking an element out scans one block instead of
  // searching the name again.
  static constexpr size_t SORTED_BLOCK = 64;
  struct Block {
    std::vector<Sorted> entries;
  };
  struct Place {
    size_t block = 0, at = 0;
    U64    hash = 0;    // hashed caches: the name's hash, worked out once (0: not yet)
    Int    length = -1; // and its compared length
  };
  std::vector<std::unique_ptr<Block>> _order;
  // A case-sensitive cache of plain names keeps its names hashed instead of
  // sorted: nothing walks it in name order, and a cache that gains and
  // loses thousands of names a second (the script symbols) pays a probe
  // instead of a binary search and a block insertion for each. Names are
  // equal as the sorted order has them: '/' and '\' are one, and one
  // trailing separator is left out. An element held here names HashedBlock
  // as its block.
  struct NameSet {
    struct Slot {
      U64    hash = 0; // 0: never used
      CChar* name = null;
      Int    length = 0; // compared length
      Ptr    elm = null; // null: removed
    };
    std::vector<Slot> slots;
    size_t            used = 0, live = 0; // used counts removed slots too

    // Both fill in the place's hash and length when it has none yet.
    Ptr  find(CChar* name, Place& place) const;
    void insert(Ptr elm, CChar* name, Place& place);
    void erase(Ptr elm, U64 hash);
    void clear();

   private:
    void rehash(size_t size);
  };
  NameSet      _names;
  static Block HashedBlock;
  Bool         hashed() const { return _caseSensitive && _plainNames; }
  void         reindex(Bool was_hashed); // after a change of case or name mode
  _Memx            _memx;
  CritSect         _lock;
  Ptr              _user = null;
  Bool             _load, _loadUser = false, _canDelete = false; // which typed functions are set
  Invoker          _invoke;
  ElmFunc          _newData, _delData;
  // Element addresses, hashed in place (open addressing, no block per
  // entry): tells our elements from any other address.
  struct AddressSet {
    std::vector<UIntPtr> slots; // 0 never used, 1 removed, else an address
    size_t               used = 0, live = 0; // used counts removed slots too

    Bool contains(UIntPtr a) const;
    void insert(UIntPtr a);
    void erase(UIntPtr a);
    void clear();

   private:
    size_t first(UIntPtr a) const; // the probe's first slot
    void   rehash(size_t size);
  };
  AddressSet _addrs;

  static Elm& E(Ptr elm) { return *static_cast<Elm*>(elm); }
  Ptr  dataOf(Ptr elm) const { return static_cast<Byte*>(elm) + _dataOffset; }
  Ptr  elmOf(CPtr data) const; // the live element holding data, or null
  Ptr  search(CChar* name, Place& place) const;
  Ptr  lookUp(CChar* file, CChar* path) const;
  Ptr  get(CChar* file, CChar* path, Bool counted, Place place); // place: a hash known beforehand
  Bool loadInto(Ptr elm);
  void insert(Ptr elm);
  void insertAt(Ptr elm, const Place& place); // place: where search found the name missing
  void takeOut(Ptr elm);
  Ptr  newElm(Bool counted);
  void removeElm(Ptr elm);
  Ptr  merge(Ptr elm, Ptr existing, Bool counted);
  Ptr  use(Ptr elm, Bool counted);
};

template <typename T> struct Cache : _Cache {
  typedef Bool (*Load)(T& data, const Str& file);
  typedef Bool (*LoadUser)(T& data, const Str& file, Ptr user);
  typedef Bool (*CanDelete)(T& data); // false keeps an element whose count fell to 0

  // Without a function the element type's own load(file) is used.
  explicit Cache(Int block_elms = 64, Load load = null)
      : _Cache(block_elms, (load ? load : DefaultLoad()) != null, Invoke, ELM_SIZE, ELM_ALIGN,
               DATA_OFFSET, NewElm, DelElm, NewData, DelData),
        _loadTyped(load ? load : DefaultLoad()) {}

  // The loader receives `user` from now on, in place of the plain loader.
  void setLoadUser(LoadUser load_user, Ptr user) {
    _loadUserTyped = load_user;
    _Cache::setLoadUser(load_user != null, user);
  }
  void setCanDelete(CanDelete can_delete) {
    _canDeleteTyped = can_delete;
    _Cache::setCanDelete(can_delete != null);
  }

  // Uncounted: an element used through these becomes permanent.
  T* find(CChar* file, CChar* path = null) { return static_cast<T*>(_Cache::find(file, path, false)); }
  T* get(CChar* file, CChar* path = null) { return static_cast<T*>(_Cache::get(file, path, false)); }
  T* require(CChar* file, CChar* path = null) { return static_cast<T*>(_Cache::require(file, path, false)); }
  CChar* name(const T* data, CChar* path = null) const { return _Cache::name(data, path); }
  T& lockedData(Int i) const { return *static_cast<T*>(_Cache::lockedData(i)); }

 private:
  Load      _loadTyped;
  LoadUser  _loadUserTyped = null;
  CanDelete _canDeleteTyped = null;

  static constexpr UInt AlignUp(UInt x, UInt a) { return (x + a - 1) / a * a; }
  static constexpr UInt DATA_OFFSET = AlignUp(sizeof(Elm), alignof(T));
  static constexpr UInt ELM_ALIGN = alignof(T) > alignof(Elm) ? alignof(T) : alignof(Elm);
  static constexpr UInt ELM_SIZE = AlignUp(DATA_OFFSET + sizeof(T), ELM_ALIGN);

  static T&   Data(Ptr elm) { return *reinterpret_cast<T*>(static_cast<Byte*>(elm) + DATA_OFFSET); }
  static Bool LoadMember(T& data, const Str& file) { return data.load(file); }
  static Load DefaultLoad() {
    if constexpr (requires(T& data, const Str& file) { data.load(file); }) return LoadMember;
    else return null;
  }
  static void NewElm(Ptr elm) {
    new (elm) Elm();
    new (static_cast<Byte*>(elm) + DATA_OFFSET) T();
  }
  static void DelElm(Ptr elm) {
    Data(elm).~T();
    static_cast<Elm*>(elm)->~Elm();
  }
  static void NewData(Ptr data) { new (data) T(); }
  static void DelData(Ptr data) { static_cast<T*>(data)->~T(); }
  static Bool Invoke(const _Cache& cache, CALL call, Ptr data, const Str* file, Ptr user) {
    const Cache& c = static_cast<const Cache&>(cache);
    T&           d = *static_cast<T*>(data);
    switch (call) {
      case CALL_LOAD: return c._loadTyped(d, *file);
      case CALL_LOAD_USER: return c._loadUserTyped(d, *file, user);
      case CALL_CAN_DELETE: return c._canDeleteTyped(d);
    }
    return false;
  }
};

// A counted reference to the data of an element of the cache C: the element
// lives while any counted pointer holds it (unless it is permanent).
template <typename T, Cache<T>& C> struct CachePtr {
  CachePtr() {}
  // Data of the cache is counted; data outside it is held as it is, its
  // owner keeping it alive (an editor's own object used where a cached one
  // may stand).
  explicit CachePtr(T* data) : _data(data) { C.incRef(_data); }
  CachePtr(const CachePtr& p) : _data(p._data) { C.incRef(_data); }
  CachePtr(CachePtr&& p) noexcept : _data(p._data) { p._data = null; }
  ~CachePtr() { clear(); }
  CachePtr& operator=(const CachePtr& p) {
    if (p._data != _data) {
      C.decRef(_data);
      _data = p._data;
      C.incRef(_data);
    }
    return *this;
  }
  CachePtr& operator=(CachePtr&& p) noexcept {
    if (this != &p) {
      C.decRef(_data);
      _data = p._data;
      p._data = null;
    }
    return *this;
  }
  CachePtr& clear() {
    C.decRef(_data);
    _data = null;
    return *this;
  }

  // Counted find, get and require: the pointer lets go of what it held and
  // takes the result.
  CachePtr& find(CChar* file, CChar* path = null) { return take(C._Cache::find(file, path, true)); }
  CachePtr& get(CChar* file, CChar* path = null) { return take(C._Cache::get(file, path, true)); }
  CachePtr& require(CChar* file, CChar* path = null) { return take(C._Cache::require(file, path, true)); }

  T* operator()() const { return _data; }
  operator T*() const { return _data; }
  T* operator->() const { return _data; }
  T& operator*() const { return *_data; }

 private:
  T* _data = null;

  CachePtr& take(Ptr data) {
    C.decRef(_data);
    _data = static_cast<T*>(data);
    return *this;
  }
};

// A counted reference like CachePtr whose cache comes with the pointer it is
// given rather than with its type: for holders in a library below the one
// that owns the cache, which cannot name the cache object itself. It counts
// exactly as the CachePtr it was made from.
template <typename T> struct CacheRef {
  CacheRef() {}
  CacheRef(const CacheRef& p) : _cache(p._cache), _data(p._data) { ref(); }
  CacheRef(CacheRef&& p) noexcept : _cache(p._cache), _data(p._data) { p._data = null; }
  template <Cache<T>& C> CacheRef(const CachePtr<T, C>& p) : _cache(&C), _data(p()) { ref(); }
  ~CacheRef() { clear(); }
  CacheRef& operator=(const CacheRef& p) {
    if (p._data != _data) {
      clear();
      _cache = p._cache, _data = p._data;
      ref();
    }
    return *this;
  }
  CacheRef& operator=(CacheRef&& p) noexcept {
    if (this != &p) {
      clear();
      _cache = p._cache, _data = p._data;
      p._data = null;
    }
    return *this;
  }
  CacheRef& clear() {
    if (_data) _cache->decRef(_data);
    _data = null;
    return *this;
  }

  T* operator()() const { return _data; }
  operator T*() const { return _data; }
  T* operator->() const { return _data; }
  T& operator*() const { return *_data; }

 private:
  _Cache* _cache = null;
  T*      _data = null;
  void    ref() {
    if (_data) _cache->incRef(_data);
  }
};

// The global accessor of a counted cache: find, get and require give
// counted pointers; operator() is a counted require.
template <typename T, Cache<T>& C> struct CountedCache {
  typedef CachePtr<T, C> Pointer;

  Pointer find(CChar* file, CChar* path = null) const { Pointer p; p.find(file, path); return p; }
  Pointer get(CChar* file, CChar* path = null) const { Pointer p; p.get(file, path); return p; }
  Pointer require(CChar* file, CChar* path = null) const { Pointer p; p.require(file, path); return p; }
  Pointer operator()(CChar* file, CChar* path = null) const { return require(file, path); }
};

// What require ends the program with for a name it cannot load (with the
// additional path when one is given), in the current language; readers that
// fail instead of ending the program log it.
Str CacheLoadFailText(CChar* file, CChar* path = null);

// Reloads the cached resource of this file in place, after the file changed,
// choosing the cache by the extension; an uncached name, an empty one and
// other extensions do nothing.
void ReloadResource(const Str& file);

// Reloading by extension: the area that owns a cached type registers its
// extension (case-insensitive, without the dot) beside the cache's
// definition, at static initialisation; a second registration of an
// extension replaces the first. Returns true, for use as an initialiser.
typedef void (*ReloadFunc)(const Str& file);
Bool SetReloadHandler(CChar8* ext, ReloadFunc func);

// Ready-made reload functions: the cached element of the file, if any, loads
// it again. The counted form lends itself a reference while it works.
template <typename T, Cache<T>& C> void ReloadCached(const Str& file) {
  if (T* data = C.find(file)) data->load(file);
}
template <typename T, Cache<T>& C> void ReloadCounted(const Str& file) {
  CachePtr<T, C> p;
  if (p.find(file)) p->load(file);
}
} // namespace MV
