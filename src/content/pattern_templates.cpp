/*
 * Turns each pattern of a PatternSet into a template that can build it as scene objects.
 * MakePatternTemplates makes the shared materials once and stores, per pattern, a lambda holding a
 * copy of its data; objects appear only when that lambda runs with a world and a root.
 * BuildPattern then adds the track and the rings, and BuildBlock fills a ring's segments. AssignTo
 * comes last, handing the pool the templates' addresses.
 */
#include "content/pattern_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/physics_layers.h"
#include "course/op.h"
#include "course/pattern_rotation.h"
#include "course/wall.h"
#include "course/wall_parents.h"
#include "game/death_wall.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "Block07", "Wall12": written into a buffer, since 700 copies of about fifty
// objects each are named at start-up and a string built per name shows there.
struct NumberedName {
  // Fits a prefix of up to 8 characters plus at most 8 digits, which callers must keep to. There
  // is no terminator: length ends the text.
  char text[16];
  size_t length;
  // Digits come out lowest first, are padded with zeros and then copied in reverse: 7 with
  // minDigits 2 is held as '7', '0' and written as "07". Expects n to be zero or more.
  NumberedName(const char* prefix, int n, int minDigits) {
    length = 0;
    while (*prefix) text[length++] = *prefix++;
    char digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0 && count < 8);
    while (count < minDigits) digits[count++] = '0';
    while (count > 0) text[length++] = digits[--count];
  }
  // Points into this object's own buffer, so the view must not outlive it; a temporary lasts until
  // the end of its CreateObject statement.
  std::string_view View() const { return {text, length}; }
};

// Expects a segment that is not a gap: anything but kDeadlyBlock is built as a passable wall, so
// BuildPattern filters gaps out first.
void BuildBlock(platform::World& world, platform::SceneObject& wallObject, const WallData& wall, int segment,
                const PatternLooks& looks) {
  const bool deadly = wall.layout[static_cast<size_t>(segment)] == kDeadlyBlock;
  platform::SceneObject& block = world.CreateObject(NumberedName("Block", segment, 2).View(), &wallObject);
  block.SetTag(deadly ? "DEATH" : "WALL");
  // Turning (0, radius, 0) about +z by the segment's angle puts the block on
  // the circle and makes its up point straight out from the axis.
  const float degrees = wall.SegmentAngle(segment);
  const float radians = degrees * kPi / 180.0f;
  block.SetLocalPosition(platform::Vec3(-wall.radius * std::sin(radians), wall.radius * std::cos(radians), 0));
  block.SetLocalEulerAngles(platform::Vec3(0, 0, degrees));
  block.SetLocalScale(platform::Vec3(BlockWidth(wall), kBlockHeight, kBlockDepth));

  auto& body = block.AddComponent<platform::Rigidbody>();
  body.SetKinematic(true);
  auto& collider = block.AddComponent<platform::Collider>();
  collider.SetBox(platform::Vec3(1, 1, 1));
  collider.SetTrigger(true);
  collider.SetLayer(kBlockLayer);
  block.AddComponent<platform::MeshRenderer>(platform::MeshKind::Box, deadly ? looks.deathColor : looks.wallColor);
  if (deadly) {
    block.AddComponent<DeathWall>();
  } else {
    block.AddComponent<Wall>();
  }
}

void BuildPattern(platform::World& world, platform::SceneObject& root, const PatternData& pattern,
                  const PatternLooks& looks) {
  root.AddComponent<PatternRotation>().Rotate = pattern.rotate;

  platform::SceneObject& track = world.CreateObject("Track", &root);
  // The cylinder is centred on its origin, so shifting it by half its length, 15, makes it start
  // at the pattern's z = 0 and end at 30.
  track.SetLocalPosition(platform::Vec3(0, 0, kPatternLength / 2));
  track.SetLocalEulerAngles(platform::Vec3(90, 0, 0));  // the cylinder's y becomes the track's z
  track.SetLocalScale(platform::Vec3(2 * kTrackRadius, kPatternLength, 2 * kTrackRadius));
  track.AddComponent<platform::MeshRenderer>(platform::MeshKind::Cylinder, looks.trackColor);

  for (size_t i = 0; i < pattern.walls.size(); ++i) {
    const WallData& wall = pattern.walls[i];
    platform::SceneObject& wallObject = world.CreateObject(NumberedName("Wall", static_cast<int>(i + 1), 1).View(), &root);
    wallObject.SetLocalPosition(platform::Vec3(0, 0, wall.z));
    auto& parents = wallObject.AddComponent<WallParents>();
    wallObject.SetLocalScale(parents.localScale);
    parents.DeathColor = looks.deathColor;
    for (int k = 0; k < wall.segments; ++k) {
      // A gap leaves a hole in the numbering, not a shift: wall, gap, deadly gives Block00 and
      // Block02, so a name still tells the segment.
      if (wall.layout[static_cast<size_t>(k)] != kGap) BuildBlock(world, wallObject, wall, k, looks);
    }
    // Has to follow the loop, as the ring's blocks do not exist before it.
    parents.RecordLayout();
  }
}

}  // namespace

// Takes a share of the straight line across one segment, then caps it. With radius 3, 12 segments
// give a chord of about 1.55 and a width of 1.40; 6 segments give 3 and 2.7, capped to 2.4.
float BlockWidth(const WallData& wall) {
  const float chord = 2 * wall.radius * std::sin(kPi / static_cast<float>(wall.segments));
  return std::min(kBlockWidthShare * chord, kMaxBlockWidth);
}

void PatternTemplates::AssignTo(OP& pool) const {
  const auto& fields = OP::TemplateFields();
  for (size_t i = 0; i < fields.size() && i < templates.size(); ++i) pool.*fields[i] = &templates[i];
}

PatternTemplates MakePatternTemplates(const PatternSet& set) {
  PatternTemplates out;
  out.looks.deathColor = std::make_shared<const platform::Material>(
      platform::Material{"Death", platform::Color(0.85f, 0.12f, 0.1f), true});
  out.looks.wallColor =
      std::make_shared<const platform::Material>(platform::Material{"Wall", platform::Color(0.9f, 0.9f, 0.9f)});
  out.looks.trackColor =
      std::make_shared<const platform::Material>(platform::Material{"Track", platform::Color(0.55f, 0.6f, 0.68f)});

  // The builders hold their own handle on the materials (not a pointer into
  // `out`, which moves when returned), so a template stays usable on its own.
  auto shared = std::make_shared<const PatternLooks>(out.looks);

  out.templates.reserve(static_cast<size_t>(kGroupCount * kPatternsPerGroup));
  for (int g = 0; g < kGroupCount; ++g) {
    for (int p = 0; p < kPatternsPerGroup; ++p) {
      // The lambda captures the pattern by value although this is a reference, so the templates do
      // not depend on `set` staying alive. Group-then-pattern order gives the index that At
      // computes.
      const PatternData& pattern = set.At(g, p);
      out.templates.emplace_back("Pattern" + std::to_string(g) + "_" + TwoDigits(p),
                                 [pattern, shared](platform::World& world, platform::SceneObject& root) {
                                   BuildPattern(world, root, pattern, *shared);
                                 });
    }
  }
  return out;
}

}  // namespace content
