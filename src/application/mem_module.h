// Libraries the engine maps itself from a complete 32-bit PE image (i386)
// held in memory: headers and sections copied into a block of their own,
// base relocations applied when the block is not at the image's preferred
// base, imports bound by name and by ordinal, page protections set per
// section (discardable sections given back), and the entry point attached.
//
// The image is outside data: every offset and size in it is checked against
// the buffer or the mapped image before use, and a load that meets anything
// outside fails with nothing mapped and nothing kept.
#pragma once
#include "base/types.h"

namespace MV {
struct MemModule;

// Null when the image is not a loadable i386 PE image, when no address space
// can be had, when an import cannot be bound (a library or function missing,
// or an address that does not fit its 32-bit slot), or when the entry point
// refuses the attachment.
MemModule* MemLoadLibrary(CPtr data, UIntPtr size);
// Detaches the entry point, frees the imported libraries and the mapping.
// Null does nothing.
void MemFreeLibrary(MemModule* module);
// The first export of that exact name, or null.
Ptr MemGetProcAddress(const MemModule* module, CChar8* name);

// Where the image lies and how large it is.
Ptr  MemModuleBase(const MemModule* module);
UInt MemModuleSize(const MemModule* module);
} // namespace MV
