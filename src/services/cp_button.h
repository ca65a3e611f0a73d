#pragma once
// The cross-promotion button: shows the video of one of the publisher's other
// games and opens that game's store page when tapped.
//
// Each enable and each return of the application's focus draws a game at
// random, skipping games without a store link for this platform. The search
// gives up at the tenth draw: the raw images are hidden and nothing plays, so
// the button never promotes a game the player cannot open. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/ui_raw_image.h"
#include "platform/video_player.h"
#include "services/cp_video_list.h"

namespace Quillon {

class CPButton : public platform::Component {
 public:
  // Scene settings; whatever is left unset is found at creation.
  platform::VideoPlayer* _vp = nullptr;          // else the player on this object
  std::shared_ptr<CPVideoList> _videoList;       // else the "VideoList" resource
  std::vector<platform::RawImage*> _rawImages;   // every raw image under the button
  int32_t _mediaIndex = 0;                       // entry of the game shown
  bool _isAndroid = false;

  // Draws after which the search stops; only the ones before it are tested.
  static constexpr int kMaxDraws = 10;

  void OnCreate() override;
  void OnEnable() override;
  void OnApplicationFocus(bool focused) override;

  // Whether the current entry has no store link for this platform.
  bool isEmptyUrl() const;
  void shuffleVideo();
  void linkToStore();
};

}  // namespace Quillon
