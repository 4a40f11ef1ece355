#include "mesh/mesh.h"

namespace MV {
Mesh& Mesh::create(Int parts) {
  del();
  this->parts.setNum(parts);
  return *this;
}

Mesh& Mesh::del() {
  parts.del();
  return *this;
}
} // namespace MV
