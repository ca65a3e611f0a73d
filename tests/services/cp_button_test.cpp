/*
 * A promotion button is built in a World and watched through its surroundings: the calls the video
 * backend records, the enabled state of the surfaces, the addresses the opener accepts and the
 * state of the random generator. Activating the button or regaining focus starts a search, which
 * draws list entries until one has a link for the platform, then sets its clip, stops and plays. A
 * search that runs out of draws disables the surfaces. A tap passes the current link to the
 * opener.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/ui_button.h"
#include "platform/url_opener.h"
#include "platform/video_player.h"
#include "platform/world.h"
#include "services/cp_button.h"
#include "services/cp_video_list.h"

namespace {

using platform::PlatformKind;
using Quillon::CPButton;
using Quillon::CPVideoList;
using Quillon::VideoAndUrl;

// The parameters name the Android link first, but VideoAndUrl takes the iOS link first. Both are
// strings, so a swap would compile unnoticed.
VideoAndUrl Entry(const std::string& n, const std::string& android, const std::string& ios) {
  return VideoAndUrl{"Game " + n, ios, android, platform::VideoClip{"v" + n, "videos/" + n + ".mp4"}};
}

std::shared_ptr<CPVideoList> ListOf(std::vector<VideoAndUrl> entries) {
  auto list = std::make_shared<CPVideoList>();
  list->list = std::move(entries);
  return list;
}

// A start screen's button: the player, the button component and the click
// target on one object, two video surfaces under it (one on a hidden child).
struct PromoScene {
  // The fixed seed makes the draws the same on every run.
  platform::World world{7};
  platform::FakeDevice& device;
  platform::RecordingUrlOpener& opener = world.AddService(std::make_unique<platform::RecordingUrlOpener>(world));
  platform::RecordingVideoBackend& video = world.AddService(std::make_unique<platform::RecordingVideoBackend>(world));
  platform::CapturedLog log;
  platform::SceneObject& root = world.CreateObject("cp");
  platform::VideoPlayer* player = nullptr;
  platform::Button* button = nullptr;
  CPButton* cp = nullptr;
  std::vector<platform::RawImage*> images;

  PromoScene(PlatformKind platform, std::shared_ptr<CPVideoList> list)
      : device(world.AddService(std::make_unique<platform::FakeDevice>(platform))) {
    world.GetLog().AddSink(&log);
    // The object stays inactive while it is put together. On an active object CPButton would set
    // itself up inside AddComponent, before the list below is assigned, and would load the default
    // list instead. SetActive(true) at the end starts the set-up and the first search.
    root.SetActive(false);
    player = &root.AddComponent<platform::VideoPlayer>();
    button = &root.AddComponent<platform::Button>();
    images.push_back(&world.CreateObject("surface", &root).AddComponent<platform::RawImage>());
    platform::SceneObject& hidden = world.CreateObject("frame", &root);
    hidden.SetActive(false);
    images.push_back(&hidden.AddComponent<platform::RawImage>());
    cp = &root.AddComponent<CPButton>();
    cp->_videoList = std::move(list);
    root.SetActive(true);
  }

  bool ImagesEnabled() const {
    for (auto* image : images) {
      if (!image->Enabled()) return false;
    }
    return true;
  }
  // This is not the opposite of ImagesEnabled: with one surface on and one off, both return false.
  bool ImagesDisabled() const {
    for (auto* image : images) {
      if (image->Enabled()) return false;
    }
    return true;
  }
  // The event is only queued, so a frame has to run to deliver it. That frame also moves the video
  // on by 1/60 s.
  void Focus(bool gained) {
    world.GetInput().Queue(platform::InputEvent{gained ? platform::InputKind::FocusGained : platform::InputKind::FocusLost});
    world.RunFrame(1.0 / 60);
  }
  // Whether exactly `draws` numbers were taken from the world's generator
  // since it was in the state of `before` (a draw from a small range takes
  // one, bar a rejection about once in 10^9).
  bool DrewExactly(platform::Random before, int draws) {
    for (int i = 0; i < draws; ++i) before.NextU32();
    // Both generators are copies, so the comparison takes nothing from the world's own. Equal next
    // numbers mean equal positions in the sequence.
    platform::Random now = world.Rng();
    return before.NextU32() == now.NextU32();
  }
};

TEST(CPButton, SetUpFindsPlayerSurfacesAndPlatform) {
  PromoScene scene(PlatformKind::kDesktop, ListOf({Entry("1", "a1", "i1")}));
  EXPECT_EQ(scene.cp->_vp, scene.player);
  EXPECT_EQ(scene.cp->_rawImages, scene.images) << "hidden surfaces count too";
  EXPECT_FALSE(scene.cp->_isAndroid) << "only Android uses the Android links";
  EXPECT_EQ(scene.button->ListenerCount(), 1u);

  PromoScene android(PlatformKind::kAndroid, ListOf({Entry("1", "a1", "i1")}));
  EXPECT_TRUE(android.cp->_isAndroid);
}

TEST(CPButton, AndroidOnlyListPlaysOnAndroidAndGoesBlankOnIosAfterTenDraws) {
  auto list = ListOf({Entry("1", "a1", ""), Entry("2", "a2", ""), Entry("3", "a3", "")});
  for (PlatformKind platform : {PlatformKind::kAndroid, PlatformKind::kIos}) {
    SCOPED_TRACE(std::string(platform::PlatformName(platform)));
    PromoScene scene(platform, list);
    const platform::Random before = scene.world.Rng();
    // Activation in the constructor has already run one search, so its calls are dropped before
    // the one under test.
    scene.video.ClearCalls();
    scene.cp->shuffleVideo();
    const std::string id = "1";
    if (platform == PlatformKind::kAndroid) {
      const std::string clip = list->list[static_cast<size_t>(scene.cp->_mediaIndex)].videoClip.name;
      EXPECT_EQ(scene.video.Calls(), (std::vector<std::string>{"clip " + id + " " + clip, "stop " + id, "play " + id}));
      EXPECT_TRUE(scene.player->IsPlaying());
      EXPECT_TRUE(scene.ImagesEnabled());
      // Each entry has an Android link, so the first draw is accepted.
      EXPECT_TRUE(scene.DrewExactly(before, 1));
    } else {
      EXPECT_TRUE(scene.video.Calls().empty()) << "a blank button plays nothing";
      EXPECT_FALSE(scene.player->IsPlaying());
      EXPECT_TRUE(scene.ImagesDisabled());
      // No entry has an iOS link, so the search uses up its whole allowance of draws before going
      // blank.
      EXPECT_TRUE(scene.DrewExactly(before, CPButton::kMaxDraws));
      EXPECT_TRUE(scene.cp->isEmptyUrl());
    }
  }
}

// Only entry 2 can be opened on iOS: every search shows entry 2 or gives up,
// and a blank button gets its surfaces back at the next search.
TEST(CPButton, NeverShowsAGameWithoutALinkAndRetriesAfterGoingBlank) {
  auto list = ListOf({Entry("0", "a0", ""), Entry("1", "a1", ""), Entry("2", "a2", "i2"), Entry("3", "a3", "")});
  PromoScene scene(PlatformKind::kIos, list);
  int shown = 0, blank = 0;
  bool wasBlank = false, recovered = false;
  for (int i = 0; i < 200; ++i) {
    scene.video.ClearCalls();
    // Switching the object off and on triggers a new search in the same scene, so each round
    // begins in the state the last one left.
    scene.root.SetActive(false);
    scene.root.SetActive(true);
    if (scene.ImagesEnabled()) {
      ++shown;
      // Recovery counts only when a shown round directly follows a blank one.
      recovered = recovered || wasBlank;
      wasBlank = false;
      EXPECT_EQ(scene.cp->_mediaIndex, 2);
      EXPECT_EQ(scene.player->Clip().name, "v2");
      EXPECT_EQ(scene.video.Calls().back(), "play 1");
    } else {
      ++blank;
      wasBlank = true;
      EXPECT_TRUE(scene.ImagesDisabled());
      EXPECT_TRUE(scene.video.Calls().empty());
    }
  }
  // (3/4)^9 of the searches fail, about 15 in 200.
  EXPECT_GT(shown, 150);
  // Without a blank round the recovery check below would have nothing to prove.
  EXPECT_GT(blank, 0);
  EXPECT_TRUE(recovered);
}

TEST(CPButton, OneEntryListPlaysThatEntryEveryTime) {
  PromoScene scene(PlatformKind::kIos, ListOf({Entry("solo", "", "i-solo")}));
  for (int i = 0; i < 5; ++i) {
    scene.video.ClearCalls();
    // Rounds 0, 2 and 4 search through regained focus, rounds 1 and 3 through reactivation; both
    // must give the same three calls, although the clip is already set.
    if (i % 2 == 0) {
      scene.Focus(true);
    } else {
      scene.root.SetActive(false);
      scene.root.SetActive(true);
    }
    EXPECT_EQ(scene.cp->_mediaIndex, 0);
    EXPECT_EQ(scene.video.Calls(), (std::vector<std::string>{"clip 1 vsolo", "stop 1", "play 1"}));
    EXPECT_TRUE(scene.ImagesEnabled());
  }
}

TEST(CPButton, FocusRegainedRestartsTheVideoAndFocusLostLeavesIt) {
  PromoScene scene(PlatformKind::kAndroid, ListOf({Entry("1", "a1", ""), Entry("2", "a2", "")}));
  scene.world.RunFrames(60);
  // One second of playback puts the video well past frame 1, so a restart can be told from normal
  // progress further down.
  EXPECT_GE(scene.player->FrameIndex(), 25);

  const platform::Random before = scene.world.Rng();
  const int64_t frame = scene.player->FrameIndex();
  const int32_t index = scene.cp->_mediaIndex;
  scene.video.ClearCalls();
  scene.Focus(false);
  EXPECT_TRUE(scene.video.Calls().empty());
  EXPECT_TRUE(scene.DrewExactly(before, 0));
  EXPECT_EQ(scene.cp->_mediaIndex, index);
  EXPECT_TRUE(scene.player->IsPlaying());
  EXPECT_GE(scene.player->FrameIndex(), frame) << "the video went on";

  scene.Focus(true);
  EXPECT_TRUE(scene.DrewExactly(before, 1));
  // The first call names the clip that was drawn, which may be either entry, so only the count and
  // the last two calls are fixed.
  ASSERT_EQ(scene.video.Calls().size(), 3u);
  EXPECT_EQ(scene.video.Calls()[1], "stop 1");
  EXPECT_EQ(scene.video.Calls()[2], "play 1");
  EXPECT_TRUE(scene.player->IsPlaying());
  // The frame that delivers the focus event may already have advanced the video, so 1 is allowed
  // as well as 0.
  EXPECT_LE(scene.player->FrameIndex(), 1) << "started again from the beginning";
}

TEST(CPButton, TapOpensTheStoreLinkForThisPlatform) {
  auto list = ListOf({Entry("1", "https://example.invalid/a1", "https://example.invalid/i1")});
  for (PlatformKind platform : {PlatformKind::kAndroid, PlatformKind::kIos}) {
    PromoScene scene(platform, list);
    scene.button->Click();
    const std::string expected = platform == PlatformKind::kAndroid ? "https://example.invalid/a1" : "https://example.invalid/i1";
    EXPECT_EQ(scene.opener.Opened(), std::vector<std::string>{expected});
  }
}

TEST(CPButton, TapOnABlankButtonHandsTheEmptyLinkToTheOpener) {
  PromoScene scene(PlatformKind::kIos, ListOf({Entry("1", "https://example.invalid/a1", "")}));
  // The only entry lacks an iOS link, so the search at activation has already left the button
  // blank.
  ASSERT_TRUE(scene.ImagesDisabled());
  scene.button->Click();
  EXPECT_TRUE(scene.opener.Opened().empty()) << "the opener refuses an empty address";
}

TEST(CPVideoList, GetUrlPicksThePlatformsLink) {
  auto list = ListOf({Entry("0", "a0", "i0"), Entry("1", "", "i1")});
  struct Case {
    int index;
    bool android;
    // Index 2 is one past the end and -1 lies before the start; both give an empty link, the same
    // answer as an entry without one.
    const char* url;
  } cases[] = {{0, true, "a0"}, {0, false, "i0"}, {1, true, ""}, {1, false, "i1"}, {2, true, ""}, {-1, false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(list->getUrl(c.index, c.android), c.url) << c.index << " " << c.android;
  }
}

TEST(CPVideoList, VideoListResourceComesFromTheBuildSettings) {
  auto list = Quillon::LoadVideoListResource("VideoList");
  ASSERT_NE(list, nullptr);
  // The loop indexes both lists with the same i, so their sizes have to match first.
  ASSERT_EQ(list->list.size(), std::size(build_settings::kPromotedGames));
  for (size_t i = 0; i < list->list.size(); ++i) {
    const auto& game = build_settings::kPromotedGames[i];
    EXPECT_EQ(list->getUrl(static_cast<int>(i), true), game.androidUrl);
    EXPECT_EQ(list->getUrl(static_cast<int>(i), false), game.iosUrl);
    // File names count from 1, so entry 0 plays assets/videos/1.mp4.
    EXPECT_EQ(list->list[i].videoClip.path, "assets/videos/" + std::to_string(i + 1) + ".mp4");
  }
  EXPECT_EQ(Quillon::LoadVideoListResource("Other"), nullptr);

  // A button with no list set loads this one.
  platform::World world;
  platform::SceneObject& object = world.CreateObject("cp");
  // The object is active, so AddComponent alone runs the set-up that loads the list, with no frame
  // and none of the services PromoScene adds.
  auto& cp = object.AddComponent<CPButton>();
  ASSERT_NE(cp._videoList, nullptr);
  EXPECT_EQ(cp._videoList->list.size(), list->list.size());
}

}  // namespace
