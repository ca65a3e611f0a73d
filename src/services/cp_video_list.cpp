/*
 * Builds the list of promoted games from the build settings and answers link lookups by index and
 * platform. A bad index and a game without a link both give an empty string, which lets CPButton
 * skip either with one test.
 */
#include "services/cp_video_list.h"

#include "build_settings.h"

namespace Quillon {

std::string CPVideoList::getUrl(int index, bool isAndroid) const {
  // The negative test comes first, because the cast would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return "";
  const VideoAndUrl& entry = list[static_cast<size_t>(index)];
  return isAndroid ? entry.androidUrl : entry.iosUrl;
}

std::shared_ptr<CPVideoList> BuiltInVideoList(const std::string& videoFolder) {
  auto videos = std::make_shared<CPVideoList>();
  int n = 1;
  for (const build_settings::PromotedGame& game : build_settings::kPromotedGames) {
    // Names run one ahead of the list index: entry 0 plays 1.mp4.
    const std::string clipName = std::to_string(n++);
    videos->list.push_back(VideoAndUrl{game.name, game.iosUrl, game.androidUrl,
                                       platform::VideoClip{clipName, videoFolder + "/" + clipName + ".mp4"}});
  }
  return videos;
}

std::shared_ptr<CPVideoList> LoadVideoListResource(std::string_view name) {
  if (name != "VideoList") return nullptr;
  return BuiltInVideoList();
}

}  // namespace Quillon
