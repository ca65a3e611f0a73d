#pragma once
// Browsers start a page's audio suspended until the player touches it. The
// browser's OpenAL resumes on the first key, mouse button or touch start, but
// a phone counts only the end of a touch (or a click) as the gesture that
// allows sound, so this resumes the audio there too.
namespace platform {

// Listens until the audio runs; call once the OpenAL context is made.
void ResumeAudioOnFirstGesture();

}  // namespace platform
