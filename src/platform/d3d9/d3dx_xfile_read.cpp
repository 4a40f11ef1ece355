// Reading an X file into its frames, meshes, materials, skin weights and
// animation sets. Templates are skipped: the layouts of the standard
// objects are known here. Unknown data objects are skipped with their
// braces. Every count is checked against the bytes left before anything is
// reserved, every index against its range; any fault refuses the file.
// The compressed forms are inflated whole first.
// Section index: the reader; objects; meshes; animation; header; entry.
#include <cmath>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

#include <zlib.h>

#include "platform/d3d9/d3dx_image.h"
#include "platform/d3d9/d3dx_xfile_data.h"
#include "platform/d3d9/d3dx_xfile_tokens.h"

namespace Platform::D3D9::Internal {
namespace {
// Checks the 16-byte header, inflates a compressed body, then reads the tokens by recursive
// descent into XFileData. Each XReader method consumes the tokens of one object and calls others
// for nested ones; head() opens an object, and exactly one of close(), children() or skipBody()
// must end it to keep the depth count level. Objects may depend on earlier ones: a mesh's faces
// are read before its normals and material list, and named materials before references to them. A
// fault anywhere throws Bad, which ReadXFile turns into an error code and an empty result.
struct Bad {}; // thrown inside the reader only: the file is refused

// --- the reader -------------------------------------------------------------------------------------------
class XReader {
 public:
  XReader(XTokenizer& tokens, XFileData& out) : tokens_(tokens), out_(out) {}
  void file();

 private:
  // Hands out the peeked token if there is one, else the next from the tokenizer. Error tokens
  // throw in both take() and peek(), so the other methods need not test for them.
  XToken take() {
    if (has_peek_) {
      has_peek_ = false;
      return std::move(peek_);
    }
    XToken t = tokens_.next();
    if (t.kind == XTok::Error) throw Bad{};
    return t;
  }
  // The reference is good only until the next take(), which moves the token out.
  const XToken& peek() {
    if (!has_peek_) {
      peek_ = tokens_.next();
      if (peek_.kind == XTok::Error) throw Bad{};
      has_peek_ = true;
    }
    return peek_;
  }
  void expect(XTok kind) {
    if (take().kind != kind) throw Bad{};
  }
  uint32_t integer() {
    XToken t = take();
    if (t.kind != XTok::Integer) throw Bad{};
    return t.integer;
  }
  float real() {
    XToken t = take();
    // Whole numbers are accepted where a float is expected, so a value written as 1 reads like
    // 1.0.
    if (t.kind != XTok::Integer && t.kind != XTok::Float) throw Bad{};
    // Checked while still a double, because converting a value beyond the largest float is
    // undefined.
    if (std::fabs(t.number) > 3.4028234663852886e38) throw Bad{};
    return float(t.number);
  }
  std::string string() {
    XToken t = take();
    if (t.kind != XTok::String) throw Bad{};
    return t.text;
  }
  // A count of values of at least `each` values apiece that must still follow.
  uint32_t count(size_t each = 1) {
    const uint32_t n = integer();
    // A value takes at least one byte, so a count of 1000 with `each` 3 is refused when fewer than
    // 3000 bytes are left. This comes before callers reserve memory by the count.
    if (size_t(n) * each > tokens_.remaining()) throw Bad{};
    return n;
  }
  XMatrix matrix() {
    XMatrix m;
    for (float& v : m) v = real();
    return m;
  }
  void enter() {
    // Also bounds the recursion of frame(), which goes one level deeper for each nested Frame.
    if (++depth_ > X_MAX_DEPTH) throw Bad{};
  }
  void leave() { depth_--; }

