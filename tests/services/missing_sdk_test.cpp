#include <gtest/gtest.h>

#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/facebook_manager.h"

namespace {

// A manager made in a world that was never given its SDK stops the program at
// creation, with one line that names the manager and the missing service,
// rather than failing later on a null SDK somewhere in play.
TEST(MissingSdkDeathTest, TheManagerNamesItselfAndTheMissingService) {
  EXPECT_DEATH(
      {
        platform::World world;
        world.CreateObject("Analytics").AddComponent<FacebookManager>();
      },
      "burstrun: programming error in FacebookManager: the world has no platform::AnalyticsSdk");
  EXPECT_DEATH(
      {
        platform::World world;
        world.CreateObject("Ads").AddComponent<AdsManager>();
      },
      "burstrun: programming error in AdsManager: the world has no platform::AdMediation");
}

}  // namespace
