/*
 * Plays clips through OpenAL and picks the backend at start-up. Open and OpenLoopback load the
 * library, then device, then context, and hand them to the object in an Impl that also releases
 * them on failure. Play and PlayOneShot follow one path: get an idle AL source, bind the clip's
 * cached buffer, set the parameters, then Start. Start and StopVoice keep the held and pending
 * lists in step with the sources, and ApplyPause relies on those lists to resume exactly what
 * should sound.
 */
#include "platform/openal/openal_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <AL/al.h>
#include <AL/alc.h>
// Loopback devices (offline mixing for the tests) are OpenAL Soft's
// extension; the browser's OpenAL has none, and opens only real output.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define BURSTRUN_AL_LOOPBACK 1
#else
#define BURSTRUN_AL_LOOPBACK 0
#endif

#include <algorithm>
#include <map>

#include "platform/openal/openal_library.h"
#include "platform/openal/vorbis_loader.h"
#include "platform/null_audio.h"

namespace platform {

// [SECTION] State
struct OpenAlAudio::Impl {
  struct Source {
    SourceId id = 0;
    VoiceParams params;
    ALuint main = 0;  // made at the first Play
    std::shared_ptr<const AudioClip> mainClip;  // keeps the bound buffer's clip alive
  };
  // One pooled one-shot voice. A sound that ends by itself leaves owner and clip in place until
  // the slot is reused or its source is stopped, so a set owner does not mean the slot is
  // sounding.
  struct Slot {
    ALuint al = 0;
    // 0 means no owner: source ids start at 1.
    SourceId owner = 0;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1;
    uint64_t started = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Set on loopback devices only; the extension's alcRenderSamplesSOFT.
  void (*render)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;

  std::vector<Source> sources;
  std::vector<Slot> slots;
  // Keyed by the clip's control block, so a freed clip's address being reused
  // can never pick up a stale buffer.
  std::map<std::weak_ptr<const AudioClip>, ALuint, std::owner_less<std::weak_ptr<const AudioClip>>> buffers;
  std::vector<ALuint> held;     // paused by the master pause
  std::vector<ALuint> pending;  // asked to play while paused
  SourceId nextId = 1;
  // Goes up with each Start, main sounds included. Only the order matters for picking the oldest
  // one-shot, so the gaps main sounds leave do no harm.
  uint64_t plays = 0;
  bool paused = false;

