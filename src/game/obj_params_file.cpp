// The file forms of Game::ObjParams: the "OBJ\0" file and the body that area
// files and saved games embed. Version 5 is written; versions 0 to 5 are
// read, with the conversions of the older ones.
//
// Index:
//   names        resolving file names through the caches, base cycles
//   writing      saveData, save
//   reading      loadBody (per version), loadData, load
#include <vector>

#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/exit.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "game/obj_params.h"

namespace MV::Game {
namespace {
constexpr UInt OBJ_TAG = 0x004A424F; // "OBJ\0"
constexpr UInt OBJ_VERSION = 5;
static_assert(sizeof(Matrix) == 48, "the matrix is stored as its 12 floats");

// --- names ------------------------------------------------------------------------------------------
// What this thread is loading: the template files being read (by the
// names their cache gave), how deep in bodies it is, and whether a base
// chain was found to come back to one of those files.
struct Loading {
  std::vector<Str> files;
  Int              bodies = 0;
  Bool             cycle = false;
};
thread_local Loading ThisThread;

// The names the cache would give `name` with the additional folder.
Bool IsLoading(const Str& name, CChar* folder) {
  Str plain = DataName(name), joined;
  if (Is(folder)) joined = DataName(Str(_SkipStartPath(folder, DataPath())) + u'\\' + name);
  CChar* rel = _SkipStartPath(plain(), DataPath());
  for (const Str& f : ThisThread.files)
    if (!ComparePath(f(), plain()) || !ComparePath(f(), rel) || (joined.is() && !ComparePath(f(), joined())))
      return true;
  return false;
}

// A reference by file name: none for an empty name. Engine data requires
// it (the cache ends the program on a name it cannot load, in its exiting
// mode); user data fails instead.
template <typename T, Cache<T>& C> Bool Take(CachePtr<T, C>& p, const Str& name, CChar* folder, OBJ_NAMES names) {
  p.clear();
  if (!name.is()) return true;
  if (names == OBJ_NAMES_FAIL) return p.get(name(), folder) != null;
  p.require(name(), folder);
  return true;
}

// The base, as Take, except that a base whose file is being loaded on this
// thread (a chain that comes back to it) fails the load instead of ending
// the program, and so does every template of the chain on the way back.
Bool TakeBase(ObjParams::ObjParamsPtr& p, const Str& name, CChar* folder, OBJ_NAMES names) {
  p.clear();
  if (!name.is()) return true;
  if (p.get(name(), folder)) return true;
  if (ThisThread.cycle || IsLoading(name, folder)) {
    ThisThread.cycle = true;
    return false;
  }
  if (names == OBJ_NAMES_FAIL) return false;
  if (ObjParams::_Objs.mode() == CACHE_EXIT) Exit(CacheLoadFailText(name(), folder));
  return true;
}

// --- field readers: false when the data ends first ---
Bool GetStr(File& f, Str& s) { return GetWholeStr(f, s); }

// The old forms: an Int32 count n, then n + 1 characters with the terminator.
Bool GetOld8(File& f, Str& s) {
  Int n;
  if (!f.get(&n, 4) || n < 0 || I64(n) + 1 > f.left()) return false;
  f.skip(-4);
  Str8 s8;
  f._getStr8(s8);
  s = s8;
  return true;
}
Bool GetOld16(File& f, Str& s) {
  Int n;
  if (!f.get(&n, 4) || n < 0 || (I64(n) + 1) * 2 > f.left()) return false;
  f.skip(-4);
  f._getStr(s);
  return true;
}
// 256 bytes of 8-bit characters ending at the first zero, or at the width.
Bool GetField256(File& f, Str& s) {
  Char8 buf[257];
  if (!f.get(buf, 256)) return false;
  buf[256] = 0;
  s = buf;
  return true;
}

CChar* NameOr(CChar* name) { return name ? name : u""; }
} // namespace

// --- writing -----------------------------------------------------------------------------------------
Bool ObjParams::saveData(File& f, CChar* folder) const {
  f.cmpUIntV(OBJ_VERSION);
  f.putByte(overrideFlags);
  f.put(&matrix, sizeof(Matrix));
  f.putStr(NameOr(_Objs.name(_base(), folder)));
  if (overrideFlags & OVR_TYPE) f.putStr(_type.is() ? _type() : u"");
  if (overrideFlags & OVR_MESH) f.putStr(NameOr(_Meshes.name(_mesh(), folder)));
  if (overrideFlags & OVR_MATERIAL) f.putStr(NameOr(_Materials.name(_material(), folder)));
  if (overrideFlags & OVR_PHYS) f.putStr(NameOr(_PhysBodies.name(_phys(), folder)));
  if (overrideFlags & OVR_ACCESS) f.putByte(Byte(_access));
  if (overrideFlags & OVR_PATH) f.putByte(Byte(_path));
  if (overrideFlags & OVR_ALIGN) f.putByte(_align);
  SaveParams(f, params);
  f.putInt(subObjects.elms());
  for (Int i = 0; i < subObjects.elms(); i++) subObjects[i].saveData(f, folder);
  return f.writeOK();
}

Bool ObjParams::save(File& f, CChar* folder) const {
  f.putUInt(OBJ_TAG);
  return saveData(f, folder);
}

Bool ObjParams::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  Bool ok = save(f, GetPath(name)());
  return f.close() && ok;
}

