// The OGRE skeleton file: bones by id with positions and angle-axis
// rotations relative to their parents, and the hierarchy by bone names.
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "base/text_scan.h"
#include "file/xml_data.h"
#include "import/ogre_read.h"
#include "math/matrix3.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// A null node gives a null result, so ReadBone can follow a missing rotation or axis down to its
// attributes without a check at each step.
XmlParam* Param(XmlNode* node, CChar* name) { return node ? node->findParam(Str(name)) : null; }

// The bone named like the text as the skeleton stores it (31 characters), or -1.
Int BoneByName(const Skeleton& s, const Str& name) {
  Char8 n[32];
  Set(n, name(), Int(sizeof(n)));
  return s.findBoneI(n);
}

void ReadBone(XmlNode& node, Skeleton& skeleton) {
  XmlParam* id = node.findParam(Str(u"id"));
  XmlParam* name = node.findParam(Str(u"name"));
  if (!id || !name) return;
  const Int i = TextInt(id->value());
  // The same limit as in ApplyAssignments, which stores bone + 1 for a vertex: 254 becomes 255,
  // the most a byte holds.
  if (i < 0 || i >= 255) return; // parent bytes name bones 0 to 254
  SkelBone& b = skeleton.getBoneNew(i);
  Set(b.name, name->value(), Int(sizeof(b.name)));
  if (XmlNode* pos = node.findNode(Str(u"position"))) {
    if (XmlParam* p = Param(pos, u"x")) b.pos.x = TextFlt(p->value());
    if (XmlParam* p = Param(pos, u"y")) b.pos.y = TextFlt(p->value());
    if (XmlParam* p = Param(pos, u"z")) b.pos.z = TextFlt(p->value());
  }
  XmlNode*  rot = node.findNode(Str(u"rotation"));
  XmlParam* angle = Param(rot, u"angle");
  XmlNode*  axis = rot ? rot->findNode(Str(u"axis")) : null;
  XmlParam *ax = Param(axis, u"x"), *ay = Param(axis, u"y"), *az = Param(axis, u"z");
  // A turn needs the angle and all three axis components; if one is missing, dir and perp stay as
  // getBoneNew left them.
  if (angle && ax && ay && az) {
    Vec a(TextFlt(ax->value()), TextFlt(ay->value()), TextFlt(az->value()));
    Matrix3 m;
    if (a.normalize() > 0) m.setRotate(a, TextFlt(angle->value()));
    else m.identity(); // no axis: no turn
    b.dir = m.z;
    b.perp = m.y;
  }
}
} // namespace

Bool ReadOgreSkeleton(const Str& path, Skeleton& skeleton, Mesh* mesh) {
  // Cleared before loading, so a failed read leaves no bones from an earlier skeleton.
  skeleton.del();
  XmlData  xml;
  XmlNode* found = OgreLoadXml(xml, path, u"skeleton");
  if (!found) return false;
  XmlNode& root = *found;

  // Bones come first, wherever the file puts them, because the hierarchy finds them by name.
  if (XmlNode* bones = root.findNode(Str(u"bones")))
    for (Int i = 0; i < bones->nodes.elms(); i++)
      if (bones->nodes[i].name == Str(u"bone")) ReadBone(bones->nodes[i], skeleton);

  if (XmlNode* hierarchy = root.findNode(Str(u"bonehierarchy"))) {
    for (Int i = 0; i < hierarchy->nodes.elms(); i++) {
      XmlNode& link = hierarchy->nodes[i];
      if (!(link.name == Str(u"boneparent"))) continue;
      XmlParam* bone = link.findParam(Str(u"bone"));
      XmlParam* parent = link.findParam(Str(u"parent"));
      if (!bone || !parent) continue;
      const Int b = BoneByName(skeleton, bone->value), p = BoneByName(skeleton, parent->value);
      // Both names must be found: a parent of -1 cast to Byte would become 255, an index ReadBone
      // never accepts.
      if (b >= 0 && p >= 0) skeleton.bones[b].parent = Byte(p);
    }
    // Sorting waits until all parents are set, as the links use the numbers from before the sort.
    // The remap then carries the new numbers to the mesh, whose vertexes still hold the file's
    // ids.
    Memc<Byte> remap;
    skeleton.sortBones(&remap);
    if (mesh) mesh->boneRemap(remap);
  }
  if (mesh) {
    mesh->skeleton(&skeleton);
    mesh->skeleton(null);
  }
  return true;
}
} // namespace MV
