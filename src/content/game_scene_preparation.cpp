#include "content/game_scene_preparation.h"

#include <algorithm>

#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "course/op.h"
#include "platform/world.h"

namespace content {

namespace {
constexpr int kTemplateCount = OP::kGroups * OP::kPatternsPerGroup;
constexpr int kPoolSize = OP::kCopies * kTemplateCount;
static_assert((kPoolSize + GameScenePreparation::kCopiesPerStep - 1) / GameScenePreparation::kCopiesPerStep + 1 ==
                  GameScenePreparation::kSteps,
              "the step count follows from the pool's size");
}  // namespace

GameScenePreparation::GameScenePreparation(std::shared_ptr<const PatternSet> set,
                                           std::shared_ptr<PatternTemplates> templates)
    : set_(std::move(set)), templates_(std::move(templates)) {}

bool GameScenePreparation::Step(platform::World& world) {
  if (!templatesMade_) {
    *templates_ = MakePatternTemplates(*set_);
    templatesMade_ = true;
    return false;
  }
  // In the pool's own order (pass by pass over the templates), so each copy
  // is waiting when the pool asks for its template.
  const int end = std::min(kPoolSize, copiesMade_ + kCopiesPerStep);
  for (; copiesMade_ < end; ++copiesMade_) {
    world.MakeAhead(templates_->templates.at(static_cast<size_t>(copiesMade_ % kTemplateCount)));
  }
  return copiesMade_ == kPoolSize;
}

}  // namespace content
