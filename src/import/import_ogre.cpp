// The OGRE scene: the material script named under "externals", the node
// walk placing each entity's mesh file, then the skeleton the first mesh
// links to.
#include "import/import_ogre.h"

#include <utility>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/path.h"
#include "base/text_scan.h"
#include "file/xml_data.h"
#include "import/import_conventions.h"
#include "import/import_named_file.h"
#include "import/ogre_read.h"
#include "math/matrix.h"
#include "math/quaternion.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
Bool OgreBool(const Str& value) { return value == Str(u"true") || TextDbl(value()) != 0; }

namespace {
// A name relative to a folder; a name without a folder stays relative.
Str InFolder(const Str& folder, const Str& name) { return folder.is() ? folder + u"/" + name : name; }

// The attribute's value as a number, or `def` when it is missing.
Flt Number(XmlNode* node, CChar* attr, Flt def) {
  XmlParam* p = node ? node->findParam(Str(attr)) : null;
  return p ? TextFlt(p->value()) : def;
}
Str Text(XmlNode& node, CChar* attr) {
  XmlParam* p = node.findParam(Str(attr));
  return p ? p->value : Str();
}

// The script named by the first "item" of type "material" with a named "file".
Str MaterialScript(XmlNode& scene) {
  for (Int e = 0; XmlNode* ext = scene.findNode(Str(u"externals"), e); e++)
    for (Int i = 0; i < ext->nodes.elms(); i++) {
      XmlNode& item = ext->nodes[i];
      if (!(item.name == Str(u"item"))) continue;
      XmlParam* type = item.findParam(Str(u"type"));
      XmlNode*  file = item.findNode(Str(u"file"));
      XmlParam* name = file ? file->findParam(Str(u"name")) : null;
      if (type && type->value == Str(u"material") && name) return name->value;
    }
  return Str();
}

// Scale, the rotation with w negated, the position, then the parent.
Matrix NodeMatrix(XmlNode& node, const Matrix& parent) {
  XmlNode* p = node.findNode(Str(u"position"));
  XmlNode* r = node.findNode(Str(u"rotation"));
  XmlNode* s = node.findNode(Str(u"scale"));
  Matrix   m;
  m.identity();
  m.scaleOrn(Vec(Number(s, u"x", 1), Number(s, u"y", 1), Number(s, u"z", 1)));
  m *= Matrix3(Quaternion(Number(r, u"qx", 0), Number(r, u"qy", 0), Number(r, u"qz", 0), -Number(r, u"qw", 1)));
  m.pos += Vec(Number(p, u"x", 0), Number(p, u"y", 0), Number(p, u"z", 0));
  m *= parent;
  return m;
}

struct SceneWalk {
  Str         folder;
  OgreImport& out;

  void node(XmlNode& n, const Matrix& parent, Int depth) {
    if (depth >= OGRE_MAX_DEPTH) return;
    Matrix   m = NodeMatrix(n, parent);
    Str      part_name = Text(n, u"name");
    XmlNode* entity = n.findNode(Str(u"entity"));
    if (entity) {
      part_name = Text(*entity, u"name");
      Str mesh_file = Text(*entity, u"meshFile");
      if (mesh_file.is()) ReadOgreMesh(InFolder(folder, mesh_file + u".xml"), m, part_name, out);
    }
    for (Int i = 0; i < n.nodes.elms(); i++)
      if (n.nodes[i].name == Str(u"node")) node(n.nodes[i], m, depth + 1);
  }
};
} // namespace

XmlNode* OgreLoadXml(XmlData& xml, const Str& path, CChar* root) {
  Long size;
  if (!ImportNamedFileOk(path, size) || !xml.load(path)) return null;
  return xml.nodes.elms() == 1 && xml.nodes[0].name == Str(root) ? &xml.nodes[0] : null;
}

Bool ImportOgre(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
                Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  ImportEmpty(mesh, skeleton, animations, materials, part_material_index);
  XmlData  xml;
  XmlNode* root = OgreLoadXml(xml, name, u"scene");
  if (!root) return false;
  XmlNode& scene = *root;
  Str      folder = GetPath(name);

  if (materials) {
    Str script = MaterialScript(scene);
    if (script.is()) ReadOgreMaterials(InFolder(folder, script), *materials);
  }

  OgreImport out;
  out.want_mesh = mesh != null;
  out.materials = materials;
  out.part_material_index = part_material_index;
  SceneWalk walk{folder, out};
  Matrix    identity;
  identity.identity();
  for (Int i = 0; i < scene.nodes.elms(); i++) {
    XmlNode& nodes = scene.nodes[i];
    if (!(nodes.name == Str(u"nodes"))) continue;
    for (Int k = 0; k < nodes.nodes.elms(); k++)
      if (nodes.nodes[k].name == Str(u"node")) walk.node(nodes.nodes[k], identity, 0);
  }

  if (mesh) {
    mesh->create(out.parts.elms());
    for (Int i = 0; i < out.parts.elms(); i++) {
      ImportPartName(mesh->parts[i], out.parts[i].name);
      mesh->parts[i].base.swap(out.parts[i].base);
    }
  }

  if (out.skeleton_file.is()) {
    Skeleton work;
    if (ReadOgreSkeleton(out.skeleton_file, work, mesh) && skeleton) {
      *skeleton = work;
      // Bones as the file gives them are relative to their parents; parents
      // come first after sorting, so each parent is in model space already.
      for (Int i = 0; i < skeleton->bones.elms(); i++) {
        SkelBone& b = skeleton->bones[i];
        if (b.parent < skeleton->bones.elms()) b.transform(Matrix(skeleton->bones[b.parent].orientP()));
      }
      for (Int i = 0; i < skeleton->bones.elms(); i++) std::swap(skeleton->bones[i].dir, skeleton->bones[i].perp);
      skeleton->setBoneLengths();
    }
  }
  if (mesh) mesh->setBox();
  return true;
}
} // namespace MV
