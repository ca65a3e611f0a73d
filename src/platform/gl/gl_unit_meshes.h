#pragma once
// The renderer's unit meshes, built on the CPU once at start-up.
//
// Every primitive of the render list is one of these, centred on the origin
// and placed by its instance's model matrix: box of side 1; cylinder of
// height 1 and radius 0.5 along y; capsule of height 2 (caps included) and
// radius 0.5 along y; sphere of radius 0.5; plane of side 1 facing +y. The
// plane is a fine grid so the sea can bend its vertices into waves.
#include <cstdint>
#include <vector>

#include "platform/mesh_renderer.h"

namespace platform {

struct UnitMeshData {
  // Interleaved position (x, y, z) and unit normal (nx, ny, nz).
  std::vector<float> vertices;
  // Triangles, three indices each, counter-clockwise about the outward
  // normal by the right-hand rule (so clockwise on a left-handed screen).
  std::vector<uint16_t> indices;
  size_t VertexCount() const { return vertices.size() / 6; }
};

// Cells along each side of the plane's grid.
inline constexpr int kPlaneCells = 64;

UnitMeshData MakeUnitMesh(MeshKind kind);

}  // namespace platform