  // After an object's type: its optional name and GUID, then "{".
  std::string head() {
    std::string name;
    if (peek().kind == XTok::Name) name = take().text;
    if (peek().kind == XTok::Guid) take();
    expect(XTok::Open);
    enter();
    return name;
  }
  // The rest of an object whose opening brace was read, nested ones included.
  void skipBody() {
    // Starts at 1 for the brace head() read. The closing brace that brings it to 0 calls leave()
    // as well, which pairs with the enter() in head().
    int level = 1;
    while (level) {
      XToken t = take();
      if (t.kind == XTok::End) throw Bad{};
      if (t.kind == XTok::Open) {
        level++;
        enter();
      } else if (t.kind == XTok::Close) {
        level--;
        leave();
      }
    }
  }
  // A reference "{ Name [GUID] }" whose brace was read: the name.
  std::string reference() {
    std::string name;
    if (peek().kind == XTok::Name) name = take().text;
    if (peek().kind == XTok::Guid) take();
    expect(XTok::Close);
    return name;
  }
  void close() {
    expect(XTok::Close);
    leave();
  }
  // The children of an object, read until its closing brace: `child` is
  // given each nested object's type (it reads the object or returns false
  // to have it skipped), `ref` each reference's name.
  template <typename Child, typename Ref> void children(Child&& child, Ref&& ref) {
    for (;;) {
      XToken t = take();
      // The closing brace is taken here, so a caller must not call close() after children().
      if (t.kind == XTok::Close) return leave();
      // reference() takes its own closing brace and touches no depth, as the opening one was not
      // counted either.
      if (t.kind == XTok::Open) ref(reference());
      else if (t.kind == XTok::Name) {
        // A `child` that returns false must not have taken any token: head() expects to stand
        // right behind the type name.
        if (!child(t.text)) {
          head();
          skipBody();
        }
      } else
        throw Bad{};
    }
  }
  void noChildren() {
    children([](const std::string&) { return false; }, [](const std::string&) {});
  }

  void frame(XFrameData& f);
  void mesh(XMeshData& m);
  void normals(XMeshData& m);
  void uvs(XMeshData& m);
  void materialList(XMeshData& m);
  XMaterialData material();
  void skinHeader(XMeshData& m);
  void skinWeights(XMeshData& m);
  void animationSet(XAnimationSetData& s);
  void animation(XAnimationData& a);
  void animationKey(XAnimationData& a);
  void options(XAnimationData& a);

