// Reading "library_controllers": skin controllers with their sources, joint
// inputs and vertex weights. Morph controllers and anything else are skipped.
#include "file/xml.h"
#include "import/dae_read.h"
#include "import/dae_read_util.h"
#include "import/dae_skin.h"

namespace MV {
namespace {
// Skin controllers are read into records whose joint and weight inputs can be reached directly.
// ReadDaeSkin walks one skin and resolves inputs against the sources read so far, so sources must
// come first. Only when a list is complete does FirstInput pick from it by semantic, giving null
// when nothing fits; PrepareDaeSkin later tests the chosen pointers.
DaeInput* FirstInput(Memb<DaeInput>& inputs, Int semantic, Bool with_source) {
  for (Int i = 0; i < inputs.elms(); i++)
    if (inputs[i].semantic == semantic && (!with_source || inputs[i].source)) return &inputs[i];
  return null;
}

// Each "joints" element gets its own input list; ReadDaeSkin searches them all afterwards.
void ReadDaeJoints(FileXml& x, DaeSkin& skin) {
  Memb<DaeInput>& inputs = skin.joints.New();
  x.begin();
  while (x.level())
    if (DaeChild(x, "input")) ReadDaeInput(x, inputs.New(), skin.sources, null);
}

void ReadDaeVertexWeights(FileXml& x, DaeSkin& skin) {
  DaeVertexWeights& vw = skin.vertex_weights.New();
  x.begin();
  while (x.level()) {
    if (x.type() != XML_NODE) continue;
    if (DaeIs(x, "input")) ReadDaeInput(x, vw.inputs.New(), skin.sources, null);
    else if (DaeIs(x, "vcount")) ReadDaeInts(x, vw.vcount);
    else if (DaeIs(x, "v")) ReadDaeInts(x, vw.v);
  }
  // Inputs with an unresolved source are passed over, so a non-null weight has a source, which
  // PrepareSkinList dereferences untested.
  vw.joint = FirstInput(vw.inputs, DAE_JOINT, true);
  vw.weight = FirstInput(vw.inputs, DAE_WEIGHT, true);
}

void ReadDaeSkin(FileXml& x, DaeSkin& skin) {
  x.begin();
  while (x.level()) {
    if (x.type() == XML_PARAM) {
      // "source" is both an attribute, the reference kept here, and a child holding data; the item
      // type tells them apart.
      if (DaeIs(x, "source")) skin.source = DaeRef(x.param());
    } else if (x.type() == XML_NODE) {
      if (DaeIs(x, "bind_shape_matrix")) skin.bind_shape = ReadDaeMatrix(x);
      else if (DaeIs(x, "source")) ReadDaeSource(x, skin.sources.New());
      else if (DaeIs(x, "joints")) ReadDaeJoints(x, skin);
      else if (DaeIs(x, "vertex_weights")) ReadDaeVertexWeights(x, skin);
    }
  }
  // The first JOINT and INV_BIND_MATRIX inputs over all "joints" lists.
  DaeInput *names = null, *inv_bind = null;
  // Names and inverse binds are sought separately and may come from different lists. The first
  // input of a semantic decides even without a source, and the result is then null.
  for (Int j = 0; j < skin.joints.elms(); j++) {
    if (!names) names = FirstInput(skin.joints[j], DAE_JOINT, false);
    if (!inv_bind) inv_bind = FirstInput(skin.joints[j], DAE_INV_BIND_MATRIX, false);
  }
  // Without joint names PrepareSkinList counts zero joints and drops every influence; if either
  // pointer is null, no joint matrices are made.
  skin.joint_names = names ? names->source : null;
  skin.inv_bind = inv_bind ? inv_bind->source : null;
}
} // namespace

void ReadDaeController(FileXml& x, DaeController& ctrl) {
  x.begin();
  while (x.level()) {
    if (x.type() == XML_PARAM) {
      if (DaeIs(x, "id")) ctrl.id = x.param();
    } else if (DaeChild(x, "skin")) {
      ReadDaeSkin(x, ctrl.skins.New());
    }
  }
}
} // namespace MV
