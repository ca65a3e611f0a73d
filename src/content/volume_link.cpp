/*
 * Copies the leader's volume to this object's audio source, writing only when the two differ.
 */
#include "content/volume_link.h"

#include "platform/audio.h"
#include "platform/scene_object.h"

namespace content {

void VolumeLink::Follow() {
  platform::AudioSource* follower = Object().GetComponent<platform::AudioSource>();
  if (follower->Volume() != leader->Volume()) follower->SetVolume(leader->Volume());
}

}  // namespace content