  XTokenizer&                          tokens_;
  XFileData&                           out_;
  XToken                               peek_;
  bool                                 has_peek_ = false;
  int                                  depth_ = 0;
  std::map<std::string, XMaterialData> named_materials_;
};

// --- objects ----------------------------------------------------------------------------------------------
void XReader::file() {
  // Loose meshes in a row share one holder frame. Mesh, Mesh, Frame, Mesh gives three top-level
  // frames, the first with two meshes.
  XFrameData* loose = nullptr; // the frame holding the meshes outside frames
  for (;;) {
    XToken t = take();
    if (t.kind == XTok::End) break;
    if (t.kind == XTok::Open) {
      reference();
      continue;
    }
    if (t.kind != XTok::Name) throw Bad{};
    if (t.text == "template") {
      if (peek().kind == XTok::Name) take();
      expect(XTok::Open);
      // Templates do not go through head(), so the level that skipBody() will leave is entered by
      // hand.
      enter();
      skipBody();
    } else if (t.text == "Frame") {
      // A loose mesh after this frame starts a new holder behind it, which keeps the file's order.
      // It also means that `loose` is never used after another frame was added to out_.frames.
      loose = nullptr;
      out_.frames.emplace_back();
      out_.frames.back().name = head();
      frame(out_.frames.back());
    } else if (t.text == "Mesh") {
      if (!loose) loose = &out_.frames.emplace_back();
      XMeshData& m = loose->meshes.emplace_back();
      m.name = head();
      mesh(m);
    } else if (t.text == "Material") {
      const std::string name = head();
      XMaterialData     m = material();
      // A later material of the same name replaces the earlier one. Unnamed ones are read but
      // dropped, as no reference could find them.
      if (!name.empty()) named_materials_[name] = m;
    } else if (t.text == "AnimTicksPerSecond") {
      head();
      out_.ticks_per_second = integer();
      if (!out_.ticks_per_second) throw Bad{};
      close();
    } else if (t.text == "AnimationSet") {
      out_.sets.emplace_back().name = head();
      animationSet(out_.sets.back());
    } else {
      head();
      skipBody();
    }
  }
}

void XReader::frame(XFrameData& f) {
  // Types other than these three are skipped with their contents, and references are read and
  // ignored. If a frame has several matrices, the last one holds.
  children(
      [&](const std::string& type) {
        if (type == "FrameTransformMatrix") {
          head();
          f.transform = matrix();
          close();
        } else if (type == "Frame") {
          XFrameData& c = f.children.emplace_back();
          c.name = head();
          frame(c);
        } else if (type == "Mesh") {
          XMeshData& m = f.meshes.emplace_back();
          m.name = head();
          mesh(m);
        } else
          return false;
        return true;
      },
      [](const std::string&) {});
}

// --- meshes -----------------------------------------------------------------------------------------------

void XReader::mesh(XMeshData& m) {
  // Three is the number of coordinates per vertex; for the faces below it is four, a corner count
  // and at least three indices.
  const uint32_t vertices = count(3);
  m.positions.reserve(size_t(vertices) * 3);
  for (size_t i = 0; i < size_t(vertices) * 3; i++) m.positions.push_back(real());
  const uint32_t faces = count(4);
  m.face_start.reserve(size_t(faces) + 1);
  for (uint32_t f = 0; f < faces; f++) {
    const uint32_t n = count();
    // MakeXMesh subtracts 2 from the corner count of each face, so fewer than three corners must
    // not get through.
    if (n < 3) throw Bad{};
    for (uint32_t k = 0; k < n; k++) {
      const uint32_t v = integer();
      if (v >= vertices) throw Bad{};
      m.corners.push_back(v);
    }
    // Stores where the face ends, which is where the next one starts: a quad and then a triangle
    // add 4 and 7.
    m.face_start.push_back(uint32_t(m.corners.size()));
  }
  // Gives each face material 0 for meshes without a material list. It has to come before the
  // children, because materialList() writes into this array by index.
  m.face_material.assign(faces, 0);
  children(
      [&](const std::string& type) {
        if (type == "MeshNormals") normals(m);
        else if (type == "MeshTextureCoords") uvs(m);
        else if (type == "MeshMaterialList") materialList(m);
        else if (type == "XSkinMeshHeader") skinHeader(m);
        else if (type == "SkinWeights") skinWeights(m);
        else return false;
        return true;
      },
      [](const std::string&) {});
  // Can only be checked once all children are read, since the header and the weights may come in
  // either order. Without a header the number of SkinWeights objects is not checked.
  if (m.has_skin_header && m.skin_bones != m.skin.size()) throw Bad{};
}

void XReader::normals(XMeshData& m) {
  head();
  if (m.has_normals) throw Bad{};
  m.has_normals = true;
  const uint32_t n = count(3);
  m.normals.reserve(size_t(n) * 3);
  for (size_t i = 0; i < size_t(n) * 3; i++) m.normals.push_back(real());
  // One normal face per face, of the same corner count.
  if (count(4) != m.faceCount()) throw Bad{};
  m.normal_corners.reserve(m.corners.size());
  for (uint32_t f = 0; f < m.faceCount(); f++) {
    // Equal corner counts keep normal_corners parallel to corners, so that MakeXMesh can use one
    // index for both.
    if (integer() != m.face_start[f + 1] - m.face_start[f]) throw Bad{};
    for (uint32_t k = m.face_start[f]; k < m.face_start[f + 1]; k++) {
      const uint32_t i = integer();
      if (i >= n) throw Bad{};
      m.normal_corners.push_back(i);
    }
  }
  noChildren();
}

void XReader::uvs(XMeshData& m) {
  head();
  // One UV pair per vertex, not per corner, and a second set is refused.
  if (m.has_uvs || count(2) != m.vertexCount()) throw Bad{};
  m.has_uvs = true;
  m.uvs.reserve(size_t(m.vertexCount()) * 2);
  for (size_t i = 0; i < size_t(m.vertexCount()) * 2; i++) m.uvs.push_back(real());
  noChildren();
}

// Face ids may be fewer than the faces: the last one holds for the rest.
void XReader::materialList(XMeshData& m) {
  head();
  const uint32_t materials = count(), ids = count();
  // The fill below reads entry ids - 1, so no ids at all is accepted only for a mesh without
  // faces.
  if (ids > m.faceCount() || (!ids && m.faceCount())) throw Bad{};
  for (uint32_t f = 0; f < ids; f++) m.face_material[f] = integer();
  // Six faces with the ids 0, 1 end up as 0, 1, 1, 1, 1, 1.
  for (uint32_t f = ids; f < m.faceCount(); f++) m.face_material[f] = m.face_material[ids - 1];
  // A second material list in the same mesh replaces the first.
  m.materials.clear();
  children(
      [&](const std::string& type) {
        if (type != "Material") return false;
        head();
        m.materials.push_back(material());
        return true;
      },
      [&](const std::string& name) {
        // Finds only top-level materials read before this mesh. The material is copied, so the
        // mesh does not depend on the map.
        auto it = named_materials_.find(name);
        if (it == named_materials_.end()) throw Bad{};
        m.materials.push_back(it->second);
      });
  if (m.materials.size() != materials) throw Bad{};
  // The range test waits until the ids are filled in and the materials counted. A list of zero
  // materials fails here as soon as the mesh has a face.
  for (uint32_t id : m.face_material)
    if (id >= materials) throw Bad{};
}

// Expects head() to have run and takes the closing brace itself through children(). The values
// come in a fixed order: four for the face colour, the power, three specular, three emissive.
XMaterialData XReader::material() {
  XMaterialData m;
  for (float& v : m.face) v = real();
  m.power = real();
  for (float& v : m.specular) v = real();
  for (float& v : m.emissive) v = real();
  children(
      [&](const std::string& type) {
        if (type != "TextureFilename" && type != "TextureFileName") return false;
        head();
        m.texture = string();
        close();
        return true;
      },
      [](const std::string&) {});
  return m;
}

void XReader::skinHeader(XMeshData& m) {
  head();
  m.has_skin_header = true;
  m.max_weights_per_vertex = integer();
  m.max_weights_per_face = integer();
  m.skin_bones = integer();
  close();
}

void XReader::skinWeights(XMeshData& m) {
  head();
  XSkinWeightsData& s = m.skin.emplace_back();
  s.frame = string();
  // Two values per entry, an index and a weight. All indices come first, then all weights, so
  // entry i of one list belongs to entry i of the other.
  const uint32_t n = count(2);
  s.vertices.reserve(n);
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t v = integer();
    if (v >= m.vertexCount()) throw Bad{};
    s.vertices.push_back(v);
  }
  s.weights.reserve(n);
  for (uint32_t i = 0; i < n; i++) s.weights.push_back(real());
  s.offset = matrix();
  close();
}

// --- animation --------------------------------------------------------------------------------------------
void XReader::animationSet(XAnimationSetData& s) {
  children(
      [&](const std::string& type) {
        if (type != "Animation") return false;
        XAnimationData& a = s.animations.emplace_back();
        a.name = head();
        animation(a);
        return true;
      },
      [](const std::string&) {});
}

void XReader::animation(XAnimationData& a) {
  children(
      [&](const std::string& type) {
        if (type == "AnimationKey") animationKey(a);
        else if (type == "AnimationOptions") options(a);
        else return false;
        return true;
      },
      [&](const std::string& name) {
        // An animation must name exactly one frame: a second reference is refused here, a missing
        // one after the children.
        if (!a.frame.empty() || name.empty()) throw Bad{};
        a.frame = name;
      });
  if (a.frame.empty()) throw Bad{};
}

void XReader::animationKey(XAnimationData& a) {
  head();
  const uint32_t type = integer();
  uint32_t       values = 0;
  std::vector<XKeyData>* keys = nullptr;
  switch (type) {
    case X_KEY_ROTATION: values = 4, keys = &a.rotation; break;
    case X_KEY_SCALE: values = 3, keys = &a.scale; break;
    case X_KEY_POSITION: values = 3, keys = &a.position; break;
    case X_KEY_MATRIX: values = 16, keys = &a.matrix; break;
    default: throw Bad{};
  }
  // Each key holds a time, its own value count and the values, so a rotation key takes 2 + 4 = 6.
  // Further AnimationKey objects of the same type append to the same list.
  const uint32_t n = count(2 + values);
  keys->reserve(keys->size() + n);
  for (uint32_t i = 0; i < n; i++) {
    XKeyData k;
    k.time = integer();
    if (integer() != values) throw Bad{};
    for (uint32_t j = 0; j < values; j++) k.v[j] = real();
    keys->push_back(k);
  }
  close();
}

void XReader::options(XAnimationData& a) {
  head();
  a.open = integer() == 0;
  integer(); // position quality: the stand-in samples one way
  close();
}

// --- header -----------------------------------------------------------------------------------------------
enum class XForm { Text, Binary, TextZip, BinaryZip, Bad };
XForm Header(const uint8_t* d, size_t size, bool& doubles) {
  // The 16 bytes are the signature at 0, the version at 4, the form at 8 and the float size at 12.
  // The length test covers the reads below and also the `size - 16` in ReadXFile.
  if (size < 16 || std::memcmp(d, "xof ", 4) != 0) return XForm::Bad;
  if (std::memcmp(d + 4, "0302", 4) != 0 && std::memcmp(d + 4, "0303", 4) != 0) return XForm::Bad;
  if (std::memcmp(d + 12, "0032", 4) == 0) doubles = false;
  else if (std::memcmp(d + 12, "0064", 4) == 0) doubles = true;
  else return XForm::Bad;
  const std::string form(reinterpret_cast<const char*>(d + 8), 4);
  return form == "txt " ? XForm::Text
         : form == "bin " ? XForm::Binary
         : form == "tzip" ? XForm::TextZip
         : form == "bzip" ? XForm::BinaryZip
                          : XForm::Bad;
}
// The compressed forms: after the header, the file's whole size (header
// included) and blocks of: uncompressed size (16 bits), compressed size
// (16 bits, "CK" included), "CK", raw deflate data inflated with the
// previous block's output as its dictionary.
constexpr uint32_t MAX_INFLATED = 1u << 28;
bool Inflate(const uint8_t* d, size_t size, std::vector<uint8_t>& out) {
  if (size < 20) return false;
  const uint32_t total = uint32_t(d[16]) | uint32_t(d[17]) << 8 | uint32_t(d[18]) << 16 | uint32_t(d[19]) << 24;
  // The total counts the 16 header bytes, so a smaller one would wrap in the subtractions below.
  // The upper limit caps the output at 256 MiB, whatever the file claims.
  if (total < 16 || total > MAX_INFLATED) return false;
  size_t at = 20;
  while (at < size) {
    if (size - at < 6) return false;
    const uint32_t plain = uint32_t(d[at] | d[at + 1] << 8), packed = uint32_t(d[at + 2] | d[at + 3] << 8);
    // `packed` counts from "CK" on, behind the two 16-bit sizes. With packed 102 the deflate data
    // is the 100 bytes from at + 6, and the next block starts at at + 106. Under 2 the later
    // `packed - 2` would wrap.
    if (packed < 2 || packed > size - at - 4 || d[at + 4] != 'C' || d[at + 5] != 'K' ||
        out.size() + plain > total - 16)
      return false;
    const size_t start = out.size();
    // Growing the output may move it, so pointers into it are taken only after this.
    out.resize(start + plain);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    bool ok = true;
    if (start) { // the dictionary: the previous block's output, at most a window
      // Each block gets a new z_stream that knows nothing of earlier output, yet its data may
      // refer back to it. With 40000 bytes written, the dictionary is the 32768 from offset 7232
      // on.
      const size_t window = std::min<size_t>(start, 32768);
      ok = inflateSetDictionary(&z, out.data() + start - window, uInt(window)) == Z_OK;
    }
    z.next_in = const_cast<Bytef*>(d + at + 6);
    z.avail_in = uInt(packed - 2);
    z.next_out = out.data() + start;
    z.avail_out = uInt(plain);
    // A refused dictionary becomes an error value instead of an early return, so that inflateEnd
    // frees the stream on this path too.
    const int r = ok ? inflate(&z, Z_FINISH) : Z_DATA_ERROR;
    inflateEnd(&z);
    // The block must both reach the end of its stream and fill exactly the size it announced.
    if (r != Z_STREAM_END || z.avail_out) return false;
    at += 4 + packed;
  }
  return out.size() == total - 16;
}
} // namespace

