// Runs the game from the command line's options. Index, in the order a run
// takes them:
//   CannotStart, StartupFrameWatch, clocks, StopSignals   what the steps share
//   ReadRunInputs        the script and a recording's store, before anything opens
//   OpenTrace, StartCalendar, the platform's frame host   refusals come early
//   InstallGamePlatform, SizeScreen, WriteRecordingHead   the store and devices
//   RegisterScenes       the splash, then the game scene behind it
//   PlayFrame, QueueRunInput, CloseWithQuit               the frames
//   PrintRunSummary, RunExitCode                          the end of the run
//   GameRun, StartGame   the steps in order, the frames one at a time
//   RunGame              a whole run in a loop of its own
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
#include "content/game_scene_preparation.h"
#include "content/splash_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "game/game_manager.h"
#include "platform/calendar.h"
#include "platform/frame_host.h"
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


// The command line's own input files, read before anything else is opened.
struct RunInputs {
  std::optional<ScriptPlayer> script;
  std::optional<PrefEntries> recordedPrefs;
};

bool ReadRunInputs(const GameOptions& options, RunInputs& inputs, std::string& error) {
  // Two players on one touch surface would fight over the finger.
  if (options.bot && !options.scriptPath.empty()) {
    error = "--bot and --script cannot play together; pick one";
    return false;
  }
  if (!options.scriptPath.empty()) {
    InputScript parsed = LoadInputScript(options.scriptPath);
    if (!parsed.Ok()) {
      error = parsed.error;
      return false;
    }
    inputs.script.emplace(std::move(parsed.events));
  }
  if (!options.prefsFromRecord.empty()) {
    inputs.recordedPrefs.emplace();
    if (!LoadRecordedPrefs(options.prefsFromRecord, *inputs.recordedPrefs, error)) return false;
  }
  return true;
}

bool OpenTrace(const GameOptions& options, platform::World& world, std::unique_ptr<platform::FileTraceSink>& trace,
               std::string& error) {
  if (options.tracePath.empty()) return true;
  trace = std::make_unique<platform::FileTraceSink>(options.tracePath);
  if (!trace->IsOpen()) {
    error = "cannot write the trace file " + options.tracePath;
    return false;
  }
  world.GetTrace().AddSink(trace.get());
  return true;
}

// A trace with lines missing is worse than none: the run ends at the first
// line that cannot be written (a full disk), with the store saved.
bool TraceFailed(const platform::FileTraceSink* trace) { return trace && trace->Failed(); }

// A recording notes the calendar start in --now's form, so a recorded run
// without --now starts on the whole second that text names, not a fraction past it.
std::string CalendarStartText(const GameOptions& options) {
  if (options.now.empty() && !options.recordPath.empty()) return LocalDateTimeText(SystemUtcNow());
  return options.now;
}

bool StartCalendar(const std::string& now, platform::World& world, std::string& error) {
  double start = SystemUtcNow();
  std::string nowFault;
  if (!now.empty() && !platform::ParseLocalDateTime(now, start, &nowFault)) {
    error = "--now \"" + platform::ShownText(now) + "\" is refused: " + nowFault;
    return false;
  }
  world.Clock().SetCalendarStart(start);
  return true;
}

// Fills `storeInUse` when another running copy holds the store: two copies
// writing one store would each overwrite the other's progress.
void InstallGamePlatform(const GameOptions& options, platform::World& world, std::optional<PrefEntries> recordedPrefs,
                         std::string& storeInUse) {
  PlatformOptions platformOptions;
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
}

// The UI learns the screen from the window, or headless from --size.
void SizeScreen(const GameOptions& options, platform::World& world, platform::FrameHost* windowLoop) {
  if (windowLoop) {
    windowLoop->Attach(world);
  } else if (options.screen.width > 0) {
    world.Require<platform::UiSystem>("RunGame").SetScreenSize(options.screen.width, options.screen.height);
  }
}

// The recording's head takes the store before the start-up hooks write to it.
void WriteRecordingHead(const GameOptions& options, platform::World& world, uint64_t seed, const std::string& now,
                        InputRecorder& recorder) {
  if (options.recordPath.empty()) return;
  RecordingHeader header;
  header.seed = seed;
  header.now = now;
  header.fps = options.fps;
  const platform::UiSystem& ui = world.Require<platform::UiSystem>("RunGame");
  header.screen = {ui.ScreenWidth(), ui.ScreenHeight()};
  if (const char* tz = std::getenv("TZ")) header.timeZone = tz;
  header.prefs = world.Prefs().Values();
  recorder.WriteHeader(header);
}

