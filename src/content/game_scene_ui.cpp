// The UI, on one canvas of 1080 x 1920 portrait units, origin at the centre,
// y up; children later in the list lie on top. Index, bottom to top:
//   BuildTouchSurface    the run control under everything
//   BuildHud             stage numbers, progress bar, score, best score
//   BuildEndingResult    the ending's points, multiplier and slot labels
//   BuildFeverGauge      in the top bar, under the score
//   BuildStartScreen     settings row, touch prompt
//   BuildCrossPromotion  the promoted game's video button
//   BuildFeverOffer      the fever button and its countdown ring
//   BuildScorePanels     the change-ball panel and the tower's rising points
//   BuildDeathOverlay    the score line and the keep-score offer
//   BuildLoadingCover    the cover before an interstitial, over everything
//
// Sprites the renderer draws (assets/images/<name>.png):
//   progress_back, progress_fill, gauge_frame, gauge_fill, gauge_fill_fever,
//   gauge_warning, sound_on, sound_off, vibration_on, vibration_off,
//   sns_photo, sns_video, sns_chat, touch_hand, fever_offer,
//   fever_offer_ring, keep_score_button, keep_guard, count_1, count_2,
//   count_3, change_ball_panel, loading_cover, cp_frame.
#include <string>

#include "content/game_scene_parts.h"
#include "content/rising_text.h"
#include "content/world_label.h"
#include "game/game_manager.h"
#include "platform/audio.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_raw_image.h"
#include "platform/ui_text.h"
#include "platform/video_player.h"
#include "platform/world.h"
#include "player/player.h"
#include "player/player_control.h"
#include "services/ads_manager.h"
#include "services/cp_button.h"
#include "services/cp_video_list.h"
#include "shell/in_game_scaler.h"
#include "shell/setting.h"

