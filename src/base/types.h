// The scalar type names every part of the engine uses.
#pragma once
#include <cstddef>
#include <cstdint>

namespace MV {
typedef bool      Bool;
typedef int8_t    I8;
typedef uint8_t   U8;
typedef uint8_t   Byte;  // unsigned 8-bit
typedef int16_t   I16;
typedef uint16_t  U16;
typedef uint16_t  UShort;
typedef int32_t   Int;   // 32-bit
typedef uint32_t  UInt;
typedef int32_t   I32;
typedef uint32_t  U32;
typedef int64_t   I64;
typedef uint64_t  U64;
typedef int64_t   Long;
typedef uint64_t  ULong;
typedef intptr_t  IntPtr;
typedef uintptr_t UIntPtr;
typedef float     Flt;   // 32-bit IEEE
typedef double    Dbl;   // 64-bit IEEE
typedef char16_t  Char;  // one UTF-16 unit
typedef char      Char8; // one byte of the ANSI code page
typedef const Char  CChar;
typedef const Char8 CChar8;
typedef void*       Ptr;
typedef const void* CPtr;

static_assert(sizeof(Int) == 4 && sizeof(I64) == 8 && sizeof(Flt) == 4 && sizeof(Dbl) == 8 && sizeof(Char) == 2,
              "engine scalar sizes");

constexpr std::nullptr_t null = nullptr;

// Number of elements of a fixed array.
template <typename T, size_t N> constexpr Int Elms(const T (&)[N]) { return Int(N); }
} // namespace MV
