// The frame of every engine binding: a wrapper derived from the C++ type of
// the engine function it calls, which reads the instruction's operands,
// calls the function and stores the result. The binding lists (lists/*.binds)
// name the functions; tools/mvbind writes one wrapper per text from these
// templates.
//
// Index:
//   Pick                     selects one overload by its exact parameter list
//   Wrapper                  functions, methods, static methods, operators
//   Constructor, Destructor  construction in place and destruction in place
//   PartialDefault           default constructions that write part of the object
//   Untouched                parameterless constructors and destructors that
//                            write nothing: only the advance
//   WrapperOperand           an operand's address: inline, or one call under the
//                            sanitizers
//   Shape, SameShape         when two texts may share one wrapper
//
// Operands, in this order: the result (for a constructor the object being
// built), the object of a method, one per parameter. The Int of a postfix
// "operator++(Int)" or "operator--(Int)" has none; the wrapper passes 0.
//
// Widths come from the C++ types (sizeof), not from a fixed table: pointers
// and UIntPtr are 8 bytes, a Bool one, an I64 one 8-byte store. Enumerations
// are 4 bytes whatever their underlying type, as the language model lays
// them out for scripts.
//
// A wrapper checks nothing beyond the null result address of an object
// returned by value or constructed: operand kinds and counts are the
// compiler's to get right (the count each wrapper expects is in the bind
// table, bind_table.h, and the compiler asserts it when it emits).
#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "script/code_environment.h"

// The wrappers run whatever a script computed: a null or stray object or
// reference is the script's fault, which the run's guard catches, so the
// sanitizers' null checks stay out of them (as out of ScriptRead).
#define MV_BINDING(name) MV_SCRIPT_ACCESS MV::Byte* name(MV::CodeInstruction& ins, MV::CodeEnvironment& env)

