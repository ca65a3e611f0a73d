#include "platform/gl/gl_unit_meshes.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
// Around the cylinder; 32 keeps the track tube smooth at phone sizes.
constexpr int kAround = 32;
// Spheres and capsules are small on screen (the figure's limbs, a ball, the
// sharks) and many: 16 around and 5 rings per half look as round there at a
// fifth of the vertices, which the software renderer shades on the CPU.
// Both divide the circle so the poles, the equator and the four sides are
// vertices and the documented extents hold exactly.
constexpr int kRoundAround = 16;
constexpr int kHalfRings = 5;

void Vertex(UnitMeshData& m, Vec3 p, Vec3 n) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

uint16_t Next(const UnitMeshData& m) { return static_cast<uint16_t>(m.VertexCount()); }

void Quad(UnitMeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid of (rows + 1) x (columns + 1) vertices already added from `first`,
// row by row, joined into quads. Triangles go counter-clockwise about the
// outward normal; `reverse` flips them for grids laid out the other way round.
void GridIndices(UnitMeshData& m, uint16_t first, int rows, int columns, bool reverse) {
  const int stride = columns + 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const auto at = [&](int rr, int cc) { return static_cast<uint16_t>(first + rr * stride + cc); };
      if (reverse) {
        Quad(m, at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
      } else {
        Quad(m, at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c + 1));
      }
    }
  }
}

UnitMeshData Box() {
  UnitMeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes across the face, so the four corners go round it.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 v = glm::cross(n, u);
    const uint16_t first = Next(m);
    Vertex(m, 0.5f * (n - u - v), n);
    Vertex(m, 0.5f * (n + u - v), n);
    Vertex(m, 0.5f * (n + u + v), n);
    Vertex(m, 0.5f * (n - u + v), n);
    Quad(m, first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
         static_cast<uint16_t>(first + 3));
  }
  return m;
}

void Disc(UnitMeshData& m, float y, float ny) {
  const uint16_t centre = Next(m);
  Vertex(m, Vec3(0, y, 0), Vec3(0, ny, 0));
  for (int i = 0; i <= kAround; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kAround;
    Vertex(m, Vec3(0.5f * std::cos(a), y, 0.5f * std::sin(a)), Vec3(0, ny, 0));
  }
  for (int i = 0; i < kAround; ++i) {
    const auto a = static_cast<uint16_t>(centre + 1 + i);
    const auto b = static_cast<uint16_t>(centre + 2 + i);
    // The ring turns from +x towards +z: clockwise seen from above.
    if (ny > 0) {
      m.indices.insert(m.indices.end(), {centre, b, a});
    } else {
      m.indices.insert(m.indices.end(), {centre, a, b});
    }
  }
}

UnitMeshData Cylinder() {
  UnitMeshData m;
  const uint16_t first = Next(m);
  for (float y : {0.5f, -0.5f}) {
    for (int i = 0; i <= kAround; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / kAround;
      const Vec3 n(std::cos(a), 0, std::sin(a));
      Vertex(m, Vec3(0.5f * n.x, y, 0.5f * n.z), n);
    }
  }
  GridIndices(m, first, 1, kAround, true);
  Disc(m, 0.5f, 1);
  Disc(m, -0.5f, -1);
  return m;
}

// Latitude rings from the top pole down. A sphere has one equator; a capsule
// repeats it, the upper copy raised by `halfGap` and the lower one lowered,
// and the band between the copies is its straight side.
UnitMeshData RoundBody(float halfGap) {
  UnitMeshData m;
  const uint16_t first = Next(m);
  int rows = 0;
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k <= kHalfRings; ++k) {
      const int ring = half * kHalfRings + k;  // 0 at the top pole, 2 * kHalfRings at the bottom
      const float polar = kPi * static_cast<float>(ring) / (2 * kHalfRings);
      const float yOffset = half == 0 ? halfGap : -halfGap;
      for (int i = 0; i <= kRoundAround; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kRoundAround;
        const Vec3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
        Vertex(m, 0.5f * n + Vec3(0, yOffset, 0), n);
      }
      ++rows;
    }
  }
  GridIndices(m, first, rows - 1, kRoundAround, true);
  return m;
}

UnitMeshData Plane() {
  UnitMeshData m;
  for (int r = 0; r <= kPlaneCells; ++r) {
    for (int c = 0; c <= kPlaneCells; ++c) {
      const float x = static_cast<float>(c) / kPlaneCells - 0.5f;
      const float z = static_cast<float>(r) / kPlaneCells - 0.5f;
      Vertex(m, Vec3(x, 0, z), Vec3(0, 1, 0));
    }
  }
  GridIndices(m, 0, kPlaneCells, kPlaneCells, false);
  return m;
}

}  // namespace

UnitMeshData MakeUnitMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Sphere: return RoundBody(0);
    case MeshKind::Capsule: return RoundBody(0.5f);
    case MeshKind::Plane: return Plane();
  }
  return Box();
}

}  // namespace platform
