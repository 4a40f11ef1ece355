// Shared by the fuzz targets of stored GUI widgets (their blocks inside GUI
// object files): any bytes load, or fail leaving the widget deleted; a
// loaded widget saves into bytes that load back and save identically.
#pragma once
#include "file/file.h"
#include "fuzz_util.h"
#include "gui/gui_obj.h"
#include "saves_stably.h"

namespace MVFuzz {
// Loads t from the bytes and checks it; true when it loaded.
template <typename T> bool CheckGuiBlock(const uint8_t* data, size_t size, T& t) {
  MV::File f(data, MV::UInt(size));
  if (!t.load(f)) {
    FUZZ_CHECK(t.type() == MV::GO_NONE);
    return false;
  }
  CheckSavesStably(t);
  return true;
}
template <typename T> void CheckGuiBlock(const uint8_t* data, size_t size) {
  T t;
  CheckGuiBlock(data, size, t);
}
} // namespace MVFuzz
