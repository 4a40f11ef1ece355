// Hand-made stored GUI blocks for tests, and a widget's saved bytes: old
// versions and damaged forms are written field by field, then loaded.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "file/file.h"
#include "gui/gui_obj.h"
#include "testing/file_bytes.h"

namespace MVTest {
struct GuiBlock {
  MV::File f;
  GuiBlock() { f.writeMem(); }
  // The base block of a plain object with this rectangle.
  GuiBlock& base(const MV::Rect& r = MV::Rect(0.1f, 0.2f, 0.3f, 0.4f)) {
    MV::GuiObj o;
    o.rect = r;
    EXPECT_TRUE(o.save(f));
    return *this;
  }
  GuiBlock& byte(MV::Byte b) {
    f.putByte(b);
    return *this;
  }
  GuiBlock& bytes(std::initializer_list<MV::Byte> b) {
    for (MV::Byte x : b) f.putByte(x);
    return *this;
  }
  GuiBlock& raw(const std::vector<MV::Byte>& b) {
    f.put(b.data(), MV::Int(b.size()));
    return *this;
  }
  GuiBlock& i32(MV::Int v) {
    f.putInt(v);
    return *this;
  }
  GuiBlock& flt(MV::Flt v) {
    f.putFlt(v);
    return *this;
  }
  GuiBlock& str(MV::CChar* s) {
    f.putStr(s);
    return *this;
  }
  // The old string forms: an Int count, the characters and a terminator.
  GuiBlock& str16(const std::u16string& s) {
    f.putInt(MV::Int(s.size()));
    for (char16_t c : s) f.putUShort(c);
    f.putUShort(0);
    return *this;
  }
  GuiBlock& str8(const std::string& s) {
    f.putInt(MV::Int(s.size()));
    f.put(s.c_str(), MV::Int(s.size()) + 1);
    return *this;
  }
  std::vector<MV::Byte> done() { return Written(f); }
};

// What w saves (the save must succeed).
template <typename T> std::vector<MV::Byte> SavedBytes(const T& w) {
  MV::File f;
  f.writeMem();
  EXPECT_TRUE(w.save(f));
  return Written(f);
}
// w loaded from the first n bytes (all by default).
template <typename T> MV::Bool LoadBytes(T& w, const std::vector<MV::Byte>& b, size_t n = size_t(-1)) {
  MV::File f(b.data(), MV::UInt(n == size_t(-1) ? b.size() : n));
  return w.load(f);
}
} // namespace MVTest
