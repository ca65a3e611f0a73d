#pragma once
// One wall of a pattern: records its blocks' rest layout at creation, paints
// them for the course, bursts them apart when broken, puts them back half a
// second later and hides, and pulses when a deadly block stops the character.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/routine.h"

class GameManager;

class WallParents : public platform::Component {
 public:
  // Index i of the four lists is always child i.
  std::vector<platform::Rigidbody*> WallRigList;
  std::vector<platform::Vec3> WallPosList;
  std::vector<platform::Vec3> WallRotList;
  std::vector<platform::MeshRenderer*> WallMeshList;
  // Material of the deadly blocks (template setting).
  std::shared_ptr<const platform::Material> DeathColor;
  // The rest scale, restored after a pulse.
  const platform::Vec3 localScale{1, 1, 0.5f};
  GameManager* gameManager = nullptr;
  // Burst and not yet put back. The character's capsule is wider than the
  // gaps of a ring, so it often meets two blocks of one wall in the same
  // step; the wall is broken once, for one point, one sound count, one haptic
  // and one throw, and takes no hit until its reset.
  bool isBroken = false;

  void OnCreate() override { Setting(); }

  // Fills the four lists from the blocks as they stand and links each block
  // to this wall, unless done already. The pattern builder calls it once the
  // blocks are made, so a pooled wall made ahead over the splash does this
  // there rather than in the switch to the game, where 700 walls are created
  // in one frame; creation would read the very same blocks.
  void RecordLayout();
  void Setting();
  void ColorSetting(int color);
  void BreakWall();
  platform::Routine WallReset();
  void HandcapEffect();
  void HapticMediumImpact();

 private:
  bool layoutRecorded_ = false;
};
