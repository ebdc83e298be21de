// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sounds.h"

namespace tb {

// Turns each cue into command strings for a MediaControl, which keeps the open aliases; nothing is
// stored here. OpenSounds has to come first, since QtMediaControl ignores a play for an alias that
// is not open.
void OpenSounds(MediaControl& media, const std::string& appFolder) {
  media.SendCommand("open \"" + appFolder + "sound1.mp3\" alias WAVdata2");
  media.SendCommand("open \"" + appFolder + "sound2.mp3\" alias WAVdata3");
}

void PlaySolvedSound(MediaControl& media) {
  media.SendCommand("stop WAVdata2");
  media.SendCommand("play WAVdata2 from 0");
}

void PlayHoverSound(MediaControl& media) {
  media.SendCommand("stop WAVdata3");
  media.SendCommand("play WAVdata3 from 0");
}

void StopSounds(MediaControl& media) {
  media.SendCommand("stop WAVdata2");
  media.SendCommand("stop WAVdata3");
}

// Frees both aliases. QtMediaControl leaves an alias in use as it is, so a second OpenSounds loads
// the files anew only after this.
void CloseSounds(MediaControl& media) {
  media.SendCommand("stop WAVdata2");
  media.SendCommand("close WAVdata2");
  media.SendCommand("stop WAVdata3");
  media.SendCommand("close WAVdata3");
}

}  // namespace tb
