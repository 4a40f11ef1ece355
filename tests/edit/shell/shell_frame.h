// The editor shell's test fixture: the GUI's headless frame with helpers
// to find a panel's row by its label, to write files of test text in the
// fixture's data folder and to read files back as bytes.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "base/memx.h"
#include "gui/property.h"
#include "testing/gui_frame.h"

namespace MVTest {
class ShellFrame : public GuiFrame {
 protected:
  // The path of a file in the data folder.
  MV::Str path(const std::string& name) const { return MV::Str((data.path() + "/" + name).c_str()); }
  std::string fsPath(const std::string& name) const { return data.path() + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(fsPath(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(fsPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// 8-bit copy of an engine text.
inline std::string Utf8(const MV::Str& s) { return std::string(MV::Str8(s)() ? MV::Str8(s)() : ""); }

// The row of that label; fails the test when there is none.
inline MV::Property& Row(MV::Memx<MV::Property>& rows, const char* label) {
  for (MV::Int i = 0; i < rows.elms(); i++)
    if (Utf8(rows[i].name()) == label) return rows[i];
  ADD_FAILURE() << "no row " << label;
  return rows[0];
}
} // namespace MVTest
