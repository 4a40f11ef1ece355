/*
 * Keeps the three numbers of a world's grid in range when code sets them, and moves them to and
 * from a small binary file. The setters, halving and doubling share the same clamps, whereas load
 * keeps what the file holds, so whoever needs values in range passes the loaded ones through the
 * setters. A load that fails leaves the defaults behind.
 */
#include "game/world_settings.h"

#include "base/integer.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
// Wide: the values read from a file are kept whatever they are, and halving
// or doubling them must not overflow.
Int Clamp(I64 v, Int min, Int max) { return v < min ? min : v > max ? max : Int(v); }
// A held value passes through unchanged: 65 has 64 as its nearest power, plus one is 65. The top,
// 129, stays 129 likewise.
Int HeightSamples(I64 between) { return Int(NearestPow2(UInt(Clamp(between, 1, 129)))) + 1; }
// Written so that a NaN, which fails the comparison, also gives the minimum.
Flt AreaSize(Flt size) { return size > WorldSettings::AREA_SIZE_MIN ? size : WorldSettings::AREA_SIZE_MIN; }
} // namespace

WorldSettings& WorldSettings::reset() {
  _areaSize = 32;
  _hmRes = 65;
  _path2DRes = 32;
  return *this;
}

WorldSettings& WorldSettings::areaSize(Flt size) {
  _areaSize = AreaSize(size);
  return *this;
}
WorldSettings& WorldSettings::hmRes(Int res) {
  _hmRes = HeightSamples(res);
  return *this;
}
WorldSettings& WorldSettings::path2DRes(Int res) {
  _path2DRes = Clamp(res, 1, 128);
  return *this;
}

Bool WorldSettings::compatible(const WorldSettings& o) const {
  return Abs(_areaSize - o._areaSize) <= AREA_SIZE_MIN && _hmRes == o._hmRes && _path2DRes == o._path2DRes;
}

WorldSettings& WorldSettings::decAreaSize() {
  _areaSize = AreaSize(_areaSize / 2);
  _hmRes = HeightSamples((I64(_hmRes) - 1) / 2);
  _path2DRes = Clamp(_path2DRes / 2, 1, 128);
  return *this;
}

WorldSettings& WorldSettings::incAreaSize() {
  _areaSize = AreaSize(_areaSize * 2);
  _hmRes = HeightSamples(I64(_hmRes) * 2 - 2);
  _path2DRes = Clamp(I64(_path2DRes) * 2, 1, 128);
  return *this;
}

Bool WorldSettings::save(File& f) const {
  f.cmpUIntV(0).putFlt(_areaSize).putInt(_hmRes).putInt(_path2DRes);
  return f.writeOK();
}

Bool WorldSettings::load(File& f) {
  UInt version;
  Flt  size;
  Int  hm, path;
  // Read into locals first, so data cut short never leaves new and old values mixed.
  if (!f.getUIntV(version) || version != 0 || !f.get(&size, 4) || !f.get(&hm, 4) || !f.get(&path, 4)) {
    reset();
    return false;
  }
  _areaSize = size;
  _hmRes = hm;
  _path2DRes = path;
  return true;
}

// Whole or not at all: a build stopped mid-write must not leave settings
// that read as another world's.
Bool WorldSettings::save(const Str& name) const {
  return WriteReplace(name, [this](File& f) { return save(f); });
}

Bool WorldSettings::load(const Str& name) {
  File f;
  if (!f.readTry(name)) {
    reset();
    return false;
  }
  return load(f);
}

Str WorldSettings::asText() const {
  return S + "Area Size: " + _areaSize + "\nHeightmap Resolution: " + (I64(_hmRes) - 1) + "\n2D Path Resolution: " +
         _path2DRes;
}
} // namespace MV::Game
