// Plays the game headless in the program's own configuration (the simulated
// ad network, the libcurl client, null audio) once per fault of the ad
// network or the access report's endpoint, and prints per fault the longest
// frame's wall time and whether play went on:
//   build/tests/fault_runs [report-seconds]
// Ad faults play 150 s of game on the manual clock as fast as the machine
// goes. Report faults play `report-seconds` (30 unless given) at the pace of a
// window, 60 frames a real second, with the HTTP client's posts running
// across frames as in a window, against loopback endpoints started here; the
// time-outs are shortened to 2 s to connect and 5 s in all so a stalled
// endpoint's retry falls inside the run. A last row shows the headless
// program's own HTTP mode, which holds the frame after a post until it is
// answered, against the stalled endpoint.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "content/game_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "platform/startup_hooks.h"
#include "platform/trace.h"
#include "platform/world.h"
#include "services/reporting/accessor.h"
#include "support/fault_play.h"
#include "support/slow_server.h"

namespace {

using platform::SimulatedAdSettings;
using Timing = SimulatedAdSettings::RewardTiming;

enum class Endpoint { Unused, Refused, Status500, Stalled, Slow };

struct Fault {
  const char* name;
  std::function<void(SimulatedAdSettings&)> ads;
  Endpoint endpoint = Endpoint::Unused;
  bool awaitHttp = false;
};

// A loopback port that was bound and closed again: connecting is refused.
std::string RefusedUrl() {
  testsupport::SlowServer probe(200, 0);
  return probe.Url();
}

struct Outcome {
  testing_support::FaultPlayStats stats;
  std::string report;  // the report's log lines after INIT
};

Outcome RunFault(const Fault& fault, const std::shared_ptr<content::PatternTemplates>& templates,
                 double reportSeconds) {
  std::unique_ptr<testsupport::SlowServer> server;
  std::string url;
  switch (fault.endpoint) {
    case Endpoint::Unused: url = RefusedUrl(); break;
    case Endpoint::Refused: url = RefusedUrl(); break;
    case Endpoint::Status500: server = std::make_unique<testsupport::SlowServer>(500, 0); break;
    case Endpoint::Stalled: server = std::make_unique<testsupport::SlowServer>(200, -1); break;
    case Endpoint::Slow: server = std::make_unique<testsupport::SlowServer>(200, 1500); break;
  }
  if (server) url = server->Url();
  // The endpoint is set in-process only; nothing outside the program picks it.
  Quillon::Accessor::endpointSetting = url;

  platform::RecordingTrace trace;
  Outcome outcome;
  {
    platform::World world(1);
    world.GetTrace().AddSink(&trace);
    world.Clock().SetCalendarStart(1798243200.0 + 12 * 3600);
    // Stage 5 offers fever at each try; a score above 50 000 offers to keep it.
    world.Prefs().SetInt("stage", 5);
    world.Prefs().SetInt("score", 60000);
    app::PlatformOptions options;
    options.headless = true;
    options.headlessAwaitsHttp = fault.awaitHttp;
    options.httpSettings = platform::HttpSettings{2000, 5000};
    SimulatedAdSettings ads = SimulatedAdSettings::Headless();
    if (fault.ads) fault.ads(ads);
    options.adSettings = ads;
    app::InstallPlatform(world, options);
    platform::RunStartupHooks(world);
    content::GameSceneOptions sceneOptions;
    sceneOptions.patterns = templates;
    sceneOptions.playMusic = false;
    content::GameScene scene = content::BuildGameScene(world, sceneOptions);

    testing_support::FaultPlay play(world, scene, trace);
    testing_support::FaultPlayOptions playOptions;
    if (fault.endpoint != Endpoint::Unused) {
      playOptions.seconds = reportSeconds;
      playOptions.paceRealTime = !fault.awaitHttp;
    }
    outcome.stats = play.Run(playOptions);
    world.GetTrace().RemoveSink(&trace);
  }
  Quillon::Accessor::endpointSetting.clear();
  for (const auto& e : trace.Events()) {
    if (e.value("ev", "") != "log") continue;
    const std::string text = e.value("text", "");
    if (text.rfind("[TALLYBEAT] ", 0) == 0 && text != "[TALLYBEAT] INIT") {
      outcome.report += (outcome.report.empty() ? "" : "; ") + text.substr(12);
    }
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const double reportSeconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  const content::PatternSetLoadResult patterns = content::LoadPatternSet(BURSTRUN_ASSETS "/patterns");
  if (!patterns.Ok()) {
    std::fprintf(stderr, "%s\n", patterns.error.c_str());
    return 2;
  }
  auto templates = std::make_shared<content::PatternTemplates>(content::MakePatternTemplates(patterns.set));

  const std::vector<Fault> faults = {
      {"none", nullptr},
      {"ads: no fill", [](SimulatedAdSettings& s) { s.fillRate = 0; }},
      {"ads: 3 load failures in a row", [](SimulatedAdSettings& s) { s.loadPattern = "---+"; }},
      {"ads: display failure", [](SimulatedAdSettings& s) { s.displayFailureCode = 5601; }},
      {"ads: reward after close", [](SimulatedAdSettings& s) { s.rewardTiming = Timing::AfterClose; }},
      {"ads: reward never", [](SimulatedAdSettings& s) { s.rewardTiming = Timing::Never; }},
      {"ads: close without reward", [](SimulatedAdSettings& s) { s.autoCloseSeconds = 2; }},
      {"report: connection refused", nullptr, Endpoint::Refused},
      {"report: HTTP 500", nullptr, Endpoint::Status500},
      {"report: timeout (stalled)", nullptr, Endpoint::Stalled},
      {"report: slow answer (1.5 s)", nullptr, Endpoint::Slow},
      {"report: stalled, headless await", nullptr, Endpoint::Stalled, true},
  };
  std::printf("%-34s %9s %6s %6s %6s %6s %8s %7s %6s  %s\n", "fault", "longest", "play", "starts", "deaths",
              "clears", "rv shown", "rewards", "inter", "report");
  bool allContinued = true;
  for (const Fault& fault : faults) {
    const Outcome o = RunFault(fault, templates, reportSeconds);
    const testing_support::FaultPlayStats& s = o.stats;
    allContinued = allContinued && s.PlayContinued();
    std::printf("%-34s %6.1f ms %6s %6d %6d %6d %8d %7d %6d  %s%s\n", fault.name, s.longestFrameMs,
                s.PlayContinued() ? "goes" : "STOPS", s.starts, s.deaths, s.clears, s.rewardedDisplayed,
                s.rewardsRouted, s.interstitialsShown, o.report.c_str(), s.stuck.empty() ? "" : (" stuck: " + s.stuck).c_str());
    std::fflush(stdout);
  }
  return allContinued ? 0 : 1;
}