namespace content::scene_parts {

namespace {


// The settings row (canvas units): how far the settings panel lifts its
// buttons above the places the start screen gives them, and their side.
constexpr float kSettingsRowLift = 170;
constexpr float kSettingsButtonSide = 160;
// Where a slot's label floats: over the slot's near end, in front of the tower.
const Vec3 kSlotLabelLift(0, 0.9f, -1.3f);

// Beneath everything: the touch surface that runs the character.
PlayerControl& BuildTouchSurface(SceneBuild& b, SceneObject& canvas, const CharacterParts& character,
                                 const Speakers& speakers) {
  SceneObject& touch = Ui(b.world, "TouchSurface", &canvas, Vec2(0, 0));
  touch.AddComponent<platform::PointerSurface>();
  PlayerControl& control = touch.AddComponent<PlayerControl>();
  control.Player = &character.object;
  control.PlayerAni = &character.animator;
  control.cameraControl = b.scene.cameraControl;
  control.feverSound = &speakers.feverSound;
  control.defaultGazeImage = Sprite{"gauge_fill"};
  control.defaultFeverImage = Sprite{"gauge_fill_fever"};
  b.scene.playerControl = &control;
  b.gm.playerControl = &control;
  return control;
}

// Top bar: stage numbers either side of the progress bar, score below.
SceneObject& BuildHud(SceneBuild& b, SceneObject& canvas) {
  World& world = b.world;
  GameManager& gm = b.gm;
  SceneObject& hud = Ui(world, "Hud", &canvas, Vec2(0, 0));
  // On screens taller than 1:2 the top bar shrinks toward the centre, clear
  // of the rounded corners and the camera notch.
  hud.AddComponent<InGameScaler>();
  gm.CurrentStageText = &UiText(world, "CurrentStageText", &hud, Vec2(-410, 830), "1", 70, Vec2(120, 100));
  gm.NextStageText = &UiText(world, "NextStageText", &hud, Vec2(410, 830), "2", 70, Vec2(120, 100));
  UiImage(world, "ProgressBack", &hud, Vec2(0, 830), Vec2(640, 44), "progress_back");
  Image& progress = UiImage(world, "progressBar", &hud, Vec2(0, 830), Vec2(640, 44), "progress_fill");
  progress.SetFillMethod(platform::FillMethod::Horizontal);
  progress.SetFillAmount(0);
  gm.progressBar = &progress;
  gm.scoreText = &UiText(world, "scoreText", &hud, Vec2(0, 700), "0", 120, Vec2(600, 140));
  gm.bestScoreText = &UiText(world, "bestScoreText", &hud, Vec2(0, 600), "BEST : 0", 50, Vec2(600, 70));
  return hud;
}

// The ending's result, from the walk line to the stage close: the tower
// points and the multiplier side by side, their product below, and a label
// over each slot. The result stands low on the screen, under the character,
// where only the end of the track lies behind it: over the tower it would
// cover the levels the balls are thrown at and crowd the slot labels. Unscaled at the canvas origin, so the labels' local
// positions are the canvas points where their slots appear.
void BuildEndingResult(SceneBuild& b, SceneObject& canvas, Player& player, platform::CameraBrain& brain) {
  World& world = b.world;
  GameManager& gm = b.gm;
  SceneObject& result = Hidden(Ui(world, "EndingResult", &canvas, Vec2(0, 0)));
  gm.targetScoreText = &UiText(world, "targetScoreText", &result, Vec2(-160, -560), "", 90, Vec2(420, 110));
  gm.rouletteScoreText = &UiText(world, "rouletteScoreText", &result, Vec2(170, -560), "", 90, Vec2(300, 110));
  gm.currentScoreText = &UiText(world, "currentScoreText", &result, Vec2(0, -690), "", 110, Vec2(900, 130));
  for (SceneObject* slot : b.scene.slots) {
    const std::string label = "x" + slot->Tag().substr(1);
    Text& text = UiText(world, (label + "Label").c_str(), &result, Vec2(0, 0), label.c_str(), 80, Vec2(220, 100));
    WorldLabel& place = text.Object().AddComponent<WorldLabel>();
    place.anchor = slot;
    place.offset = kSlotLabelLift;
    place.brain = &brain;
    place.canvas = b.scene.canvas;
  }
  player.endingResult = &result;
}

// Fever gauge under the score; shown by the run control once it builds up.
void BuildFeverGauge(SceneBuild& b, SceneObject& hud, PlayerControl& control) {
  World& world = b.world;
  Image& gaugeFrame = UiImage(world, "feverGaze", &hud, Vec2(0, 520), Vec2(620, 70), "gauge_frame");
  Hidden(gaugeFrame.Object());
  Image& gaugeFill = UiImage(world, "feverGazeFill", &gaugeFrame.Object(), Vec2(0, 0), Vec2(600, 52), "gauge_fill");
  gaugeFill.SetFillMethod(platform::FillMethod::Horizontal);
  gaugeFill.SetFillAmount(0);
  SceneObject& warning = UiImage(world, "warningImage", &gaugeFrame.Object(), Vec2(350, 0), Vec2(80, 80),
                                 "gauge_warning").Object();
  control.feverGaze = &gaugeFrame;
  control.feverGazeFill = &gaugeFill;
  control.warningImage = &Hidden(warning);
}

// The start screen. The settings panel holds the three buttons; the touch
// prompt and the cross-promotion button stand beside it, because the start
// screen's slide-out moves and hides them on their own.
// The buttons' places (y = -900) are the panel's own; the panel lifts the
// row clear of the bottom edge, which every window shape shows at -960 or
// lower, and of the banner ad a phone shows along it (about 150 units).
void BuildStartScreen(SceneBuild& b, SceneObject& canvas, const Speakers& speakers) {
  World& world = b.world;
  GameManager& gm = b.gm;
  SceneObject& panel = Ui(world, "settingPanel", &canvas, Vec2(0, kSettingsRowLift));
  Setting& setting = panel.AddComponent<Setting>();
  const Vec2 buttonSize(kSettingsButtonSide, kSettingsButtonSide);
  Button& soundButton = UiButton(world, "soundBtn", &panel, Vec2(-330, -900), buttonSize, "sound_on");
  Button& vibrationButton = UiButton(world, "vibrationBtn", &panel, Vec2(0, -900), buttonSize, "vibration_on");
  Button& snsButton = UiButton(world, "snsBtn", &panel, Vec2(330, -900), buttonSize, "sns_photo");
  soundButton.AddListener([&setting] { setting.SoundBtn(); });
  vibrationButton.AddListener([&setting] { setting.VibrationBtn(); });
  snsButton.AddListener([&setting] { setting.SnsBtn(); });
  setting.soundImg = soundButton.Object().GetComponent<Image>();
  setting.vibrationImg = vibrationButton.Object().GetComponent<Image>();
  setting.snsBtnImage = snsButton.Object().GetComponent<Image>();
  setting.snsImageList = {Sprite{"sns_photo"}, Sprite{"sns_video"}, Sprite{"sns_chat"}};
  setting.soundImageList = {Sprite{"sound_off"}, Sprite{"sound_on"}};
  setting.vibrationImageList = {Sprite{"vibration_off"}, Sprite{"vibration_on"}};
  // Music and the two effect sources heard most; the fever sound is a single
  // cue at fever start and follows the wall-break source's volume.
  setting.sound = &speakers.music;
  setting.sound2 = &speakers.blockSound;
  setting.sound3 = &speakers.scoreSound;
  b.scene.setting = &setting;
  gm.settingPanel = &panel;
  gm.soundBtn = &soundButton.Object();
  gm.vibrationBtn = &vibrationButton.Object();
  gm.snsBtn = &snsButton.Object();
  gm.touchToStart =
      &UiText(world, "touchToStart", &canvas, Vec2(0, -600), "HOLD TO RUN", 80, Vec2(900, 120)).Object();
  // A pressing hand above the prompt; a child, so the prompt's slide-out and
  // hiding take it along. Images let presses through to the touch surface.
  UiImage(world, "touchHand", gm.touchToStart, Vec2(0, 150), Vec2(160, 160), "touch_hand");
}

// Cross-promotion: a framed video surface playing one of the promoted
// games; a tap opens its store page.
void BuildCrossPromotion(SceneBuild& b, SceneObject& canvas) {
  World& world = b.world;
  Button& cpButton = UiButton(world, "cp", &canvas, Vec2(-330, 400), Vec2(220, 220), "cp_frame");
  platform::RawImage& promoSurface =
      Ui(world, "CPVideo", &cpButton.Object(), Vec2(0, 0)).AddComponent<platform::RawImage>(Vec2(200, 200));
  platform::VideoPlayer& promoPlayer = cpButton.Object().AddComponent<platform::VideoPlayer>();
  promoPlayer.AddTargetImage(&promoSurface);
  promoPlayer.SetLooping(true);
  // The canvas is still hidden here, so the list is in place before the button's creation.
  cpButton.Object().AddComponent<Quillon::CPButton>()._videoList = Quillon::BuiltInVideoList(b.options.videoFolder);
  b.gm.cp = &cpButton.Object();
}

// The fever offer: a button with a ring that empties over its three-second
// countdown. Shown at launch when the stored stage is 5 or later, as the
// stage reset does for the tries that follow.
void BuildFeverOffer(SceneBuild& b, SceneObject& canvas) {
  World& world = b.world;
  GameManager& gm = b.gm;
  Button& feverButton = UiButton(world, "feverRvBtn", &canvas, Vec2(330, 400), Vec2(240, 240), "fever_offer");
  feverButton.AddListener([&gm] { gm.StartFeverBtn(); });
  Image& ring = UiImage(world, "feverRVGaze", &feverButton.Object(), Vec2(0, 0), Vec2(260, 260), "fever_offer_ring");
  ring.SetFillMethod(platform::FillMethod::Radial);
  gm.feverRvBtn = &feverButton.Object();
  gm.feverRVGaze = &ring;
  gm.feverCount = &UiText(world, "feverCount", &feverButton.Object(), Vec2(0, -160), "3 : 00", 50, Vec2(240, 70));
  feverButton.Object().SetActive(world.Prefs().GetInt("stage", 1) >= 5);
}

void BuildScorePanels(SceneBuild& b, SceneObject& canvas) {
  World& world = b.world;
  GameManager& gm = b.gm;
  gm.changeBallPanel = &Hidden(
      UiImage(world, "changeBallPanel", &canvas, Vec2(0, 0), Vec2(900, 900), "change_ball_panel").Object());
  // The tower's floating points; the level that is hit shows it, and it
  // rises, fades and hides itself.
  Text& effect = UiText(world, "TargetScoreEffectText", &canvas, Vec2(0, 400), "", 110, Vec2(500, 140));
  Hidden(effect.Object()).AddComponent<RisingText>();
  gm.TargetScoreEffectText = &effect;
}

// The death overlay: black at 100/255 over every window shape (the fit rule
// can show more than 1080 x 1920), with the score line and the keep-score
// offer and its countdown inside it, so hiding the overlay hides them all.
void BuildDeathOverlay(SceneBuild& b, SceneObject& canvas) {
  World& world = b.world;
  GameManager& gm = b.gm;
  Image& overlay = UiImage(world, "gameoverPanel", &canvas, Vec2(0, 0), Vec2(4000, 4000), "");
  overlay.SetColor(Color(0, 0, 0, 100 / 255.0f));
  SceneObject& overlayObject = overlay.Object();
  gm.keepScoreText = &UiText(world, "keepScoreText", &overlayObject, Vec2(0, 250), "score : 0", 80, Vec2(900, 110));
  SceneObject& keep = Ui(world, "KeepScoreParent", &overlayObject, Vec2(0, -150));
  Button& keepButton = UiButton(world, "KeepScoreBtn", &keep, Vec2(0, 0), Vec2(480, 160), "keep_score_button");
  keepButton.AddListener([&gm] { gm.KeepScoreBtn(); });
  gm.keepGuardImg = &UiImage(world, "keepGuardImg", &keep, Vec2(0, 0), Vec2(520, 200), "keep_guard").Object();
  gm.keepScoreCountImage = &UiImage(world, "keepScoreCountImage", &keep, Vec2(0, 200), Vec2(160, 160), "count_3");
  // Index 2 shows "3": the countdown runs from the last entry down.
  gm.keepScoreCountList = {Sprite{"count_1"}, Sprite{"count_2"}, Sprite{"count_3"}};
  gm.KeepScoreParent = &Hidden(keep);
  gm.gameoverPanel = &Hidden(overlayObject);
}

// Above everything: the cover the ads show just before an interstitial.
void BuildLoadingCover(SceneBuild& b, SceneObject& canvas) {
  Image& cover = UiImage(b.world, "pannelLoading", &canvas, Vec2(0, 0), Vec2(4000, 4000), "loading_cover");
  cover.SetColor(Color(0, 0, 0, 1));
  b.scene.ads->pannelLoading = &Hidden(cover.Object());
}

}  // namespace

void BuildUi(SceneBuild& b, const CharacterParts& character, platform::CameraBrain& brain, const Speakers& speakers) {
  SceneObject& canvas = Make(b.world, "Canvas", &b.stage);
  b.scene.canvas = &canvas.AddComponent<platform::Canvas>();
  PlayerControl& control = BuildTouchSurface(b, canvas, character, speakers);
  SceneObject& hud = BuildHud(b, canvas);
  BuildEndingResult(b, canvas, character.player, brain);
  BuildFeverGauge(b, hud, control);
  BuildStartScreen(b, canvas, speakers);
  BuildCrossPromotion(b, canvas);
  BuildFeverOffer(b, canvas);
  BuildScorePanels(b, canvas);
  BuildDeathOverlay(b, canvas);
  BuildLoadingCover(b, canvas);
}

}  // namespace content::scene_parts
