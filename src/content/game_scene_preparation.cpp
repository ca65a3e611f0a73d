#include "content/game_scene_preparation.h"

#include <algorithm>
#include <iterator>

#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "course/op.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/world.h"

namespace content {

namespace {
constexpr int kTemplateCount = OP::kGroups * OP::kPatternsPerGroup;
constexpr int kPoolSize = OP::kCopies * kTemplateCount;
// The logo's fade in, hold and fade out, in game seconds.
constexpr double kSplashSeconds = 3.0;
constexpr int kMinSteps = 4;
}  // namespace

int GameScenePreparation::StepsAt(int targetFps) {
  const double frame = std::min(1.0 / std::max(targetFps, 1), platform::Time::kMaxFrameDelta);
  const int fadeFrames = static_cast<int>(kSplashSeconds / frame + 1e-9);
  return std::clamp(fadeFrames / 4, kMinSteps, kPoolSize + 1);
}

GameScenePreparation::GameScenePreparation(std::shared_ptr<const PatternSet> set,
                                           std::shared_ptr<PatternTemplates> templates, GameSceneSounds sounds,
                                           int targetFps)
    : set_(std::move(set)), templates_(std::move(templates)), sounds_(std::move(sounds)) {
  const int copySteps = StepsAt(targetFps) - 1;
  copiesPerStep_ = (kPoolSize + copySteps - 1) / copySteps;
}

bool GameScenePreparation::Step(platform::World& world) {
  if (!templatesMade_) {
    *templates_ = MakePatternTemplates(*set_);
    templatesMade_ = true;
    return false;
  }
  // One sound clip a step beside the copies, the rest in the last: decoding
  // the music and handing it to the device took a frame of its own on the page.
  const std::string* clips[] = {&sounds_.music, &sounds_.wallBreak, &sounds_.stageClear, &sounds_.scoreTower,
                                &sounds_.fever};
  const int end = std::min(kPoolSize, copiesMade_ + copiesPerStep_);
  const size_t clipsNow = end == kPoolSize ? std::size(clips) : std::min(std::size(clips), clipsPreloaded_ + 1);
  platform::AudioSystem* audio = world.Service<platform::AudioSystem>();
  for (; clipsPreloaded_ < clipsNow; ++clipsPreloaded_) {
    if (audio) audio->PreloadClip(*clips[clipsPreloaded_]);
  }
  // In the pool's own order (pass by pass over the templates), so each copy
  // is waiting when the pool asks for its template.
  for (; copiesMade_ < end; ++copiesMade_) {
    world.MakeAhead(templates_->templates.at(static_cast<size_t>(copiesMade_ % kTemplateCount)));
  }
  return copiesMade_ == kPoolSize;
}

}  // namespace content