// Start-up: the splash shows the logo for 3 s while the game scene is
// prepared behind it, a slice a frame (the templates and sound clips, then
// the pool's copies made ahead), so the switch frame only switches the scene
// on. `scene` is filled when the game scene is built.
void RegisterScenes(const GameOptions& options, platform::World& world,
                    std::shared_ptr<const content::PatternSet> patternSet, content::GameScene& scene) {
  auto templates = std::make_shared<content::PatternTemplates>();
  content::GameSceneOptions sceneOptions;
  sceneOptions.sounds = content::GameSceneSounds::In(options.assetsDir + "/sounds");
  sceneOptions.videoFolder = options.assetsDir + "/videos";
  sceneOptions.patterns = templates;
  auto preparation = std::make_shared<content::GameScenePreparation>(std::move(patternSet), templates,
                                                                     sceneOptions.sounds, options.fps);
  platform::SceneDefinition game;
  game.build = [&scene, sceneOptions](platform::World& w) { scene = content::BuildGameScene(w, sceneOptions); };
  game.prepare = [preparation](platform::World& w) { return preparation->Step(w); };
  world.RegisterScene("Game", game);
  content::BuildSplashScene(world, "Game");
}

// Run length in frames; -1: until quit.
int64_t FramesToRun(const GameOptions& options) {
  if (options.frames > 0) return options.frames;
  if (options.seconds > 0) return static_cast<int64_t>(options.seconds * options.fps + 0.5);
  return -1;
}

// What the frames of a run touch besides the world.
struct RunLoop {
  const GameOptions& options;
  platform::World& world;
  platform::FrameHost* window;  // null headless
  std::optional<ScriptPlayer>& script;
  InputRecorder& recorder;
  const content::GameScene& scene;
  const platform::FileTraceSink* trace;
};

// The run's own input for the coming frame: the script's lines that fall in
// it, the autopilot's finger, and one quit on a stop signal or a failed trace.
void QueueRunInput(const RunLoop& run, std::optional<Autopilot>& bot, double seconds, bool& stopDelivered) {
  platform::World& world = run.world;
  if (run.script) {
    for (platform::InputEvent& e : run.script->TakeFrame(world.Clock().RealTime() + seconds))
      world.GetInput().Queue(std::move(e));
  }
  if (bot) bot->BeforeFrame(world);
  if (!stopDelivered && (stopSignalled.load() || TraceFailed(run.trace))) {
    world.GetInput().Queue({platform::InputKind::Quit});
    stopDelivered = true;
  }
}

// The state a run carries from frame to frame. The start-up's watch keeps
// its longest frame on the wall clock and the frames that reached the clock's cap.
struct FrameState {
  int64_t played = 0;
  int64_t frames = -1;  // -1: until quit
  bool stopDelivered = false;
  StartupFrameWatch watch;
  std::optional<Autopilot> bot;
};

// One frame; false once the run's length, a quit or the window's end is reached.
bool PlayFrame(const RunLoop& run, FrameState& state) {
  platform::World& world = run.world;
  if ((state.frames >= 0 && state.played >= state.frames) || world.QuitRequested()) return false;
  ++state.played;
  const double seconds = run.window ? run.window->BeginFrame(world) : 1.0 / run.options.fps;
  QueueRunInput(run, state.bot, seconds, state.stopDelivered);
  // The recorder brackets RunFrame alone: whatever this loop queues, before
  // or after, is the run's input; what the frame queues is the game's own.
  run.recorder.BeforeFrame(world.GetInput(), world.Clock().RealTime() + seconds);
  state.watch.Begin();
  world.RunFrame(seconds);
  run.recorder.AfterFrame(world.GetInput());
  // In a window the drawing counts too: a sprite or clip first shown must
  // not stall the frame either.
  if (run.window) run.window->EndFrame(world, PlayPhase(run.scene, world));
  state.watch.End(world.Clock(), run.scene.gameManager != nullptr, run.options.fps);
  return !(run.window && run.window->Finished());
}

// A run that ends by its length closes like a quit, so the quit call-ins run.
void CloseWithQuit(const RunLoop& run) {
  platform::World& world = run.world;
  if (world.QuitRequested()) return;
  const double frame = 1.0 / run.options.fps;
  world.GetInput().Queue({platform::InputKind::Quit});
  run.recorder.BeforeFrame(world.GetInput(), world.Clock().RealTime() + frame);
  world.RunFrame(frame);
}

void PrintRunSummary(const platform::World& world, const content::GameScene& scene, const StartupFrameWatch& watch) {
  const auto frames = static_cast<long long>(world.Clock().FrameCount());
  if (scene.gameManager) {
    std::printf("burstrun: %lld frames, stage %d, score %d\n", frames, scene.gameManager->Stage,
                scene.gameManager->score);
  } else {
    std::printf("burstrun: %lld frames, still on the splash\n", frames);
  }
  std::printf("burstrun: longest start-up frame %.1f ms (frame %lld); frames at the clock's cap: %d\n",
              watch.longestMs, static_cast<long long>(watch.longestFrame), watch.cappedFrames);
}

