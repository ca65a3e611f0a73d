#pragma once
// The settings panel behind the start screen's three buttons: sound on/off,
// vibration on/off and one of the publisher's social pages. It owns the two
// stored player settings, "sound" and "vibration".
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ui_image.h"

class Setting : public platform::Component {
 public:
  // 0 is off, anything else on.
  int isSound = 1;
  int isVibration = 1;
  platform::Image* soundImg = nullptr;
  platform::Image* vibrationImg = nullptr;
  platform::Image* snsBtnImage = nullptr;
  // By network number: 0 Instagram, 1 YouTube, 2 Facebook.
  std::vector<platform::Sprite> snsImageList;
  // Element 0 the off icon, element 1 the on icon.
  std::vector<platform::Sprite> soundImageList;
  std::vector<platform::Sprite> vibrationImageList;
  // The network the social button leads to, drawn each time the panel starts.
  int RandomSns = 0;
  platform::AudioSource* sound = nullptr;
  platform::AudioSource* sound2 = nullptr;
  platform::AudioSource* sound3 = nullptr;

  void OnFirstFrame() override;

  void SoundBtn();
  void VibrationBtn();
  void SnsBtn();
  void CurrentSound();
  void CurrentVibration();
};