// --- reading -----------------------------------------------------------------------------------------
// One body into the fresh template. `hard` is set for the refusals that
// every version makes (counts beyond the data, no kind, nesting too deep, a
// base chain coming back), which version 0 passes on from its parameters
// and sub-objects although it checks nothing else of them.
Bool ObjParams::loadBody(File& f, CChar* folder, OBJ_NAMES names, Int depth, Bool& hard) {
  if (depth > SUB_DEPTH_MAX) return hard = true, false;
  UInt version;
  if (!f.getUIntV(version) || version > OBJ_VERSION) return false;
  Byte skip, kind = 0;
  if (version <= 1 && !f.get(&skip, 1)) return false;
  if (version == 0 && !f.get(&kind, 1)) return false;
  if (!f.get(&overrideFlags, 1) || !f.get(&matrix, sizeof(Matrix))) return false;
  // Version 0 names whole file names; later ones are relative to the folder.
  CChar* from = version ? folder : null;
  auto   get = [&](Str& s) {
    switch (version) {
      case 0: return GetField256(f, s);
      case 1:
      case 2: return GetOld8(f, s);
      case 3: return GetOld16(f, s);
      default: return GetStr(f, s);
    }
  };
  Str base, mesh, material, phys, skeleton;
  if (!get(base)) return false;
  if (version == 0) {
    static CChar8* const kinds[] = {"OBJ_NONE", "OBJ_STATIC", "OBJ_CHR", "OBJ_ITEM", "OBJ_DOOR"};
    _type = kinds[kind <= 4 ? kind : 0];
  } else if ((overrideFlags & OVR_TYPE) && !get(_type)) {
    return false;
  }
  if ((overrideFlags & OVR_MESH) && !get(mesh)) return false;
  if ((overrideFlags & OVR_MATERIAL) && !get(material)) return false;
  Bool skeletonBit = (version == 3 || version == 4) && (overrideFlags & OVR_PATH);
  if (skeletonBit && !get(skeleton)) return false;
  if ((overrideFlags & OVR_PHYS) && !get(phys)) return false;
  Byte b;
  if (version >= 2 && (overrideFlags & OVR_ACCESS)) {
    if (!f.get(&b, 1)) return false;
    _access = OBJ_ACCESS(b);
  }
  if (version == 5 && (overrideFlags & OVR_PATH)) {
    if (!f.get(&b, 1)) return false;
    _path = OBJ_PATH(b);
  }
  if ((overrideFlags & OVR_ALIGN) && !f.get(&_align, 1)) return false;
  // Before version 2 the top bit meant a constant object.
  if (version <= 1 && (overrideFlags & OVR_PATH)) {
    _access = OBJ_ACCESS_CONST;
    overrideFlags &= Byte(~OVR_PATH);
  }

  // The references, each through its cache.
  if (!TakeBase(_base, base, from, names)) {
    if (ThisThread.cycle) hard = true;
    return false;
  }
  // A template reloaded in place may name a base that leads back to it.
  if (_base && _base->baseChainHas(this)) return hard = true, false;
  if (!Take(_mesh, mesh, from, names) || !Take(_material, material, from, names) || !Take(_phys, phys, from, names))
    return false;
  if (skeletonBit) {
    Skeleton* s = skeleton.is() ? (names == OBJ_NAMES_FAIL ? Skeletons.get(skeleton(), from)
                                                           : Skeletons.require(skeleton(), from))
                                : null;
    if (skeleton.is() && !s && names == OBJ_NAMES_FAIL) return false;
    if (CChar* cached = Skeletons.name(s)) skeleton = cached;
  }

  // Parameters and sub-objects, each list refused before anything is made
  // when its count cannot be right.
  Int n;
  if (version == 0) {
    if (!f.get(&n, 4) || n < 0 || n > f.left()) return hard = true, false;
    params.setNum(n);
    for (Int i = 0; i < n; i++)
      if (!params[i].loadOld(f) && UInt(params[i].type) >= PARAM_NUM) return hard = true, false;
  } else if (!LoadParams(f, params)) {
    return false;
  }
  if (skeletonBit) {
    Param& p = params.New();
    p.type = PARAM_STR;
    p.name = u"skeleton";
    p.text = skeleton;
    sortParams();
    overrideFlags &= Byte(~OVR_PATH);
  }
  if (!f.get(&n, 4) || n < 0 || n > f.left()) return hard = true, false;
  subObjects.setNum(n);
  for (Int i = 0; i < n; i++) {
    Bool failed = !subObjects[i].loadBody(f, folder, names, depth + 1, hard);
    if (failed) subObjects[i].del();
    if (hard || (failed && version)) return false;
  }
  updateBase();
  return true;
}

Bool ObjParams::loadData(File& f, CChar* folder, OBJ_NAMES names) {
  del();
  if (!ThisThread.bodies) ThisThread.cycle = false;
  ThisThread.bodies++;
  Bool hard = false, ok = loadBody(f, folder, names, 0, hard);
  ThisThread.bodies--;
  if (!ok) del();
  return ok;
}

Bool ObjParams::load(File& f, CChar* folder) {
  UInt tag;
  if (!f.get(&tag, 4) || tag != OBJ_TAG) {
    del();
    return false;
  }
  return loadData(f, folder);
}

Bool ObjParams::load(const Str& name) {
  if (ResourceLoader<ObjParams>) return ResourceLoader<ObjParams>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) {
    del();
    return false;
  }
  ThisThread.files.push_back(name);
  Bool ok = load(f, GetPath(name)());
  ThisThread.files.pop_back();
  return ok;
}
} // namespace MV::Game