int RunExitCode(const GameOptions& options, const platform::FileTraceSink* trace, platform::FrameHost* windowLoop) {
  if (TraceFailed(trace)) {
    const std::string path = platform::ShownText(options.tracePath, options.tracePath.size());
    return CannotStart("cannot write the trace file " + path + " (" + trace->FailureText() + "); the run was stopped there");
  }
  if (windowLoop) {
    windowLoop->Report();
    return windowLoop->ExitCode();
  }
  return 0;
}

}  // namespace

// Everything a run holds, in the order it is made (and the reverse of the
// order it goes): the world outlives the host that draws it.
struct GameRun::State {
  explicit State(const GameOptions& o) : options(o) {}
  GameOptions options;
  RunInputs inputs;
  // From here on a stop signal waits for the first frame instead of killing the process.
  StopSignals stopSignals;
  std::optional<platform::World> world;
  platform::StderrLog stderrLog;
  std::unique_ptr<platform::FileTraceSink> trace;
  InputRecorder recorder;
  std::unique_ptr<platform::FrameHost> window;
  content::GameScene scene;
  std::optional<RunLoop> loop;
  FrameState frame;
  bool closed = false;
};

GameRun::GameRun(std::unique_ptr<State> state) : state_(std::move(state)) {}
GameRun::~GameRun() = default;

bool GameRun::Frame() { return PlayFrame(*state_->loop, state_->frame); }

platform::World& GameRun::GetWorld() { return *state_->world; }

platform::FrameHost* GameRun::Host() { return state_->window.get(); }

int GameRun::Finish() {
  State& s = *state_;
  if (!s.closed) {
    s.closed = true;
    CloseWithQuit(*s.loop);
    PrintRunSummary(*s.world, s.scene, s.frame.watch);
  }
  return RunExitCode(s.options, s.trace.get(), s.window.get());
}

// Each step that can refuse the run comes before the ones it would waste:
// the input files, the trace, the recording and the date, the pattern data,
// the window, and only then the store and the network.
std::unique_ptr<GameRun> StartGame(const GameOptions& options, int& exitCode) {
  auto state = std::make_unique<GameRun::State>(options);
  GameRun::State& s = *state;
  exitCode = 2;
  std::string error;
  if (!ReadRunInputs(options, s.inputs, error)) {
    CannotStart(error);
    return nullptr;
  }

  // A file-size limit (ulimit -f) must fail the write that passes it, which the
  // store keeps for later and the trace reports, instead of killing the game.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const uint64_t seed = LaunchSeed(options);
  platform::World& world = s.world.emplace(seed);
  world.GetLog().AddSink(&s.stderrLog);
  world.Clock().SetTargetFrameRate(options.fps);
  auto refuse = [](const std::string& why) -> std::unique_ptr<GameRun> {
    CannotStart(why);
    return nullptr;
  };
  if (!OpenTrace(options, world, s.trace, error)) return refuse(error);

  const std::string now = CalendarStartText(options);
  if (!options.recordPath.empty() && !s.recorder.Open(options.recordPath))
    return refuse("cannot write the recording " + options.recordPath);
  if (!StartCalendar(now, world, error)) return refuse(error);

  // Without the pattern data there is no game: nothing else (store, network,
  // report) should have been touched.
  content::PatternSetLoadResult loaded = content::LoadPatternSet(options.assetsDir + "/patterns");
  if (!loaded.Ok()) return refuse(loaded.error);
  auto patternSet = std::make_shared<const content::PatternSet>(std::move(loaded.set));

  // The store should not be opened for a window that cannot open. Without a
  // display or a GL context there is no game to show; headless has no host.
  if (!options.headless) {
    s.window = OpenFrameHost(options, world, error);
    if (!s.window) return refuse(error);
  }

  std::string storeInUse;
  InstallGamePlatform(options, world, std::move(s.inputs.recordedPrefs), storeInUse);
  if (!storeInUse.empty()) return refuse("the preference store " + storeInUse + "; close that copy first");
  SizeScreen(options, world, s.window.get());
  WriteRecordingHead(options, world, seed, now, s.recorder);

  platform::RunStartupHooks(world);
  RegisterScenes(options, world, patternSet, s.scene);
  s.recorder.AfterFrame(world.GetInput());

  s.loop.emplace(RunLoop{s.options, world, s.window.get(), s.inputs.script, s.recorder, s.scene, s.trace.get()});
  s.frame.frames = FramesToRun(options);
  if (options.bot) s.frame.bot.emplace();
  exitCode = 0;
  return std::unique_ptr<GameRun>(new GameRun(std::move(state)));
}

int RunGame(const GameOptions& options) {
  int exitCode = 0;
  std::unique_ptr<GameRun> run = StartGame(options, exitCode);
  if (!run) return exitCode;
  while (run->Frame()) {
  }
  return run->Finish();
}

}  // namespace app
