// Game::ObjContainer: the container of one game object class, as the world
// manager sees it through its object-type registry and as holders of items
// see their item containers: it makes, removes, counts and lists elements
// of its class, tells the class and the element size, and moves one
// element's body into another element of its class. Game::ObjMemx<T> is
// the container over a Memx<T> (elements keep their addresses) that the
// game's classes and the tests instantiate.
//
// The typed move replaces copying raw object memory: both elements are of
// the container's class, so the move goes through the class itself - its
// swapBody(T&) when it has one, else its move construction and assignment.
// A class with neither (it holds an engine record that cannot move) refuses
// the move, and the item operations then change nothing.
#pragma once
#include <concepts>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "base/memx.h"
#include "game/game_obj.h"

namespace MV::Game {
struct Obj;

struct ObjContainer {
  virtual ~ObjContainer() = default;

  virtual Obj&  objNew() = 0;               // a fresh element at the end
  virtual void  objRemove(const Obj* obj) = 0; // by address; a foreign one does nothing
  virtual void  objRemoveValid(Int i) = 0;   // by index; out of range does nothing
  virtual void  objClear() = 0;
  virtual Int   objElms() const = 0;
  virtual Obj&  objElm(Int i) const = 0;
  virtual Int   objIndex(const Obj* obj) const = 0; // -1 when not an element
  virtual UInt  objElmSize() const = 0;
  virtual const std::type_info& objClass() const = 0;
  // Exchanges the bodies of two elements of this container's class (dst may
  // belong to another container of the same class); false, nothing changed,
  // when the class cannot move its bodies or either is of another class.
  virtual Bool objSwapBodies(Obj& a, Obj& b) const = 0;
  // The stable array itself, for readers that walk it as a list of base
  // objects by its element size: only when an element's address is that of
  // its Obj part (the class derives from Obj first), else null.
  virtual _Memx* objBaseList() = 0;

  Bool contains(const Obj* obj) const { return objIndex(obj) >= 0; }
};

// Exchanges the base fields of two objects after their bodies were
// swapped: the live-object index and the areas' lists follow the addresses.
void ObjBodiesSwapped(Obj& a, Obj& b);

template <typename T> struct ObjMemx : Memx<T>, ObjContainer {
  static_assert(std::is_base_of_v<Obj, T>, "ObjMemx holds game objects");
  explicit ObjMemx(UInt block_elms = 32) : Memx<T>(block_elms) {}

  Obj& objNew() override { return Memx<T>::New(); }
  void objRemove(const Obj* obj) override {
    const Int i = objIndex(obj);
    if (i >= 0) Memx<T>::removeValid(i);
  }
  void objRemoveValid(Int i) override { Memx<T>::removeValid(i); }
  void objClear() override { Memx<T>::clear(); }
  Int  objElms() const override { return Memx<T>::elms(); }
  Obj& objElm(Int i) const override { return Memx<T>::operator[](i); }
  Int  objIndex(const Obj* obj) const override {
    const T* t = dynamic_cast<const T*>(obj);
    return t ? Memx<T>::validIndex(t) : -1;
  }
  UInt objElmSize() const override { return Memx<T>::elmSize(); }
  const std::type_info& objClass() const override { return typeid(T); }
  _Memx* objBaseList() override { return ObjStartsElm() ? static_cast<Memx<T>*>(this) : null; }
  Bool objSwapBodies(Obj& a, Obj& b) const override {
    if (typeid(a) != typeid(T) || typeid(b) != typeid(T)) return false;
    T& x = static_cast<T&>(a);
    T& y = static_cast<T&>(b);
    if constexpr (requires { x.swapBody(y); }) {
      x.swapBody(y);
    } else if constexpr (std::is_move_constructible_v<T> && std::is_move_assignable_v<T>) {
      T t(std::move(x));
      x = std::move(y);
      y = std::move(t);
    } else {
      return false;
    }
    ObjBodiesSwapped(x, y);
    return true;
  }

 private:
  // Whether T's Obj part starts a T. The offset of a base is the class's,
  // so storage of T's size and alignment shows it: the conversion to the
  // base only adds the offset and reads nothing.
  static Bool ObjStartsElm() {
    alignas(T) static unsigned char probe[sizeof(T)];
    T* t = reinterpret_cast<T*>(probe);
    return static_cast<const void*>(static_cast<Obj*>(t)) == static_cast<const void*>(t);
  }
};
} // namespace MV::Game
