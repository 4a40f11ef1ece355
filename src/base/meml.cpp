/*
 * Keeps a doubly linked list of separately allocated nodes, each holding its links and the
 * element's bytes. Insertions meet in link and single removals in remove, which keep both ends,
 * the neighbours' links and the count in step. Index access has to walk the chain.
 */
#include "base/meml.h"

#include <cstring>

#include "base/memory.h"

namespace MV {
MemlNode* _Meml::link(MemlNode* prev, MemlNode* next) {
  MemlNode* n = static_cast<MemlNode*>(Alloc(sizeof(MemlNode) + UIntPtr(_elm_size)));
  n->_prev = prev;
  n->_next = next;
  if (prev) prev->_next = n;
  else      _first = n;
  if (next) next->_prev = n;
  else      _last = n;
  _elms++;
  // The constructor runs with the node already linked and counted.
  if (_new) _new(n->data());
  return n;
}

MemlNode* _Meml::add() { return link(_last, null); }
MemlNode* _Meml::addBefore(MemlNode* node) { return node ? link(node->_prev, node) : null; }
MemlNode* _Meml::addAfter(MemlNode* node) { return node ? link(node, node->_next) : null; }

void _Meml::remove(MemlNode* node) {
  if (!node) return;
  // The element is destroyed before its node is unlinked and freed.
  if (_del) _del(node->data());
  _elms--;
  if (_first == node) _first = node->_next;
  if (_last == node) _last = node->_prev;
  if (node->_prev) node->_prev->_next = node->_next;
  if (node->_next) node->_next->_prev = node->_prev;
  Free(node);
}

MemlNode* _Meml::nodeAt(Int i) const {
  if (i < 0 || i >= _elms) return null;
  MemlNode* n;
  if (i < _elms / 2)
    for (n = _first; i; i--) n = n->_next;
  else
    for (n = _last, i = _elms - 1 - i; i; i--) n = n->_prev;
  return n;
}

Ptr _Meml::operator[](Int i) const {
  MemlNode* n = nodeAt(i);
  return n ? n->data() : null;
}

Int _Meml::index(CPtr elm) const {
  if (elm) {
    Int i = 0;
    // Matches only an element's start address, not one inside it.
    for (MemlNode* n = _first; n; n = n->_next, i++)
      if (n->data() == elm) return i;
  }
  return -1;
}

void _Meml::setNum(Int n) {
  if (n < 0) n = 0;
  while (_elms > n) removeLast();
  while (_elms < n) add();
}

void _Meml::copyTo(Ptr dest) const {
  if (!dest) return;
  Byte* d = static_cast<Byte*>(dest);
  // The buffer needs room for elms * _elm_size bytes, as nothing here checks its length.
  for (MemlNode* n = _first; n; n = n->_next, d += _elm_size) std::memcpy(d, n->data(), _elm_size);
}

void _Meml::copyFrom(CPtr src) {
  if (!src) return;
  const Byte* s = static_cast<const Byte*>(src);
  for (MemlNode* n = _first; n; n = n->_next, s += _elm_size) std::memcpy(n->data(), s, _elm_size);
}

void _Meml::clear() {
  for (MemlNode* n = _first; n;) {
    // Read before Free, since the link lies in the block being released.
    MemlNode* next = n->_next;
    if (_del) _del(n->data());
    Free(n);
    n = next;
  }
  _first = _last = null;
  _elms          = 0;
}
} // namespace MV
