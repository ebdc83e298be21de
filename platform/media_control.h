// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound playback driven by media-control command strings:
//   open "<path>" alias NAME     play NAME [from MS]     stop NAME     close NAME
// "from" is in milliseconds; "stop" goes back to the start; "all" as the alias of stop or close
// means every open alias. Every command's result is ignored: a missing or undecodable file, or a
// machine without audio, gives silence; unknown commands and aliases do nothing.
#include <map>
#include <memory>
#include <optional>
#include <string>

class QMediaPlayer;
class QAudioOutput;

namespace tb {

class MediaControl {
 public:
  virtual ~MediaControl() = default;
  // Returns at once; a play command does not wait for the sound to end.
  virtual void SendCommand(const std::string& command) = 0;
};

// One command string, split into its parts. Verbs and keywords are matched case-insensitively;
// the path keeps its spelling (UTF-8, spaces allowed inside double quotes).
struct MediaCommand {
  enum class Verb { Unknown, Open, Play, Stop, Close };
  Verb verb = Verb::Unknown;
  std::string alias;                // as written
  std::string path;                 // open only
  std::optional<long long> fromMs;  // play only
};
MediaCommand ParseMediaCommand(const std::string& command);

// Plays through Qt Multimedia: one player and one audio output per alias.
class QtMediaControl final : public MediaControl {
 public:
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
