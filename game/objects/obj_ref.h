// ObjRef: a reference to a world object that notices when the object is
// gone: the pointer and the object's unique id, valid only while the
// world's live-object index still maps that id to that pointer, so nothing
// is ever read through a freed pointer. A saved reference keeps only the
// id; loaded, it stays invalid until it is set again.
#pragma once
#include "base/uid.h"
#include "file/file.h"
#include "game/game_obj.h"

template <typename T = MV::Game::Obj> struct ObjRef {
  // The object or null (null clears both).
  void set(T* obj) {
    ptr = obj;
    if (obj) id = obj->id();
    else id.zero();
  }
  void clear() { set(nullptr); }
  MV::Bool valid() const { return ptr && MV::Game::ObjLive(ptr, id); }
  // The object while valid, else null.
  T* get() const { return valid() ? ptr : nullptr; }

  // The 16 bytes of the id; load clears the pointer.
  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f);

  T*      ptr = nullptr;
  MV::UID id{};
};

template <typename T> void ObjRef<T>::save(MV::File& f) const { f.put(&id, sizeof(id)); }

template <typename T> MV::Bool ObjRef<T>::load(MV::File& f) {
  MV::UID read;
  if (!f.get(&read, sizeof(read))) return false;
  id = read;
  ptr = nullptr;
  return true;
}