// --- entry ------------------------------------------------------------------------------------------------
HRESULT ReadXFile(const uint8_t* data, size_t size, XFileData& out) {
  out = XFileData{};
  bool        doubles = false;
  const XForm form = data ? Header(data, size, doubles) : XForm::Bad;
  if (form == XForm::Bad) return D3DXERR_INVALIDDATA;
  std::vector<uint8_t> inflated;
  // Header() has refused null data and anything under 16 bytes by now, so neither this step nor
  // the subtraction leaves the buffer.
  const uint8_t*       body = data + 16;
  size_t               length = size - 16;
  if (form == XForm::TextZip || form == XForm::BinaryZip) {
    if (!Inflate(data, size, inflated)) return D3DXERR_INVALIDDATA;
    // The body now lies in `inflated`, which is declared outside this block so that it outlives
    // the tokenizer.
    body = inflated.data(), length = inflated.size();
  }
  try {
    XTokenizer tokens(body, length, form == XForm::Binary || form == XForm::BinaryZip, doubles);
    XReader(tokens, out).file();
  } catch (const Bad&) {
    // Drops what was read before the fault, so a caller never sees half a file.
    out = XFileData{};
    return D3DXERR_INVALIDDATA;
  }
  return D3D_OK;
}
} // namespace Platform::D3D9::Internal
