// Small COLLADA documents for the skin, skeleton and animation tests: a
// builder for the pieces (nodes, a skinned triangle geometry, animation
// channels) and the document around them, X_UP by default so that the
// reader applies no axis conversion.
#pragma once
#include <string>
#include <vector>

namespace MVTest {
struct DaeDocText {
  std::string up_axis = "X_UP", extra_asset, geometries, controllers, animations, nodes, scene_extra;

  std::string text() const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>" + up_axis + "</up_axis>" + extra_asset + "</asset>\n"
           "<library_geometries>" + geometries + "</library_geometries>\n"
           "<library_controllers>" + controllers + "</library_controllers>\n"
           "<library_animations>" + animations + "</library_animations>\n"
           "<library_visual_scenes><visual_scene id=\"scene\" name=\"scene\">\n" + nodes + scene_extra +
           "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
  }
};

inline std::string DaeFloats(const std::string& id, const std::string& values, int count, int stride) {
  return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(count) + "\">" +
         values + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
         std::to_string(count / stride) + "\" stride=\"" + std::to_string(stride) +
         "\"><param type=\"float\"/></accessor></technique_common></source>";
}

inline std::string DaeNames(const std::string& id, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
  return "<source id=\"" + id + "\"><Name_array id=\"" + id + "-a\" count=\"" + std::to_string(names.size()) + "\">" +
         list + "</Name_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
         std::to_string(names.size()) + "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor>"
         "</technique_common></source>";
}

// The number of words of a text.
inline int DaeWords(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i++)
    if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) n++;
  return n;
}

// A geometry of triangles over the given positions, "p" indexing them
// directly.
inline std::string DaeTriGeometry(const std::string& id, const std::string& positions, int vertices,
                                  const std::string& p) {
  return "<geometry id=\"" + id + "\" name=\"" + id + "\"><mesh>" + DaeFloats(id + "-pos", positions, vertices * 3, 3) +
         "<vertices id=\"" + id + "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-pos\"/></vertices>"
         "<triangles count=\"" + std::to_string(DaeWords(p) / 3) + "\" material=\"mat\"><input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"0\"/><p>" + p +
         "</p></triangles></mesh></geometry>";
}

// A skin of the geometry: joint names, inverse bind matrices (16 floats each),
// weights and the vertex_weights "vcount" and "v" (joint, weight pairs).
inline std::string DaeSkinController(const std::string& id, const std::string& geometry,
                                     const std::vector<std::string>& joints, const std::string& inv_bind,
                                     const std::string& weights, int weight_count, const std::string& vcount,
                                     const std::string& v, const std::string& bind_shape = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1") {
  return "<controller id=\"" + id + "\"><skin source=\"#" + geometry + "\"><bind_shape_matrix>" + bind_shape +
         "</bind_shape_matrix>" + DaeNames(id + "-j", joints) +
         DaeFloats(id + "-ib", inv_bind, int(joints.size()) * 16, 16) + DaeFloats(id + "-w", weights, weight_count, 1) +
         "<joints><input semantic=\"JOINT\" source=\"#" + id + "-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#" +
         id + "-ib\"/></joints><vertex_weights count=\"" + std::to_string(DaeWords(vcount)) + "\"><input semantic=\"JOINT\" source=\"#" + id +
         "-j\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#" + id + "-w\" offset=\"1\"/><vcount>" + vcount +
         "</vcount><v>" + v + "</v></vertex_weights></skin></controller>";
}

inline const char* const DAE_IDENTITY = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// One animation with one channel: times, values (stride) and the target.
inline std::string DaeChannel(const std::string& id, const std::string& target, const std::string& times, int keys,
                              const std::string& values, int stride) {
  return "<animation id=\"" + id + "\">" + DaeFloats(id + "-t", times, keys, 1) +
         DaeFloats(id + "-o", values, keys * stride, stride) + "<sampler id=\"" + id +
         "-s\"><input semantic=\"INPUT\" source=\"#" + id + "-t\"/><input semantic=\"OUTPUT\" source=\"#" + id +
         "-o\"/></sampler><channel source=\"#" + id + "-s\" target=\"" + target + "\"/></animation>";
}
} // namespace MVTest
