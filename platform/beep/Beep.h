// The PC speaker. A tone goes to the speaker's input device ("pcspkr", "PC Speaker") when this machine
// has one it may write; every tone is also kept in a sink (pitch, duration), which is all there is
// without a speaker, so that callers can be checked.
#pragma once
#include <vector>

namespace brenlo::beep {

struct Tone {
  int pitchHz;
  int ms;
};

// Sounds the tone and returns when it ends (at once without a speaker). A pitch or duration of 0 or
// less sounds nothing and is not kept.
void Sound(int pitchHz, int ms);
// Whether a speaker device was found (looked for once).
bool SpeakerPresent();
// The tones sounded since the last clear (the last 256 at most), oldest first.
std::vector<Tone> SinkTones();
void ClearSink();

}  // namespace brenlo::beep
