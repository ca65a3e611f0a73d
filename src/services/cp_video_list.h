#pragma once
// The promoted games: one entry per game with its store links and its video.
// The list is a data asset; the one shipped as "VideoList" comes from the
// build settings (kPromotedGames), its clips from assets/videos/<n>.mp4 with n
// counting from 1 in the settings' order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_player.h"

namespace Quillon {

struct VideoAndUrl {
  std::string name;  // for the people editing the list; never read
  std::string iosUrl;      // empty: not on that store
  std::string androidUrl;  // empty: not on that store
  platform::VideoClip videoClip;
};

class CPVideoList {
 public:
  // At least one entry; an empty list is not a valid asset.
  std::vector<VideoAndUrl> list;

  // The Android link of entry `index` when `isAndroid`, else its iOS link;
  // empty when there is no such entry.
  std::string getUrl(int index, bool isAndroid) const;
};

// The data asset named `name` from the application's resources; null for a
// name that is not a video list.
std::shared_ptr<CPVideoList> LoadVideoListResource(std::string_view name);

// The list that the build settings describe, clips under `videoFolder`.
std::shared_ptr<CPVideoList> BuiltInVideoList(const std::string& videoFolder = "assets/videos");

}  // namespace Quillon
