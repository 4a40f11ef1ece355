#include "base/map.h"

#include "base/exit.h"

namespace MV {
_Map::_Map(Int block_elms, CreateFunc create, KeyCompareFunc compare, Ptr user, CopyKeyFunc copy_key, UInt elm_size,
           UInt elm_align, UInt key_offset, UInt data_offset, ElmFunc new_elm, ElmFunc del_elm, MoveKeyFunc move_key)
    : _keyOffset(key_offset),
      _dataOffset(data_offset),
      _memx(elm_size, UInt(block_elms > 0 ? block_elms : 1), new_elm, del_elm, elm_align),
      _user(user),
      _create(create),
      _compare(compare),
      _copyKey(copy_key),
      _moveKey(move_key),
      _newElm(new_elm),
      _delElm(del_elm) {}

_Map::~_Map() { del(); }

UInt _Map::mode(UInt mode) {
  CritSectLock lock(_lock);
  UInt old = _mode;
  _mode = mode;
  return old;
}

Ptr _Map::search(CPtr key, Int& index) const {
  Int lo = 0, hi = _elms - 1;
  while (lo <= hi) {
    Int mid = Int((UInt(lo) + UInt(hi)) / 2);
    Ptr elm = _order[mid];
    Int c = _compare(*this, key, elmKey(elm));
    if (c == 0) {
      index = mid;
      return elm;
    }
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  index = lo;
  return null;
}

void _Map::insert(Ptr elm, Ptr key, Bool move, Int index, UInt flags) {
  elmFlags(elm) = flags;
  if (move) _moveKey(*this, const_cast<Ptr>(elmKey(elm)), key);
  else _copyKey(*this, const_cast<Ptr>(elmKey(elm)), key);
  _order.NewAt(index) = elm;
  _elms++;
}

Ptr _Map::find(CPtr key) const {
  if (!key) return null;
  CritSectLock lock(_lock);
  Int index;
  Ptr elm = search(key, index);
  return (elm && !(elmFlags(elm) & CREATING)) ? elmData(elm) : null;
}

Ptr _Map::getOrMake(Ptr key, Bool move) {
  if (!key) return null;
  CritSectLock lock(_lock);
  Int index;
  if (Ptr elm = search(key, index)) return (elmFlags(elm) & CREATING) ? null : elmData(elm);
  UInt mode = _mode;
  if (mode == MAP_FIND) return null;
  Ptr elm = _memx.New();
  if (mode == MAP_DUMMY) {
    insert(elm, key, move, index, DUMMY);
    return elmData(elm);
  }
  // In the sorted array while create runs, marked as being created, so that
  // a create asking for the same key gets null instead of recursing.
  insert(elm, key, move, index, CREATING);
  if (!_create || _create(*this, elmData(elm), elmKey(elm), _user)) {
    elmFlags(elm) &= ~CREATING;
    return elmData(elm);
  }
  // create may have added or removed other keys: find this one's place again.
  Int at;
  search(elmKey(elm), at);
  if (mode == MAP_CREATE_DUMMY) {
    // The key stays mapped, to default data, so create is not tried again.
    // A moved key is taken back for the remaking (the caller's is empty).
    if (move) _moveKey(*this, key, const_cast<Ptr>(elmKey(elm)));
    if (_delElm) _delElm(elm);
    if (_newElm) _newElm(elm);
    if (move) _moveKey(*this, const_cast<Ptr>(elmKey(elm)), key);
    else _copyKey(*this, const_cast<Ptr>(elmKey(elm)), key);
    elmFlags(elm) = DUMMY;
    return elmData(elm);
  }
  if (move) _moveKey(*this, key, const_cast<Ptr>(elmKey(elm))); // nothing made: the caller keeps its key
  _order.remove(at, true);
  _elms--;
  _memx.removeData(elm);
  return null;
}

Ptr _Map::operator()(CPtr key) {
  Ptr data = get(key);
  if (!data && key && _mode == MAP_CREATE) Exit("Can't create object in 'Map' from key");
  return data;
}

void _Map::removeKey(CPtr key) {
  if (!key) return;
  CritSectLock lock(_lock);
  Int index;
  Ptr elm = search(key, index);
  if (!elm || (elmFlags(elm) & CREATING)) return; // its create is still writing to it
  _order.remove(index, true);
  _elms--;
  _memx.removeData(elm);
}

void _Map::remove(Int i) {
  CritSectLock lock(_lock);
  if (UInt(i) >= UInt(_elms) || UInt(i) >= UInt(_memx.elms())) return;
  Ptr elm = _memx[i];
  if (elmFlags(elm) & CREATING) return;
  Int index;
  if (search(elmKey(elm), index) == elm) {
    _order.remove(index, true);
    _elms--;
  }
  _memx.removeValid(i);
}

void _Map::del() {
  CritSectLock lock(_lock);
  _memx.del();
  _order.del();
  _elms = 0;
}
} // namespace MV
