// The single-instance hand-off block as another program sends it: any
// bytes given to the editor's receive callback either name a file, which
// then reaches the editor that opens its kind exactly once, or are ignored;
// nothing past the block is read (the block is copied to a buffer of its
// exact size). A block the sending side makes for the path opens it.
#include <cstring>
#include <vector>

#include "base/text_compare.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "fuzz_util.h"

namespace {
int         Opened = 0;
MV::Str     OpenedName;
void Record(const MV::Str& name, MV::Bool) {
  Opened++;
  OpenedName = name;
}
void RecordCode(const MV::Str& name) { Record(name, true); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  static const bool ready = [] {
    MVFuzz::Setup();
    // Every kind that does not need a window or a file: the rest are ignored.
    Edit::Editors.gui.load = Record;
    Edit::Editors.material.load = Record;
    Edit::Editors.model.loadMesh = Record;
    Edit::Editors.model.loadSkel = Record;
    Edit::Editors.model.loadAnim = Record;
    Edit::Editors.model.loadPhys = Record;
    Edit::Editors.model.loadParticles = Record;
    Edit::Editors.model.import = Record;
    Edit::Editors.code.open = RecordCode;
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> block(data, data + size); // exactly the block: reading past it is caught
  Opened = 0;
  Edit::ReceiveOpenFile(block.data(), Int(block.size()), nullptr);
  FUZZ_CHECK(Opened <= 1);
  if (Opened) {
    FUZZ_CHECK(OpenedName.is());
    for (Int i = 0; i < OpenedName.length(); i++) FUZZ_CHECK(OpenedName[i] != 0);
  }

  // The sender's block for a path made of the input opens that path.
  const Str path = Str(u"Data/") + MVFuzz::ToStr(MVFuzz::Text16(data, size < 64 ? size : 64)) + u".mtrl";
  const Memc<Byte> sent = Edit::OpenFileBlock(path);
  Opened = 0;
  Edit::ReceiveOpenFile(sent.data(), sent.elms(), nullptr);
  FUZZ_CHECK(Opened == 1 && Equal(OpenedName(), path(), true));
  return 0;
}
