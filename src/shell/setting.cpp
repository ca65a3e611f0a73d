/*
 * Loads both stored settings at the first frame and shows them; after that each toggle flips its
 * field, stores it, then reapplies it, so field, store and icon stay in step.
 */
#include "shell/setting.h"

#include "build_settings.h"
#include "platform/url_opener.h"
#include "platform/world.h"

void Setting::OnFirstFrame() {
  platform::Preferences& prefs = GetWorld().Prefs();
  isSound = prefs.GetInt("sound", 1);
  isVibration = prefs.GetInt("vibration", 1);
  CurrentSound();
  CurrentVibration();
  // One draw picks both the icon here and the page in SnsBtn, so the two must keep the same
  // numbering.
  RandomSns = GetWorld().Rng().Range(0, 3);
  snsBtnImage->SetSprite(snsImageList.at(static_cast<size_t>(RandomSns)));
}

void Setting::CurrentSound() {
  // Any nonzero value counts as on: a stored 5 gives volume 1 and icon element 1.
  const float volume = isSound == 0 ? 0.0f : 1.0f;
  soundImg->SetSprite(soundImageList.at(isSound == 0 ? 0 : 1));
  sound->SetVolume(volume);
  sound2->SetVolume(volume);
  sound3->SetVolume(volume);
}

void Setting::CurrentVibration() { vibrationImg->SetSprite(vibrationImageList.at(isVibration == 0 ? 0 : 1)); }

void Setting::SoundBtn() {
  isSound = isSound == 0 ? 1 : 0;
  GetWorld().Prefs().SetInt("sound", isSound);
  CurrentSound();
}

void Setting::VibrationBtn() {
  isVibration = isVibration == 0 ? 1 : 0;
  GetWorld().Prefs().SetInt("vibration", isVibration);
  CurrentVibration();
}

void Setting::SnsBtn() {
  const char* page = nullptr;
  switch (RandomSns) {
    case 0: page = build_settings::kSocialInstagram; break;
    case 1: page = build_settings::kSocialYoutube; break;
    case 2: page = build_settings::kSocialFacebook; break;
    default: return;
  }
  // Without an opener service the press does nothing.
  if (platform::UrlOpener* opener = GetWorld().Service<platform::UrlOpener>()) opener->Open(page);
}
