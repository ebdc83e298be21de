// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound playback driven by media-control command strings:
//   open "<path>" alias NAME     play NAME [from MS]     stop NAME     close NAME
// "from" is in milliseconds; "stop" goes back to the start; "all" as the alias of stop or close
// means every open alias. Every command's result is ignored: a missing, undecodable or
// non-regular file (a named pipe, a device, a folder), or a machine without audio, gives silence;
// unknown commands and aliases do nothing.
#include <map>
#include <memory>
#include <string>

#include "platform/media_command.h"

class QMediaPlayer;
class QAudioOutput;

namespace tb {

class MediaControl {
 public:
  virtual ~MediaControl() = default;
  // Returns at once; a play command does not wait for the sound to end.
  virtual void SendCommand(const std::string& command) = 0;
};

// Plays through Qt Multimedia: one player and one audio output per alias. The file is read
// whole when it is opened (at most kMaxSoundBytes) and played from memory.
class QtMediaControl final : public MediaControl {
 public:
  // A cue is a second or two; this is a quarter of an hour of MP3 at 128 kbit/s.
  static constexpr long long kMaxSoundBytes = 16ll << 20;

  QtMediaControl();
  ~QtMediaControl() override;
  QtMediaControl(const QtMediaControl&) = delete;
  QtMediaControl& operator=(const QtMediaControl&) = delete;

  void SendCommand(const std::string& command) override;

  // The player behind an open alias, nullptr when there is none; for tests and diagnostics.
  QMediaPlayer* Player(const std::string& alias) const;

 private:
  struct Channel;
  Channel* Find(const std::string& alias) const;  // nullptr when unknown or failed
  void Open(const MediaCommand& command);
  void Play(const MediaCommand& command);
  void Stop(const std::string& alias);
  void Close(const std::string& alias);

  std::map<std::string, std::unique_ptr<Channel>> channels_;  // by lower-case alias
};

// Chooses the GStreamer media backend unless the environment already names one. Has to run
// before the first Qt Multimedia object is made; QtMediaControl's constructor calls it.
void PreferGStreamerMedia();

}  // namespace tb