namespace MV::Bind {
// --- flags ------------------------------------------------------------------------
enum BIND_FLAG : UInt {
  BIND_POSTFIX = 1,   // the last parameter is the Int of a postfix ++ or --
  BIND_DEPARTURE = 2, // a hand-written function serves the text; a method's object is its first parameter
};

// Script frames and the heap are 8-aligned.
constexpr size_t SCRIPT_ALIGN = 8;
constexpr Int    SCRIPT_ENUM_SIZE = 4;

// --- how a value passes --------------------------------------------------------------
enum VALUE_KIND : Int {
  VALUE_VOID,
  VALUE_PRIMITIVE, // arithmetic: at its own width
  VALUE_ENUM,      // 4 bytes
  VALUE_POINTER,   // 8 bytes
  VALUE_REFERENCE, // the operand's address; a reference result goes into the pointer slot
  VALUE_CLASS,     // by value: copied in, built in place out
  VALUE_ARRAY,     // the operand's address, which is the first element's
};

template <typename T> constexpr Int KindOf() {
  if constexpr (std::is_void_v<T>) return VALUE_VOID;
  else if constexpr (std::is_reference_v<T>) return VALUE_REFERENCE;
  else if constexpr (std::is_pointer_v<T>) return VALUE_POINTER;
  else if constexpr (std::is_enum_v<T>) return VALUE_ENUM;
  else if constexpr (std::is_arithmetic_v<T>) return VALUE_PRIMITIVE;
  else return VALUE_CLASS;
}

// --- the C++ function ----------------------------------------------------------------
template <typename... T> struct Types {};

template <typename F> struct Fn;
template <typename R, typename... A> struct Fn<R (*)(A...)> {
  using Result = R;
  using Object = void;
  using Params = Types<A...>;
};
template <typename R, typename... A> struct Fn<R (*)(A...) noexcept> : Fn<R (*)(A...)> {};
template <typename R, typename C, typename... A> struct Fn<R (C::*)(A...)> {
  using Result = R;
  using Object = C;
  using Params = Types<A...>;
};
template <typename R, typename C, typename... A> struct Fn<R (C::*)(A...) noexcept> : Fn<R (C::*)(A...)> {};
template <typename R, typename C, typename... A> struct Fn<R (C::*)(A...) const> {
  using Result = R;
  using Object = const C;
  using Params = Types<A...>;
};
template <typename R, typename C, typename... A>
struct Fn<R (C::*)(A...) const noexcept> : Fn<R (C::*)(A...) const> {};

template <size_t I, typename L> struct TypeAt;
template <size_t I, typename H, typename... T> struct TypeAt<I, Types<H, T...>> : TypeAt<I - 1, Types<T...>> {};
template <typename H, typename... T> struct TypeAt<0, Types<H, T...>> {
  using type = H;
};
template <typename L> struct Count;
template <typename... T> struct Count<Types<T...>> {
  static constexpr Int value = Int(sizeof...(T));
};

// The one overload of a name whose parameters are exactly A (OfConst: a
// const method): the exact-overload cast of a binding text, with the result
// type deduced so that the wrapper can compare it with the text's.
template <typename... A> struct Pick {
  template <typename R, typename C> static constexpr auto Of(R (C::*f)(A...)) { return f; }
  template <typename R> static constexpr auto Of(R (*f)(A...)) { return f; }
  template <typename R, typename C> static constexpr auto OfConst(R (C::*f)(A...) const) { return f; }
};

// --- reading arguments ----------------------------------------------------------------
// The value a parameter of type P takes from the bytes at `at`.
template <typename P, Bool Array> MV_SCRIPT_ACCESS inline decltype(auto) Arg(Ptr at) {
  if constexpr (Array) {
    static_assert(std::is_pointer_v<P>, "an array parameter is passed as a pointer to its first element");
    return static_cast<P>(at);
  } else if constexpr (std::is_reference_v<P>) {
    return static_cast<P>(*static_cast<std::remove_reference_t<P>*>(at));
  } else if constexpr (std::is_same_v<P, Bool>) {
    return ScriptRead<Byte>(at) != 0; // any byte but 0 is true; a Bool never holds another value
  } else if constexpr (std::is_enum_v<P>) {
    static_assert(sizeof(P) <= SCRIPT_ENUM_SIZE, "script enumerations are 4 bytes");
    return static_cast<P>(ScriptRead<std::underlying_type_t<P>>(at)); // the low bytes of the 4
  } else if constexpr (std::is_pointer_v<P> || std::is_arithmetic_v<P>) {
    return ScriptRead<P>(at);
  } else {
    // By value: the call copies it with the type's copy constructor (a Str
    // copies its text, a counted pointer adds a reference, plain values copy
    // their bytes); the copy dies with the call, the script's object is never
    // changed through it.
    static_assert(std::is_copy_constructible_v<P>, "a class taken by value must be copyable");
    return static_cast<const P&>(*static_cast<const P*>(at));
  }
}

// --- storing results -------------------------------------------------------------------
template <typename R> MV_SCRIPT_ACCESS inline void StoreValue(Ptr at, R value) {
  if constexpr (std::is_enum_v<R>) {
    static_assert(sizeof(R) <= SCRIPT_ENUM_SIZE, "script enumerations are 4 bytes");
    ScriptWrite<Int>(at, Int(value)); // widened, so that all 4 bytes hold the value
  } else {
    ScriptWrite<R>(at, value); // a Bool is one byte: the rest of the slot stays as it was
  }
}

template <typename R> MV_SCRIPT_ACCESS inline void StoreReference(Ptr slot, R&& object) {
  assert(slot && "a reference result needs an operand of a _REF kind");
  ScriptWrite<Ptr>(slot, const_cast<Ptr>(static_cast<CPtr>(std::addressof(object))));
}

#define MV_BIND_INLINE MV_SCRIPT_ACCESS __attribute__((always_inline)) inline

// --- operand addresses -------------------------------------------------------------------
// Optimised builds inline the addressing into each wrapper, as the handlers
// do. Sanitized builds call one copy of it per source instead: inlined and
// instrumented once per operand of each of the thousands of wrappers, it
// took about 40% of their compile time, and the checks it would repeat are
// those of its single copy.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MV_BIND_OPERANDS_OUT_OF_LINE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MV_BIND_OPERANDS_OUT_OF_LINE 1
#endif
#endif
#ifdef MV_BIND_OPERANDS_OUT_OF_LINE
__attribute__((noinline)) inline Ptr WrapperOperand(const CodeOperand& o, const CodeEnvironment& env) {
  return o.bindingAddress(env);
}
#else
__attribute__((always_inline)) inline Ptr WrapperOperand(const CodeOperand& o, const CodeEnvironment& env) {
  return o.bindingAddress(env);
}
#endif

// Whether a result built in script memory gets the alignment it needs.
template <typename R> constexpr Bool FitsScriptFrame() {
  if constexpr (KindOf<R>() == VALUE_CLASS) return alignof(R) <= SCRIPT_ALIGN;
  else return true;
}

// --- shapes ----------------------------------------------------------------------------
// What a wrapper does with each operand; two texts may share a wrapper only
// when every operand passes the same way at the same width (a class not
// trivially copyable only as the same class).
struct OperandShape {
  Int   kind = VALUE_VOID;
  Int   size = 0;
  CPtr  type = null; // of a class that is not trivially copyable
  constexpr Bool operator==(const OperandShape&) const = default;
};
template <typename T> struct TypeTag {
  static constexpr char tag = 0;
};
template <typename T> constexpr OperandShape ShapeOf(Bool array = false) {
  using V = std::remove_cvref_t<T>;
  OperandShape s;
  s.kind = array ? VALUE_ARRAY : KindOf<T>();
  if constexpr (!std::is_void_v<T>) s.size = Int(sizeof(V));
  if constexpr (KindOf<T>() == VALUE_ENUM) s.size = SCRIPT_ENUM_SIZE;
  if constexpr (KindOf<T>() == VALUE_CLASS)
    if (!std::is_trivially_copyable_v<V>) s.type = &TypeTag<V>::tag;
  return s;
}
constexpr Int MAX_OPERANDS = 40;
struct Shape {
  Int          operands = 0;
  OperandShape op[MAX_OPERANDS];
  constexpr Bool operator==(const Shape& o) const {
    if (operands != o.operands) return false;
    for (Int i = 0; i < operands; i++)
      if (!(op[i] == o.op[i])) return false;
    return true;
  }
};
template <typename A, typename B> constexpr Bool SameShape() { return A::shape() == B::shape(); }

// --- functions, methods and operators ----------------------------------------------------
// F: the function (Pick's choice, or the hand-written function of a
// departure). Owner: the class the text names (void outside a class); a
// method declared in a base of it runs on the Owner's base subobject.
// TextResult: the result type the text states (void: the function's result,
// if any, is not stored). TextOperands: the operands the
// text gives besides the object. Arrays: bit i set when parameter i is an
// array in the text (passed by address).
template <auto F, typename Owner, typename TextResult, Int TextOperands, UInt Flags = 0, ULong Arrays = 0>
struct Wrapper {
  using Func = Fn<decltype(F)>;
  using R = typename Func::Result;
  using Params = typename Func::Params;
  using Self = std::conditional_t<std::is_void_v<Owner>, typename Func::Object,
                                  std::conditional_t<std::is_const_v<typename Func::Object>, const Owner, Owner>>;

