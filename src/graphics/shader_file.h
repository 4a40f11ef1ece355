// The compiled shader file ("SHDR", version 0) as a plain description: its
// constants with their register layout and defaults, texture slot names,
// the vertex and pixel shader byte codes, and the techniques with their
// sampler stages and constant register ranges. The reader checks the whole
// file before anything is used, so that a damaged or hostile file is refused
// instead of driving reads and writes outside the constants' memory.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"
#include "graphics/shader_param.h"

namespace MV {
struct File;

struct ShaderFileParam {
  Str8 name;
  Int  cpuSize = 0, gpuSize = 0, elements = 0;
  Mems<ShaderTranslation> translation; // every element's entries
  Mems<Byte> value;                    // gpuSize bytes of register layout, or none
};

struct ShaderFileRange {
  Str8 param;
  Int  reg = 0, count = 0, offset = 0; // first float4 register, registers, bytes into the constant
};

struct ShaderFileImage {
  Int  stage = 0; // pixel samplers 0..15, vertex samplers as register + 257
  Str8 name;
};

struct ShaderFileTech {
  Str8 name;
  Int  vs = -1, ps = -1; // into the file's code lists
  Memc<ShaderFileImage> images;
  Memc<ShaderFileRange> vsRanges, psRanges;
};

struct ShaderFile {
  Memc<ShaderFileParam> params;
  Memc<Str>             images;
  Memc<Mems<Byte>>      vs, ps;
  Memc<ShaderFileTech>  techs;

  ShaderFile& del();
  // The whole file checked: counts and string lengths against the bytes
  // left, register layouts inside their sizes, code sizes, indexes, stages
  // and register ranges. A range may name a constant of another file that
  // is already loaded (`known`, looked up by name; null: none); else it
  // must be one of this file's. False leaves nothing read.
  Bool read(File& f, const ShaderParam* (*known)(const Str8& name) = null);
  // Techniques are written in name order; arrays as their first element's
  // entries with the two strides.
  Bool save(File& f) const;
};

constexpr Int SHADER_MAX_PARAM_BYTES = 1 << 20;       // far beyond any register file
constexpr Int SHADER_MAX_FILE_PARAM_BYTES = 16 << 20; // all constants of a file together
} // namespace MV
