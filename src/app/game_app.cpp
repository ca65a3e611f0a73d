#include "app/game_app.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/autopilot.h"
#include "app/game_drawer.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/launch_seed.h"
#include "app/platform_setup.h"
#include "app/play_phase.h"
#include "content/game_scene.h"
#include "content/splash_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "game/game_manager.h"
#include "platform/calendar.h"
#include "platform/sdl/sdl_window.h"
#include "platform/desktop/window_loop.h"
#include "platform/scene_load.h"
#include "platform/shown_text.h"
#include "platform/startup_hooks.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace app {

namespace {

// One line whatever the reason quotes (a path with a newline, a window
// system's message): control bytes come out escaped.
int CannotStart(const std::string& why) {
  std::fprintf(stderr, "burstrun: %s\n", platform::ShownText(why, why.size()).c_str());
  return 2;
}

// From the first splash frame to ten seconds into play: the hand-over and
// the game's first seconds (first uses of shaders, clips, sounds) must not
// stall a frame, nor let the game clock reach its cap.
struct StartupFrameWatch {
  static constexpr int kSecondsOfPlay = 10;
  std::chrono::steady_clock::time_point began;
  double longestMs = 0;
  int64_t longestFrame = 0;
  int64_t framesAfterGame = 0;
  int cappedFrames = 0;
  bool done = false;
  void Begin() {
    if (!done) began = std::chrono::steady_clock::now();
  }
  void End(const platform::Time& clock, bool gameOn, int fps) {
    if (done) return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    if (ms > longestMs) {
      longestMs = ms;
      longestFrame = clock.FrameCount();
    }
    if (clock.RealDelta() >= platform::Time::kMaxFrameDelta) ++cappedFrames;
    if (gameOn && ++framesAfterGame >= kSecondsOfPlay * fps) done = true;
  }
};

double SystemUtcNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// "YYYY-MM-DDTHH:MM:SS" local time, the form --now takes; fractions are dropped.
std::string LocalDateTimeText(double utcSeconds) {
  const platform::DateTime local = platform::LocalDateTime(utcSeconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                local.minute, static_cast<int>(local.second));
  return buf;
}

// Set from the signal handler, read by the frame loop: the only state the two share.
std::atomic<bool> stopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnStopSignal(int) { stopSignalled.store(true); }

// Ctrl-C or a kill during a run ends it like the player closing the game:
// the next frame delivers a quit, so the quit call-ins run and the store is
// checkpointed. The previous handlers come back when the run ends.
class StopSignals {
 public:
  StopSignals() {
    stopSignalled.store(false);
    previousInt_ = std::signal(SIGINT, OnStopSignal);
    previousTerm_ = std::signal(SIGTERM, OnStopSignal);
  }
  ~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previousInt_)(int) = SIG_DFL;
  void (*previousTerm_)(int) = SIG_DFL;
};

}  // namespace

