#include "services/cp_button.h"

#include "platform/device.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/url_opener.h"
#include "platform/world.h"

namespace Quillon {

void CPButton::OnCreate() {
  platform::World& world = GetWorld();
  if (!_videoList) _videoList = LoadVideoListResource("VideoList");
  if (_vp == nullptr) _vp = Object().GetComponent<platform::VideoPlayer>();
  if (platform::Button* button = Object().GetComponentInChildren<platform::Button>()) {
    button->AddListener([this] { linkToStore(); });
  }
  _rawImages.clear();
  Object().GetComponentsInChildren<platform::RawImage>(_rawImages);
  if (const platform::Device* device = world.Service<platform::Device>()) {
    _isAndroid = device->Platform() == platform::PlatformKind::kAndroid;
  }
}

void CPButton::OnEnable() { shuffleVideo(); }

// Only a return of focus re-picks: coming back from the store page shows
// something new, while losing focus (the store opening) leaves the video be.
void CPButton::OnApplicationFocus(bool focused) {
  if (focused) shuffleVideo();
}

bool CPButton::isEmptyUrl() const {
  return !_videoList || _videoList->getUrl(_mediaIndex, _isAndroid).empty();
}

void CPButton::shuffleVideo() {
  for (platform::RawImage* image : _rawImages) image->SetEnabled(true);
  const int count = _videoList ? static_cast<int>(_videoList->list.size()) : 0;
  int draws = 0;
  while (true) {
    _mediaIndex = GetWorld().Rng().Range(0, count);
    // The tenth draw is kept as the current entry but never tested, so a tap
    // on the blank button opens whatever link it holds.
    if (++draws == kMaxDraws || count == 0) {
      for (platform::RawImage* image : _rawImages) image->SetEnabled(false);
      return;
    }
    if (!isEmptyUrl()) break;
  }
  if (_vp == nullptr) return;
  _vp->SetClip(_videoList->list[static_cast<size_t>(_mediaIndex)].videoClip);
  _vp->Stop();
  _vp->Play();
}

void CPButton::linkToStore() {
  const std::string url = _videoList ? _videoList->getUrl(_mediaIndex, _isAndroid) : std::string();
  if (platform::UrlOpener* opener = GetWorld().Service<platform::UrlOpener>()) {
    opener->Open(url);
  } else {
    GetWorld().GetLog().Write("CPButton: no URL opener for " + url);
  }
}

}  // namespace Quillon
