#pragma once
// The autopilot: plays the game through the touch surface like a player.
//
// Call BeforeFrame once before each world.RunFrame, as the app loop does with
// scripted input. It looks at what is on screen (the character's place, size
// and pace, the spinning patterns ahead with their blocks' places and tags,
// the fever gauge, the walk and the death) and queues at most one press or
// lift of its finger at the canvas centre. It never writes game state and
// draws no random numbers, so a seed and a store give the same game every run.
//
// How it runs a course: walls are taken in "chains", groups of walls too close
// together to stop between. Before a chain it asks whether, holding from now
// on, any deadly block would stand in the character's lane while the
// character overlaps that block's wall; if so it stops short of the chain and
// waits for the blocks to come round. In fever, deadly blocks burst like the
// others, so it only plans around the ones met after the gauge runs out.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace platform {
class World;
class SceneObject;
}  // namespace platform

namespace app {

class Autopilot {
 public:
  // The finger's pointer id: apart from the mouse's, so a demo in the window
  // cannot leave one of them held by the other's release.
  static constexpr int kPointerId = 5;

  void BeforeFrame(platform::World& world);
  bool Holding() const { return holding_; }

 private:
  // One pattern of the course's list as it stood at one look: its turn as the
  // world cache would hold it, the parent's turn times its own, kept as the
  // two factors so that a look costs no product; the angle is worked out only
  // for the few patterns whose blocks get looked at.
  struct PatternPose {
    const platform::SceneObject* root = nullptr;
    bool hasParent = false;
    platform::Quat parentRotation{1, 0, 0, 0};
    platform::Quat localRotation{1, 0, 0, 0};
  };

  // The spin of one pattern, seen from its angle one frame to the next.
  struct Spin {
    double degreesPerSecond = 0;  // of game time
    bool known = false;
  };

  // A pattern's world place: it depends only on the parent's placement and
  // the pattern's own local position, never on its turn, so it is worked out
  // again only when one of those has changed.
  struct AxisCache {
    const platform::SceneObject* root = nullptr;
    const platform::SceneObject* parent = nullptr;
    uint64_t parentVersion = 0;
    platform::Vec3 localPosition{0, 0, 0};
    platform::Vec3 axis{0, 0, 0};
  };

  // What one look at the running character gives every wall weighed at it.
  struct Look {
    platform::Vec3 at{0, 0, 0};  // the character's place
    float scale = 1;             // its size (0.3 running, 0.5 or 1.0 in fever)
    double pace = 0;             // units per game second while held
    double frameDt = 0;          // game seconds the next frame lasts
    float advance = 0;           // the most one frame can carry it while held
    // Centre to centre along z at which the character overlaps a wall, slack included.
    float reach = 0;
    float laneHalf = 0;  // the character's half width on the track, degrees
    float chainGap = 0;  // walls closer together than this form one chain
    // Game seconds before deadly blocks stop bursting, or -1 out of fever.
    double feverLeft = -1;
  };

  // A pattern within reach of the character at this look.
  struct NearPattern {
    size_t index = 0;  // in the course's list
    platform::Vec3 axis{0, 0, 0};
    float characterTop = 0;
  };

  // A wall that may be in reach: its z first guessed from the pattern's place
  // and the wall's offset along the axis, the world z read only when the guess
  // is close enough to decide something.
  struct WallCandidate {
    const platform::SceneObject* wall = nullptr;
    size_t pattern = 0;  // in nearScratch_
    float guessZ = 0;
    float z = 0;
    bool exact = false;
    bool taken = false;
  };

  void Press(platform::World& world);
  void Lift(platform::World& world);
  void RecordPoses(const std::vector<platform::SceneObject*>& patterns);
  // Degrees from straight up.
  static float AngleOf(const PatternPose& pose);
  // The spin of the course's pattern at `index` of this look.
  Spin SpinAt(size_t index) const;
  const platform::Vec3& AxisOf(const platform::SceneObject& root, size_t index);

  // The steps of WantRun, in the order it takes them.
  bool WantRun(platform::World& world);
  // Nothing when the character has no pace to plan with.
  static std::optional<Look> LookAtCharacter(const platform::World& world);
  // Fills nearScratch_ and wallScratch_ with what may be in reach.
  void GatherWalls(const Look& look, const std::vector<platform::SceneObject*>& patterns);
  template <class BeyondStop>
  const WallCandidate* NextWall(const Look& look, BeyondStop beyondStop);
  bool ChainIsSafe(const Look& look, const WallCandidate& front);
  bool WallIsSafe(const Look& look, const WallCandidate& wall) const;
  static bool BlockMeetsLane(const Look& look, const platform::SceneObject& block, const platform::Vec3& fromAxis,
                             float radius, double turn, double enter, double leave);

  bool holding_ = false;
  double liftedAt_ = -1;  // real seconds of the last lift
  double lookDt_ = 0;     // game delta of the frame just run, at this look
  std::vector<PatternPose> poses_, lastPoses_;
  std::vector<AxisCache> axes_;
  std::vector<NearPattern> nearScratch_;
  std::vector<WallCandidate> wallScratch_;
  // Stall watch: a held finger whose character stands still has met a deadly
  // block; lifting within its grace turns the death into a knock-back.
  float lastZ_ = 0;
  int stillFrames_ = 0;
  int restFrames_ = 0;  // frames to keep the finger up after such a lift
  int walkFrames_ = 0;
};

}  // namespace app