int RunGame(const GameOptions& options) {
  // A bad script stops the program before anything else is read or opened.
  // Two players on one touch surface would fight over the finger.
  if (options.bot && !options.scriptPath.empty()) return CannotStart("--bot and --script cannot play together; pick one");
  std::optional<ScriptPlayer> script;
  if (!options.scriptPath.empty()) {
    InputScript parsed = LoadInputScript(options.scriptPath);
    if (!parsed.Ok()) return CannotStart(parsed.error);
    script.emplace(std::move(parsed.events));
  }
  std::optional<PrefEntries> recordedPrefs;
  if (!options.prefsFromRecord.empty()) {
    std::string error;
    recordedPrefs.emplace();
    if (!LoadRecordedPrefs(options.prefsFromRecord, *recordedPrefs, error)) return CannotStart(error);
  }

  // From here on a stop signal waits for the first frame instead of killing the process.
  StopSignals stopSignals;
  // A file-size limit (ulimit -f) must fail the write that passes it, which the
  // store keeps for later and the trace reports, instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  const uint64_t seed = LaunchSeed(options);
  platform::World world(seed);
  platform::StderrLog stderrLog;
  world.GetLog().AddSink(&stderrLog);
  world.Clock().SetTargetFrameRate(options.fps);

  std::unique_ptr<platform::FileTraceSink> trace;
  if (!options.tracePath.empty()) {
    trace = std::make_unique<platform::FileTraceSink>(options.tracePath);
    if (!trace->IsOpen()) return CannotStart("cannot write the trace file " + options.tracePath);
    world.GetTrace().AddSink(trace.get());
  }

  // A recording notes the calendar start in --now's form, so a recorded run
  // without --now starts on the whole second that text names, not a fraction past it.
  std::string now = options.now;
  if (now.empty() && !options.recordPath.empty()) now = LocalDateTimeText(SystemUtcNow());
  InputRecorder recorder;
  if (!options.recordPath.empty() && !recorder.Open(options.recordPath))
    return CannotStart("cannot write the recording " + options.recordPath);
  double start = SystemUtcNow();
  std::string nowFault;
  if (!now.empty() && !platform::ParseLocalDateTime(now, start, &nowFault))
    return CannotStart("--now \"" + platform::ShownText(now) + "\" is refused: " + nowFault);
  world.Clock().SetCalendarStart(start);

  // The pattern data comes first: without it there is no game, and nothing
  // else (store, network, report) should have been touched.
  const std::string patternDir = options.assetsDir + "/patterns";
  content::PatternSetLoadResult loaded = content::LoadPatternSet(patternDir);
  if (!loaded.Ok()) return CannotStart(loaded.error);
  auto patternSet = std::make_shared<content::PatternSet>(std::move(loaded.set));
  auto templates = std::make_shared<content::PatternTemplates>();

  // The window next: without a display or a GL context there is no game to
  // show, and the store should not have been opened for nothing.
  platform::SdlWindow window;
  std::unique_ptr<platform::WindowLoop> windowLoop;
  if (!options.headless) {
    platform::WindowOptions windowOptions;
    if (options.screen.width > 0) {
      windowOptions.width = options.screen.width;
      windowOptions.height = options.screen.height;
    }
    platform::WindowLoopOptions loopOptions;
    loopOptions.fps = options.fps;
    loopOptions.screenshotPath = options.screenshotPath;
    loopOptions.screenshotAt = options.screenshotAt;
    loopOptions.exitAfterScreenshot = options.exitAfterScreenshot;
    loopOptions.benchFrames = options.benchFrames;
    windowOptions.vsync = loopOptions.screenshotPath.empty() && loopOptions.benchFrames == 0;
    std::string error;
    if (!window.Open(windowOptions, error)) return CannotStart(error);
    std::unique_ptr<platform::FrameDrawer> drawer = MakeGameDrawer(options.assetsDir, world.GetLog());
    if (!drawer->Init(error)) return CannotStart(error + " [" + window.ContextDescription() + "]");
    windowLoop = std::make_unique<platform::WindowLoop>(window, std::move(drawer), loopOptions);
  }

  PlatformOptions platformOptions;
  // Two copies writing one store would each overwrite the other's progress.
  std::string storeInUse;
  platformOptions.storeInUse = &storeInUse;
  platformOptions.stopRequested = [] { return stopSignalled.load(); };
  platformOptions.headless = options.headless;
  platformOptions.prefsPath = options.prefsPath;
  platformOptions.dataDir = options.dataDir;
  platformOptions.initialPrefs = std::move(recordedPrefs);
  // Screenshots and benchmarks step a fixed 1/fps per frame: their pictures
  // must not depend on how fast this machine decodes.
  platformOptions.videoInStep = !options.screenshotPath.empty() || options.benchFrames > 0;
  InstallPlatform(world, platformOptions);
  if (!storeInUse.empty()) return CannotStart("the preference store " + storeInUse + "; close that copy first");
  if (windowLoop) {
    windowLoop->Attach(world);
  } else if (options.screen.width > 0) {
    world.Service<platform::UiSystem>()->SetScreenSize(options.screen.width, options.screen.height);
  }

  // The recording's head takes the store before the start-up hooks write to it.
  if (!options.recordPath.empty()) {
    RecordingHeader header;
    header.seed = seed;
    header.now = now;
    header.fps = options.fps;
    const platform::UiSystem* ui = world.Service<platform::UiSystem>();
    header.screen = {ui->ScreenWidth(), ui->ScreenHeight()};
    if (const char* tz = std::getenv("TZ")) header.timeZone = tz;
    header.prefs = world.Prefs().Values();
    recorder.WriteHeader(header);
  }

  platform::RunStartupHooks(world);
  // A trace with lines missing is worse than none: the run ends at the first
  // line that cannot be written (a full disk), with the store saved.
  const auto traceFailed = [&trace] { return trace && trace->Failed(); };

  content::GameSceneOptions sceneOptions;
  sceneOptions.sounds = content::GameSceneSounds::In(options.assetsDir + "/sounds");
  sceneOptions.videoFolder = options.assetsDir + "/videos";
  // Start-up: the splash shows the logo for 3 s while the game scene loads
  // behind it. Its templates are made off the main thread on the desktop;
  // headless makes them at once, so the switch never depends on a thread's pace.
  content::GameScene scene;
  auto makeTemplates = [patternSet, templates] { *templates = content::MakePatternTemplates(*patternSet); };
  platform::SceneDefinition game;
  game.build = [&scene, &sceneOptions, templates](platform::World& w) {
    sceneOptions.patterns = templates;
    scene = content::BuildGameScene(w, sceneOptions);
  };
  if (options.headless) {
    makeTemplates();
  } else {
    game.prepare = makeTemplates;
  }
  world.RegisterScene("Game", game);
  content::BuildSplashScene(world, "Game");

  recorder.AfterFrame(world.GetInput());

  const double frame = 1.0 / options.fps;
  const int64_t frames = options.frames > 0 ? options.frames
                                            : options.seconds > 0 ? static_cast<int64_t>(options.seconds * options.fps + 0.5)
                                                                  : -1;
  bool stopDelivered = false;
  // The longest frame of the start-up, measured on the wall clock.
  StartupFrameWatch watch;
  std::optional<Autopilot> bot;
  if (options.bot) bot.emplace();
  for (int64_t i = 0; (frames < 0 || i < frames) && !world.QuitRequested(); ++i) {
    const double seconds = windowLoop ? windowLoop->BeginFrame(world) : frame;
    if (script) {
      for (platform::InputEvent& e : script->TakeFrame(world.Clock().RealTime() + seconds))
        world.GetInput().Queue(std::move(e));
    }
    if (bot) bot->BeforeFrame(world);
    if (!stopDelivered && (stopSignalled.load() || traceFailed())) {
      world.GetInput().Queue({platform::InputKind::Quit});
      stopDelivered = true;
    }
    // The recorder brackets RunFrame alone: whatever this loop queues, before
    // or after, is the run's input; what the frame queues is the game's own.
    recorder.BeforeFrame(world.GetInput(), world.Clock().RealTime() + seconds);
    watch.Begin();
    world.RunFrame(seconds);
    recorder.AfterFrame(world.GetInput());
    // In a window the drawing counts too: a sprite or clip first shown must
    // not stall the frame either.
    if (windowLoop) windowLoop->EndFrame(world, PlayPhase(scene, world));
    watch.End(world.Clock(), scene.gameManager != nullptr, options.fps);
    if (windowLoop && windowLoop->Finished()) break;
  }
  if (!world.QuitRequested()) {
    world.GetInput().Queue({platform::InputKind::Quit});
    recorder.BeforeFrame(world.GetInput(), world.Clock().RealTime() + frame);
    world.RunFrame(frame);
  }
  if (scene.gameManager) {
    std::printf("burstrun: %lld frames, stage %d, score %d\n", static_cast<long long>(world.Clock().FrameCount()),
                scene.gameManager->Stage, scene.gameManager->score);
  } else {
    std::printf("burstrun: %lld frames, still on the splash\n", static_cast<long long>(world.Clock().FrameCount()));
  }
  std::printf("burstrun: longest start-up frame %.1f ms (frame %lld); frames at the clock's cap: %d\n",
              watch.longestMs, static_cast<long long>(watch.longestFrame), watch.cappedFrames);
  if (traceFailed()) {
    const std::string path = platform::ShownText(options.tracePath, options.tracePath.size());
    return CannotStart("cannot write the trace file " + path + " (" + trace->FailureText() + "); the run was stopped there");
  }
  if (windowLoop) {
    windowLoop->Report();
    return windowLoop->ExitCode();
  }
  return 0;
}

}  // namespace app