  ~Impl();
  Source* Find(SourceId id);
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
  static ALuint MakeSource();
  bool Sounding(ALuint al) const;
  void Forget(ALuint al);
  void Start(ALuint al);
  void StopVoice(ALuint al);
  Slot& FreeSlot();
};

// Order matters: AL refuses to delete a buffer still attached to a source, so the sources go
// first, then the buffers, then the context, and last the device that owned it. The context is
// made current because the delete calls act on the current one.
OpenAlAudio::Impl::~Impl() {
  if (context) {
    Al().alcMakeContextCurrent(context);
    for (const Source& s : sources) {
      if (s.main) Al().alDeleteSources(1, &s.main);
    }
    for (const Slot& s : slots) Al().alDeleteSources(1, &s.al);
    for (const auto& [clip, buffer] : buffers) Al().alDeleteBuffers(1, &buffer);
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(context);
  }
  if (device) Al().alcCloseDevice(device);
}

OpenAlAudio::Impl::Source* OpenAlAudio::Impl::Find(SourceId id) {
  for (Source& s : sources) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// Uploads a clip at its first use and returns the same buffer afterwards. The map holds weak
// pointers, so the cache never keeps a clip alive; dead entries are swept only when a new clip
// misses the cache.
ALuint OpenAlAudio::Impl::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  if (auto it = buffers.find(clip); it != buffers.end()) return it->second;
  // A clip nobody holds any more is bound to no source: its buffer can go.
  for (auto it = buffers.begin(); it != buffers.end();) {
    if (it->first.expired()) {
      Al().alDeleteBuffers(1, &it->second);
      it = buffers.erase(it);
    } else {
      ++it;
    }
  }
  ALuint buffer = 0;
  Al().alGenBuffers(1, &buffer);
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // The size is in bytes: 1000 stereo frames are 2000 samples, so 4000 bytes.
  Al().alBufferData(buffer, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
               clip->sampleRate);
  buffers[clip] = buffer;
  return buffer;
}

ALuint OpenAlAudio::Impl::MakeSource() {
  ALuint al = 0;
  Al().alGenSources(1, &al);
  // 2D sound: on the listener, so distance and direction never change it.
  Al().alSourcei(al, AL_SOURCE_RELATIVE, AL_TRUE);
  Al().alSource3f(al, AL_POSITION, 0, 0, 0);
  Al().alSourcef(al, AL_ROLLOFF_FACTOR, 0);
  return al;
}

// True for a voice that is playing, held by the pause or waiting for it to end. The pending list
// is asked first because AL has not been told to play those yet and would not report them as
// playing.
bool OpenAlAudio::Impl::Sounding(ALuint al) const {
  if (!al) return false;
  if (std::find(pending.begin(), pending.end(), al) != pending.end()) return true;
  ALint state = AL_STOPPED;
  Al().alGetSourcei(al, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// Takes a voice off both pause lists. Skipping this when a voice stops would let the end of the
// pause start it again, or play a source name already deleted.
void OpenAlAudio::Impl::Forget(ALuint al) {
  held.erase(std::remove(held.begin(), held.end(), al), held.end());
  pending.erase(std::remove(pending.begin(), pending.end(), al), pending.end());
}

void OpenAlAudio::Impl::Start(ALuint al) {
  Forget(al);
  ++plays;
  // During a pause the play request is only noted; ApplyPause(false) carries it out.
  if (paused) {
    pending.push_back(al);
  } else {
    Al().alSourcePlay(al);
  }
}

void OpenAlAudio::Impl::StopVoice(ALuint al) {
  if (!al) return;
  Forget(al);
  Al().alSourceStop(al);
}

// Tries an idle slot, then a new one up to the pool's limit, then cuts off the oldest one-shot.
// The slot returned is never sounding, so its buffer may be swapped. The reference aims into slots
// and would dangle if another slot were added.
OpenAlAudio::Impl::Slot& OpenAlAudio::Impl::FreeSlot() {
  for (Slot& s : slots) {
    if (!Sounding(s.al)) return s;
  }
  if (slots.size() < static_cast<size_t>(kOneShotPool)) {
    slots.push_back({MakeSource()});
    return slots.back();
  }
  // With slots started at 7, 9 and 12, the one at 7 gives way.
  Slot& oldest = *std::min_element(slots.begin(), slots.end(),
                                   [](const Slot& a, const Slot& b) { return a.started < b.started; });
  StopVoice(oldest.al);
  return oldest;
}

// [SECTION] Opening

OpenAlAudio::OpenAlAudio(World& world, ClipLoader loader, std::unique_ptr<Impl> impl)
    : AudioSystem(world, std::move(loader)), impl_(std::move(impl)) {}

// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
OpenAlAudio::~OpenAlAudio() = default;

namespace {

// The sound libraries under OpenAL print a page of their own complaints when
// a machine has no sound card; the game says it in one line instead. Only
// the device's opening is hushed, at start-up, before any other thread runs.
ALCdevice* OpenDeviceQuietly() {
#ifdef __EMSCRIPTEN__
  // The browser's OpenAL is Web Audio and prints nothing.
  return Al().alcOpenDevice(nullptr);
#else
  // Text already buffered must reach the real stderr before the descriptor is redirected.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int devNull = open("/dev/null", O_WRONLY);
  if (saved >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
  ALCdevice* device = Al().alcOpenDevice(nullptr);
  // The flush sends anything buffered during the opening to /dev/null; only then does descriptor 2
  // get its old target back. The test matches the one above, so stderr is restored only if it
  // could have been redirected.
  if (saved >= 0 && devNull >= 0) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
  }
  if (devNull >= 0) close(devNull);
  if (saved >= 0) close(saved);
  return device;
#endif
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(World& world, ClipLoader loader, std::string& error) {
  if (LoadOpenAl(error) == nullptr) return nullptr;
  // From here on an early return destroys impl, which closes the device and context opened so far.
  auto impl = std::make_unique<Impl>();
  impl->device = OpenDeviceQuietly();
  if (!impl->device) {
    error = "no output device opens";
    return nullptr;
  }
  // The game uses no effects: without auxiliary sends each of the context's
  // voices is smaller (0.8 MB less for the context's 256). The browser's
  // OpenAL has no effects extension, so there is nothing to turn off.
#ifdef ALC_MAX_AUXILIARY_SENDS
  const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
  const ALCint* attrs = nullptr;
#endif
  impl->context = Al().alcCreateContext(impl->device, attrs);
  // AL calls name no context: they act on the current one, so this must succeed before any source
  // or buffer is made.
  if (!impl->context || !Al().alcMakeContextCurrent(impl->context)) {
    error = "the device refuses a context";
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(world, std::move(loader), std::move(impl)));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(World& world, ClipLoader loader, int sampleRate,
                                                       std::string& error) {
  if (LoadOpenAl(error) == nullptr) return nullptr;
#if !BURSTRUN_AL_LOOPBACK
  (void)world;
  (void)loader;
  (void)sampleRate;
  error = "this OpenAL has no loopback devices";
  return nullptr;
#else
  if (!Al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "this OpenAL has no loopback devices";
    return nullptr;
  }
  // Extension functions are not in the library table, so they are looked up by name at run time.
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(Al().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(Al().alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
  if (!impl->device || !impl->render) {
    error = "no loopback device opens";
    return nullptr;
  }
  // RenderLoopback counts on this format: two 16-bit samples a frame.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, sampleRate, 0};
  impl->context = Al().alcCreateContext(impl->device, attrs);
  if (!impl->context || !Al().alcMakeContextCurrent(impl->context)) {
    error = "the loopback device refuses 16-bit stereo";
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(world, std::move(loader), std::move(impl)));
#endif
}

void OpenAlAudio::RenderLoopback(int frames, std::vector<int16_t>& out) {
  // On an ordinary output device render is null and the call does nothing.
  if (!impl_->render || frames <= 0) return;
  const size_t at = out.size();
  // Two samples a frame: 512 frames grow the vector by 1024, after what it already holds.
  out.resize(at + static_cast<size_t>(frames) * 2);
  impl_->render(impl_->device, out.data() + at, frames);
}

// [SECTION] Sources

AudioSystem::SourceId OpenAlAudio::CreateSource() {
  impl_->sources.push_back({impl_->nextId});
  return impl_->nextId++;
}

void OpenAlAudio::DestroySource(SourceId source) {
  // Stopping first takes the source's voices off the pause lists and frees its one-shot slots, so
  // nothing refers to the AL source deleted below.
  Stop(source);
  auto& list = impl_->sources;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->id != source) continue;
    if (it->main) Al().alDeleteSources(1, &it->main);
    list.erase(it);
    return;
  }
}

void OpenAlAudio::Play(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
  Impl::Source* s = impl_->Find(source);
  if (!s) return;
  if (!s->main) s->main = Impl::MakeSource();
  // A buffer can only be swapped on a source that is not playing.
  impl_->StopVoice(s->main);
  Al().alSourcei(s->main, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(clip)));
  // Replaced only after the new buffer is bound: BufferFor may sweep the buffers of dead clips,
  // and until then the old clip's buffer is still attached to this source.
  s->mainClip = clip;
  // Needs the AL source made above, and comes before Start so the sound begins at the right volume
  // and pitch.
  SetParams(source, params);
  impl_->Start(s->main);
}

void OpenAlAudio::PlayOneShot(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                              float volumeScale) {
  if (!impl_->Find(source)) return;
  Impl::Slot& slot = impl_->FreeSlot();
  Al().alSourcei(slot.al, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(clip)));
  // SetParams never touches looping on slots, so a looping source's one-shots still end.
  Al().alSourcei(slot.al, AL_LOOPING, AL_FALSE);
  // Owner and scale must be set before SetParams, which finds slots by owner and multiplies:
  // volume 0.5 with scale 0.5 gives gain 0.25.
  slot.owner = source;
  slot.clip = clip;
  slot.volumeScale = volumeScale;
  // Read before Start raises the counter, so each one-shot gets a different, growing number.
  slot.started = impl_->plays;
  SetParams(source, params);
  impl_->Start(slot.al);
}

void OpenAlAudio::Stop(SourceId source) {
  Impl::Source* s = impl_->Find(source);
  if (!s) return;
  impl_->StopVoice(s->main);
  for (Impl::Slot& slot : impl_->slots) {
    if (slot.owner != source) continue;
    impl_->StopVoice(slot.al);
    // Without an owner the slot no longer answers to this source in SetParams or IsPlaying.
    slot.owner = 0;
    slot.clip.reset();
  }
}

bool OpenAlAudio::IsPlaying(SourceId source) const {
  const Impl::Source* s = impl_->Find(source);
  if (!s) return false;
  if (impl_->Sounding(s->main)) return true;
  return std::any_of(impl_->slots.begin(), impl_->slots.end(),
                     [&](const Impl::Slot& slot) { return slot.owner == source && impl_->Sounding(slot.al); });
}

void OpenAlAudio::SetParams(SourceId source, const VoiceParams& params) {
  Impl::Source* s = impl_->Find(source);
  if (!s) return;
  s->params = params;
  if (s->main) {
    Al().alSourcef(s->main, AL_GAIN, params.volume);
    Al().alSourcef(s->main, AL_PITCH, params.pitch);
    Al().alSourcei(s->main, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  }
  for (const Impl::Slot& slot : impl_->slots) {
    if (slot.owner != source) continue;
    Al().alSourcef(slot.al, AL_GAIN, params.volume * slot.volumeScale);
    Al().alSourcef(slot.al, AL_PITCH, params.pitch);
  }
}

// Pausing holds only voices that are playing at that moment. A finished voice must stay off the
// list, since playing a stopped AL source starts it from the beginning.
void OpenAlAudio::ApplyPause(bool paused) {
  impl_->paused = paused;
  if (paused) {
    auto hold = [&](ALuint al) {
      ALint state = AL_STOPPED;
      Al().alGetSourcei(al, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) return;
      Al().alSourcePause(al);
      impl_->held.push_back(al);
    };
    for (const Impl::Source& s : impl_->sources) {
      if (s.main) hold(s.main);
    }
    for (const Impl::Slot& slot : impl_->slots) hold(slot.al);
    return;
  }
  // Held voices go on from where they paused; pending ones start from their beginning. Start is
  // not used here because it edits these lists while they are being walked.
  for (ALuint al : impl_->held) Al().alSourcePlay(al);
  for (ALuint al : impl_->pending) Al().alSourcePlay(al);
  impl_->held.clear();
  impl_->pending.clear();
}

// [SECTION] Installing

AudioSystem& InstallAudio(World& world, bool headless) {
  if (!headless) {
    std::string error;
    if (auto audio = OpenAlAudio::Open(world, LoadSoundClip, error)) return world.AddService(std::move(audio));
    world.GetLog().Write("Audio: " + error + ", playing without sound");
  }
  return world.AddService(std::make_unique<NullAudio>(world, LoadSoundClip));
}

}  // namespace platform
