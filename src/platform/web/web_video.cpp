#include "platform/web/web_video.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The page side: one record per player in Module.burstrunVideos, holding its
// element, the blob URL of its clip and the first failure the element met.
// (Double quotes only in these bodies: the C preprocessor reads them first.)
// The elements are never put in the document: a browser plays a detached
// muted video and lets it be drawn into WebGL, and the page's layout stays the
// window backend's alone.

// clang-format off
EM_JS(void, burstrun_video_create, (int id), {
  var video = document.createElement("video");
  video.muted = true;
  video.defaultMuted = true;
  video.playsInline = true;
  video.setAttribute("muted", "");
  video.setAttribute("playsinline", "");
  video.preload = "auto";
  var player = { video: video, url: null, remote: false, failure: "" };
  var reasons = ["", "loading was aborted", "it could not be read", "the browser cannot decode it",
                 "the browser does not play this format"];
  video.addEventListener("error", function() {
    if (!player.url || player.failure) return;
    var e = video.error;
    if (player.remote && e && (e.code === 2 || e.code === 4)) {
      player.failure = "not in the page's files, and not fetched and played from " + player.url;
    } else {
      player.failure = e ? (reasons[e.code] || ("media error " + e.code)) : "media error";
    }
  });
  (Module.burstrunVideos = Module.burstrunVideos || {})[id] = player;
});

EM_JS(void, burstrun_video_set_source, (int id, const unsigned char* data, int size), {
  var player = Module.burstrunVideos[id];
  var video = player.video;
  video.pause();
  if (player.url && player.url.startsWith("blob:")) URL.revokeObjectURL(player.url);
  player.url = null;
  player.remote = false;
  player.failure = "";
  if (size > 0) {
    player.url = URL.createObjectURL(new Blob([HEAPU8.slice(data, data + size)], { type: "video/mp4" }));
    video.src = player.url;
  } else {
    video.removeAttribute("src");
  }
  video.load();
});

// A clip that is not in the page's file system may be served beside the page:
// the element fetches it by its path, relative to the page.
EM_JS(void, burstrun_video_set_address, (int id, const char* address), {
  var player = Module.burstrunVideos[id];
  var video = player.video;
  video.pause();
  if (player.url && player.url.startsWith("blob:")) URL.revokeObjectURL(player.url);
  player.url = UTF8ToString(address);
  player.remote = true;
  player.failure = "";
  video.src = player.url;
  video.load();
});

EM_JS(void, burstrun_video_destroy, (int id), {
  var player = Module.burstrunVideos[id];
  player.video.pause();
  if (player.url && player.url.startsWith("blob:")) URL.revokeObjectURL(player.url);
  player.video.removeAttribute("src");
  player.video.load();
  delete Module.burstrunVideos[id];
});

EM_JS(void, burstrun_video_play, (int id), {
  var player = Module.burstrunVideos[id];
  var started = player.video.play();
  // A pause or a new clip interrupting the start rejects it too: not a failure.
  if (started && started.catch) started.catch(function(e) {
    if (e && e.name !== "AbortError" && player.url && !player.failure) {
      player.failure = "the browser would not play it (" + e.name + ")";
    }
  });
});

EM_JS(void, burstrun_video_stop, (int id), {
  var video = Module.burstrunVideos[id].video;
  video.pause();
  video.currentTime = 0;
});

EM_JS(void, burstrun_video_set_looping, (int id, int looping), {
  Module.burstrunVideos[id].video.loop = looping !== 0;
});

EM_JS(double, burstrun_video_time, (int id), {
  return Module.burstrunVideos[id].video.currentTime;
});

EM_JS(double, burstrun_video_duration, (int id), {
  var d = Module.burstrunVideos[id].video.duration;
  return isFinite(d) ? d : 0;
});

EM_JS(int, burstrun_video_ended, (int id), {
  return Module.burstrunVideos[id].video.ended ? 1 : 0;
});

// Copies the failure into `out` (at most `size` bytes with its end); 0 bytes when none.
EM_JS(void, burstrun_video_failure, (int id, char* out, int size), {
  stringToUTF8(Module.burstrunVideos[id].failure, out, size);
});

// Until the element has its current frame there is nothing to draw. The
// element"s top row lands in the texture"s first row, as memory frames do.
EM_JS(int, burstrun_video_draw_into, (int id, unsigned texture), {
  var player = Module.burstrunVideos[id];
  if (!player || !player.url || player.failure || player.video.readyState < 2) return 0;
  var gl = GLctx;
  gl.bindTexture(gl.TEXTURE_2D, GL.textures[texture]);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, player.video);
  return 1;
});
// clang-format on

