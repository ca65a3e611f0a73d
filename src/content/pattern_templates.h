#pragma once
// Turns the pattern data into the 70 templates the pattern pool copies.
//
// Shape of one template (pattern g_p):
//   root "Pattern<g>_<pp>"      PatternRotation (Rotate from the data); its
//                               origin is the track axis, placed by the course
//                               at y = -2.5
//     child 0 "Track"           the tube the character runs on: a cylinder
//                               along z, radius 2.5 (top at world y = 0),
//                               covering local z 0..30; no collider
//     child 1.. "Wall<i>"       WallParents, at (0, 0, z), rest scale (1, 1, 0.5)
//       "Block<k>"              one per W or D segment (gaps make none): local
//                               position on the circle at the segment's angle,
//                               turned about z so its up points away from the
//                               axis; kinematic Rigidbody, trigger box
//                               Collider, box MeshRenderer, and Wall ("WALL")
//                               or DeathWall ("DEATH")
//
// Primitive meshes are unit sized (a 1 x 1 x 1 box; a cylinder of diameter 1
// and height 1 along its local y), so sizes come from the objects' scales.
#include <memory>
#include <vector>

#include "content/pattern_data.h"
#include "platform/mesh_renderer.h"
#include "platform/template.h"

class OP;

namespace content {

constexpr float kTrackRadius = 2.5f;
constexpr float kPatternLength = 30.0f;
// Block size before the wall's z scale of 0.5: as tall as the gap between the
// track and the character's head room, and 90 % of the segment's chord wide
// (capped so a block of a coarse ring does not poke out over its neighbours).
constexpr float kBlockHeight = 1.0f;
constexpr float kBlockDepth = 1.0f;
constexpr float kBlockWidthShare = 0.9f;
constexpr float kMaxBlockWidth = 2.4f;

// Width of one block of `wall`, in the wall's local units.
float BlockWidth(const WallData& wall);

// The materials every copy of every pattern shares.
struct PatternLooks {
  // Deadly blocks' look, striped so it reads without colour (WallParents::DeathColor).
  std::shared_ptr<const platform::Material> deathColor;
  // Passable blocks' look until the course paints them its colour.
  std::shared_ptr<const platform::Material> wallColor;
  std::shared_ptr<const platform::Material> trackColor;
};

// The templates and the materials they share. The pool keeps pointers to the
// templates and every copy shares the materials, so whoever makes the pool
// keeps this alive at least as long (the game scene owns it). Not copyable;
// moving keeps the templates where they are.
struct PatternTemplates {
  PatternTemplates() = default;
  PatternTemplates(const PatternTemplates&) = delete;
  PatternTemplates& operator=(const PatternTemplates&) = delete;
  PatternTemplates(PatternTemplates&&) = default;
  PatternTemplates& operator=(PatternTemplates&&) = default;

  PatternLooks looks;
  // Index group * 10 + pattern.
  std::vector<platform::Template> templates;

  const platform::Template& At(int group, int pattern) const {
    return templates.at(static_cast<size_t>(group * kPatternsPerGroup + pattern));
  }
  // Points the pool's 70 template fields at these templates.
  void AssignTo(OP& pool) const;
};

PatternTemplates MakePatternTemplates(const PatternSet& set);

}  // namespace content
