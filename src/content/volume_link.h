#pragma once
// Keeps an audio source at the volume of another, so a source that the sound
// setting does not hold itself (the fever cue) is muted and unmuted with one
// that it does. Copied every frame: a toggle reaches it within the frame.
#include "platform/component.h"

namespace platform {
class AudioSource;
}

namespace content {

class VolumeLink : public platform::Component {
 public:
  // The source whose volume is followed; the follower is the AudioSource on
  // this component's object.
  const platform::AudioSource* leader = nullptr;

  void OnFirstFrame() override { Follow(); }
  void OnFrame() override { Follow(); }

 private:
  void Follow();
};

}  // namespace content