  static constexpr Bool member = !std::is_void_v<typename Func::Object>;
  static constexpr Bool result = !std::is_void_v<TextResult>;
  static constexpr Bool postfix = Flags & BIND_POSTFIX;
  static constexpr Int  params = Count<Params>::value - (postfix ? 1 : 0);
  static constexpr Int  first = Int(result) + Int(member); // operand of the first parameter
  static constexpr Int  operands = first + params;

  static_assert(!result || std::is_same_v<TextResult, R>, "the text states another result type than the function's");
  static_assert(!member || std::is_void_v<Owner> ||
                    std::is_base_of_v<std::remove_const_t<typename Func::Object>, Owner>,
                "the method belongs to no base of the text's class");
  static_assert(operands - Int(member) == TextOperands ||
                    ((Flags & BIND_DEPARTURE) && !member && operands == TextOperands + 1),
                "the function takes another number of operands than the text gives");
  static_assert(operands <= MAX_OPERANDS);
  static_assert(FitsScriptFrame<R>(), "script frames are 8-aligned");

  // The text's parameter bits, moved one on where a departure takes the
  // method's object as its first parameter.
  static constexpr ULong arrays = (Flags & BIND_DEPARTURE) && !member && operands == TextOperands + 1 ? Arrays << 1
                                                                                                      : Arrays;
  template <size_t I> MV_BIND_INLINE static decltype(auto) arg(const CodeOperand* o, const CodeEnvironment& env) {
    using P = typename TypeAt<I, Params>::type;
    return Arg<P, Bool((arrays >> I) & 1)>(WrapperOperand(o[first + Int(I)], env));
  }

  template <size_t... I>
  MV_BIND_INLINE static decltype(auto) call(const CodeOperand* o, const CodeEnvironment& env,
                                            std::index_sequence<I...>) {
    if constexpr (member) {
      Self* self = static_cast<Self*>(WrapperOperand(o[Int(result)], env));
      // A pointer to a virtual method calls the override of the object's class.
      if constexpr (postfix) return (self->*F)(arg<I>(o, env)..., 0);
      else return (self->*F)(arg<I>(o, env)...);
    } else {
      if constexpr (postfix) return F(arg<I>(o, env)..., 0);
      else return F(arg<I>(o, env)...);
    }
  }

  MV_BIND_INLINE static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    Byte* next = NextInstruction<operands>(ins); // the wrapper's own count; the stored one is not read
    const CodeOperand* o = ins.op();
    auto seq = std::make_index_sequence<size_t(params)>();
    if constexpr (!result) {
      call(o, env, seq);
    } else if constexpr (std::is_reference_v<R>) {
      StoreReference(o[0].bindingRefAddress(env), call(o, env, seq));
    } else if constexpr (KindOf<R>() == VALUE_CLASS) {
      Ptr at = WrapperOperand(o[0], env);
      if (!at) return next; // no storage for the result: no call
      ::new (at) R(call(o, env, seq)); // built there directly: whatever the bytes held is not destroyed
    } else {
      Ptr at = WrapperOperand(o[0], env);
      StoreValue<R>(at, call(o, env, seq));
    }
    return next;
  }