namespace platform {

namespace {

// The clip's bytes; empty when it is not a regular, readable, non-empty file.
std::vector<unsigned char> ReadClip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a clip absent from the file system is served: its path below the
// page's folder ("/assets/videos/1.mp4" is "assets/videos/1.mp4").
std::string AddressBesideThePage(const std::string& path) {
  const size_t start = path.find_first_not_of('/');
  return start == std::string::npos ? std::string() : path.substr(start);
}

int JsId(VideoBackend::PlayerId player) { return static_cast<int>(player); }

}  // namespace

WebVideo::WebVideo(World& world) : world_(world) { world.AddServicePump(this); }

WebVideo::~WebVideo() {
  for (const auto& [id, s] : players_) burstrun_video_destroy(JsId(id));
}

WebVideo::State* WebVideo::Find(PlayerId player) {
  auto it = players_.find(player);
  return it == players_.end() ? nullptr : &it->second;
}

const WebVideo::State* WebVideo::Find(PlayerId player) const {
  auto it = players_.find(player);
  return it == players_.end() ? nullptr : &it->second;
}

VideoBackend::PlayerId WebVideo::CreatePlayer() {
  const PlayerId id = nextId_++;
  players_[id];
  burstrun_video_create(JsId(id));
  return id;
}

void WebVideo::DestroyPlayer(PlayerId player) {
  if (Find(player) == nullptr) return;
  burstrun_video_destroy(JsId(player));
  players_.erase(player);
}

void WebVideo::Report(PlayerId player, State& s, const std::string& why) {
  world_.GetLog().Write("Video: cannot open " + s.clip.path + ": " + why);
  s.reported = true;
  s.playing = false;
  burstrun_video_set_source(JsId(player), nullptr, 0);
}

void WebVideo::SetClip(PlayerId player, const VideoClip& clip) {
  State* s = Find(player);
  if (s == nullptr) return;
  burstrun_video_set_source(JsId(player), nullptr, 0);
  const bool looping = s->looping;
  *s = State{};
  s->looping = looping;
  s->clip = clip;
  if (clip.Empty()) return;
  std::error_code ec;
  const auto kind = std::filesystem::status(clip.path, ec).type();
  if (kind == std::filesystem::file_type::not_found) {
    const std::string address = AddressBesideThePage(clip.path);
    if (address.empty()) {
      Report(player, *s, "not a readable video file");
      return;
    }
    burstrun_video_set_address(JsId(player), address.c_str());
  } else {
    const std::vector<unsigned char> bytes =
        kind == std::filesystem::file_type::regular ? ReadClip(clip.path) : std::vector<unsigned char>{};
    if (bytes.empty()) {
      Report(player, *s, "not a readable video file");
      return;
    }
    burstrun_video_set_source(JsId(player), bytes.data(), static_cast<int>(bytes.size()));
  }
  burstrun_video_set_looping(JsId(player), looping ? 1 : 0);
  s->open = true;
}

void WebVideo::Play(PlayerId player) {
  State* s = Find(player);
  if (s == nullptr || !s->open || s->reported) return;
  s->playing = true;
  burstrun_video_play(JsId(player));
}

void WebVideo::Stop(PlayerId player) {
  State* s = Find(player);
  if (s == nullptr) return;
  s->playing = false;
  if (s->open && !s->reported) burstrun_video_stop(JsId(player));
}

void WebVideo::SetLooping(PlayerId player, bool looping) {
  State* s = Find(player);
  if (s == nullptr) return;
  s->looping = looping;
  if (s->open) burstrun_video_set_looping(JsId(player), looping ? 1 : 0);
}

bool WebVideo::IsPlaying(PlayerId player) const {
  const State* s = Find(player);
  return s != nullptr && s->playing && !burstrun_video_ended(JsId(player));
}

int64_t WebVideo::FrameIndex(PlayerId player) const {
  const State* s = Find(player);
  if (s == nullptr || !s->open || s->reported) return 0;
  auto index = static_cast<int64_t>(std::floor(burstrun_video_time(JsId(player)) * kFramesPerSecond + 1e-9));
  // At its end a clip's time is its length, one past its last frame.
  const double length = burstrun_video_duration(JsId(player));
  if (length > 0) {
    const auto frames = static_cast<int64_t>(std::ceil(length * kFramesPerSecond - 1e-6));
    index = std::min(index, frames - 1);
  }
  return std::max<int64_t>(index, 0);
}

TextureHandle WebVideo::Texture(PlayerId player) const {
  const State* s = Find(player);
  // From the moment the clip is set, so surfaces show it once it arrives.
  return s != nullptr && s->open && !s->reported ? TextureHandle{player} : TextureHandle{};
}

bool WebVideo::DrawFrameInto(PlayerId player, uint32_t glTexture) const {
  const State* s = Find(player);
  return s != nullptr && s->open && !s->reported && burstrun_video_draw_into(JsId(player), glTexture) != 0;
}

void WebVideo::RunHook() {
  for (auto& [id, s] : players_) {
    if (!s.open || s.reported) continue;
    char failure[256] = {};
    burstrun_video_failure(JsId(id), failure, sizeof failure);
    if (failure[0] != '\0') {
      Report(id, s, failure);
    } else if (s.playing && !s.looping && burstrun_video_ended(JsId(id))) {
      s.playing = false;
    }
  }
}

}  // namespace platform
