// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two sound cues: the solved sound (sound1.mp3, alias WAVdata2) and the hover
// sound (sound2.mp3, alias WAVdata3), both in the program's folder. Playing one restarts it
// from its beginning and returns at once.
#include <string>
#include <vector>

#include "platform/media_control.h"

namespace tb {

// appFolder ends in the path separator.
void OpenSounds(MediaControl& media, const std::string& appFolder);
void PlaySolvedSound(MediaControl& media);
void PlayHoverSound(MediaControl& media);
void StopSounds(MediaControl& media);
void CloseSounds(MediaControl& media);

// Keeps every command string it is sent, in order, and plays nothing.
class RecordingMediaControl final : public MediaControl {
 public:
  void SendCommand(const std::string& command) override { commands_.push_back(command); }
  const std::vector<std::string>& commands() const { return commands_; }
  void Clear() { commands_.clear(); }

 private:
  std::vector<std::string> commands_;
};

}  // namespace tb
