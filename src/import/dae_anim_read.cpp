// Reading "library_animations" (sources, samplers, channels and nested
// animations) and linking every channel to the node it animates, which
// makes that node a bone.
#include "base/path.h"
#include "base/text_compare.h"
#include "file/xml.h"
#include "import/dae_animation.h"
#include "import/dae_link.h"
#include "import/dae_read.h"
#include "import/dae_read_util.h"

namespace MV {
namespace {
// The value source of the channel that a target ending chooses; null for an
// ending this reader does not animate.
DaeSource** DaeTargetKind(DaeChannel& c, const Str& ending) {
  // A pointer to member lets one static table serve every channel: it names the field, and the
  // channel is supplied at the lookup.
  struct Kind {
    CChar8*                  name;
    DaeSource* DaeChannel::* field;
  };
  // Different spellings share a field. In "transform(3)(1)" the 3 is the translation column and
  // the 1 its row, hence y.
  static const Kind kinds[] = {
      {"transform", &DaeChannel::matrix},         {"matrix", &DaeChannel::matrix},
      {"translation", &DaeChannel::translation},  {"translation.X", &DaeChannel::x},
      {"translate.X", &DaeChannel::x},            {"transform(3)(0)", &DaeChannel::x},
      {"translation.Y", &DaeChannel::y},          {"translate.Y", &DaeChannel::y},
      {"transform(3)(1)", &DaeChannel::y},        {"translation.Z", &DaeChannel::z},
      {"translate.Z", &DaeChannel::z},            {"transform(3)(2)", &DaeChannel::z},
      {"RotZ.ANGLE", &DaeChannel::rot_z},         {"RotateZ.ANGLE", &DaeChannel::rot_z},
      {"rotationZ.ANGLE", &DaeChannel::rot_z},    {"RotY.ANGLE", &DaeChannel::rot_y},
      {"RotateY.ANGLE", &DaeChannel::rot_y},      {"rotationY.ANGLE", &DaeChannel::rot_y},
      {"RotX.ANGLE", &DaeChannel::rot_x},         {"RotateX.ANGLE", &DaeChannel::rot_x},
      {"rotationX.ANGLE", &DaeChannel::rot_x},    {"scale", &DaeChannel::scale},
      {"transparency", &DaeChannel::transparency},
  };
  // The whole ending has to match, so "translation" picks the vector source and "translation.X"
  // only the x source.
  for (const Kind& k : kinds)
    if (Equal(k.name, ending())) return &(c.*k.field);
  return null;
}

// Inputs are looked up among the sources this animation has read so far, so a source has to stand
// before its sampler.
void ReadDaeSampler(FileXml& x, DaeAnimation& anim, DaeSampler& s) {
  x.begin();
  while (x.level()) {
    if (x.type() == XML_PARAM) {
      if (DaeIs(x, "id")) s.id = x.param();
    } else if (DaeChild(x, "input")) {
      DaeInput in;
      ReadDaeInput(x, in, anim.sources, null);
      // An unresolved input is passed over and leaves what an earlier one set.
      if (!in.source) continue;
      if (in.semantic == DAE_INPUT) s.input = in.source;
      else if (in.semantic == DAE_OUTPUT) s.output = in.source;
    }
  }
}

void ReadDaeChannel(FileXml& x, DaeDocument& doc, DaeAnimation& anim, DaeChannel& c) {
  // Holds the sampler's output until the target tells which field of the channel it belongs to.
  DaeSource* values = null;
  x.begin();
  while (x.level()) {
    if (x.type() != XML_PARAM) continue;
    if (DaeIs(x, "source")) {
      // Searches only this animation's own samplers; without a match the channel keeps null times
      // and is not sampled.
      if (DaeSampler* s = FindDaeSampler(anim.samplers, DaeRef(x.param()))) {
        c.times = s->input;
        values = s->output;
      }
    } else if (DaeIs(x, "target")) {
      // Only a source named before the target is taken.
      c.target = GetPath(x.param());
      if (DaeSource** kind = DaeTargetKind(c, GetBase(x.param()))) *kind = values;
    }
  }
  // Takes the last key as the latest one. Channels ending at 2 and 3.5 give 3.5, which
  // CreateDaeAnimation uses as the length when the document has no end time.
  if (c.times && c.times->floats.elms() && c.times->floats.last() > doc.anim_end) doc.anim_end = c.times->floats.last();
}

void LinkChannels(DaeDocument& doc, DaeAnimation& anim) {
  for (Int i = 0; i < anim.channels.elms(); i++) {
    DaeChannel& c = anim.channels[i];
    // An empty target names no node (nodes without an id would match it).
    DaeNode* node = c.target.is() ? doc.findNode(c.target) : null;
    if (!node) continue;
    node->is_bone = true;
    // Linking the same channel again does not list it twice. The stored pointer stays valid
    // because channels live in a block list.
    if (c.node != node) node->channels.New() = &c;
    c.node = node;
  }
  for (Int i = 0; i < anim.children.elms(); i++) LinkChannels(doc, anim.children[i]);
}
} // namespace

// Elements are handled in document order: sources, then the samplers naming them, then the
// channels naming those. A nested animation has its own lists and does not see its parent's. At
// the depth limit nested animations are not read, which also bounds the recursion in LinkChannels.
void ReadDaeAnimation(FileXml& x, DaeDocument& doc, DaeAnimation& anim, Int depth) {
  x.begin();
  while (x.level()) {
    if (x.type() == XML_PARAM) {
      if (DaeIs(x, "id")) anim.id = x.param();
    } else if (x.type() == XML_NODE) {
      if (DaeIs(x, "source")) ReadDaeSource(x, anim.sources.New());
      else if (DaeIs(x, "sampler")) ReadDaeSampler(x, anim, anim.samplers.New());
      else if (DaeIs(x, "channel")) ReadDaeChannel(x, doc, anim, anim.channels.New());
      else if (DaeIs(x, "animation") && depth + 1 < DAE_MAX_DEPTH) ReadDaeAnimation(x, doc, anim.children.New(), depth + 1);
    }
  }
}

// Run this after all scenes and animations are read: the first findNode builds the id index, and
// nodes added later would not be found.
void LinkDaeChannels(DaeDocument& doc) {
  for (Int i = 0; i < doc.animations.elms(); i++) LinkChannels(doc, doc.animations[i]);
}
} // namespace MV