  static constexpr Shape shape() {
    Shape s;
    if constexpr (result) s.op[s.operands++] = ShapeOf<R>();
    if constexpr (member) s.op[s.operands++] = ShapeOf<Self&>();
    addParams(s, std::make_index_sequence<size_t(params)>());
    return s;
  }
  template <size_t... I> static constexpr void addParams(Shape& s, std::index_sequence<I...>) {
    ((s.op[s.operands++] = ShapeOf<typename TypeAt<I, Params>::type>(Bool((arrays >> I) & 1))), ...);
  }
};

// --- constructors ------------------------------------------------------------------------
// A class whose script default constructor writes only part of the object
// (the headers that say which part specialise this next to their list, with
// a static build(Ptr at)).
template <typename C> struct PartialDefault : std::false_type {};

// Operand 0 is the object under construction; the others the arguments.
template <typename C, Int TextOperands, ULong Arrays, typename... A> struct Constructor {
  static constexpr Int operands = 1 + Int(sizeof...(A));
  static_assert(operands == TextOperands, "the constructor takes another number of operands than the text gives");
  static_assert(alignof(C) <= SCRIPT_ALIGN, "script frames are 8-aligned");
  static_assert(std::is_constructible_v<C, A...>, "the class has no such constructor");

  template <size_t... I> MV_BIND_INLINE static void build(Ptr at, const CodeOperand* o, const CodeEnvironment& env,
                                                          std::index_sequence<I...>) {
    if constexpr (sizeof...(A) == 0) {
      if constexpr (PartialDefault<C>::value) PartialDefault<C>::build(at);
      else ::new (at) C; // a default constructor that does nothing writes nothing
    } else ::new (at) C(Arg<A, Bool((Arrays >> I) & 1)>(WrapperOperand(o[1 + Int(I)], env))...);
  }

  MV_BIND_INLINE static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    Byte* next = NextInstruction<operands>(ins);
    const CodeOperand* o = ins.op();
    Ptr at = WrapperOperand(o[0], env);
    if (at) build(at, o, env, std::index_sequence_for<A...>());
    return next;
  }

  static constexpr Shape shape() {
    Shape s;
    s.op[s.operands++] = ShapeOf<C>();
    Int i = 0;
    ((s.op[s.operands++] = ShapeOf<A>(Bool((Arrays >> i++) & 1))), ...);
    return s;
  }
};

// --- destructors --------------------------------------------------------------------------
// Runs on the object at operand 0 and leaves its storage, which belongs to
// the script's frame, heap or container. Nothing to run: only the advance.
// The named class's own destructor runs (a qualified call): a virtual one is
// not dispatched, so a base class's text leaves a derived object's own part
// alone, as the text names the base.
template <typename C> struct Destructor {
  static constexpr Int operands = 1;

  MV_BIND_INLINE static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    Byte* next = NextInstruction<operands>(ins);
    if constexpr (!std::is_trivially_destructible_v<C>) static_cast<C*>(WrapperOperand(ins.op()[0], env))->C::~C();
    else (void)env;
    return next;
  }

  static constexpr Shape shape() {
    Shape s;
    s.op[s.operands++] = ShapeOf<C&>();
    return s;
  }
};

// --- objects left as they are ----------------------------------------------------------------
// A class whose destructor, though declared, does nothing to the object's
// bytes (the headers that declare such a destructor's empty body specialise
// this next to their list).
template <typename C> struct EmptyDestructor : std::false_type {};

// The parameterless constructor of a class whose default construction writes
// nothing, or the destructor of a class whose destruction changes nothing:
// the wrapper only advances past its one operand. Texts of any such class may
// share it, whatever the class's size, as nothing is read or written.
template <typename C, Bool Ctor> struct Untouched {
  static_assert(!Ctor || std::is_trivially_default_constructible_v<C>,
                "the class's default constructor writes into the object");
  static_assert(Ctor || std::is_trivially_destructible_v<C> || EmptyDestructor<C>::value,
                "the class's destructor does something");
  static constexpr Int operands = 1;

  MV_BIND_INLINE static Byte* run(CodeInstruction& ins, CodeEnvironment&) { return NextInstruction<operands>(ins); }

  static constexpr Shape shape() {
    Shape s;
    s.op[s.operands++] = OperandShape{}; // not read, not written
    return s;
  }
};
} // namespace MV::Bind
