// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media_control.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace tb {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits on blanks; a double-quoted run is one word without its quotes, blanks included.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string::npos) end = text.size();
      word = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < text.size() && !IsBlank(text[i])) word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<long long> ParseNumber(const std::string& word) {
  long long value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

MediaCommand ParseMediaCommand(const std::string& command) {
  MediaCommand parsed;
  std::vector<std::string> words = SplitWords(command);
  if (words.size() < 2) return parsed;
  const std::string verb = Lower(words[0]);
  if (verb == "open") {
    // open <path> alias NAME [further flags]
    for (size_t i = 2; i + 1 < words.size(); ++i) {
      if (Lower(words[i]) == "alias") {
        parsed.alias = words[i + 1];
        break;
      }
    }
    if (parsed.alias.empty() || words[1].empty()) return parsed;
    parsed.path = words[1];
    parsed.verb = MediaCommand::Verb::Open;
  } else if (verb == "play") {
    // play NAME [from MS] [to MS] [notify|wait|...]; only "from" matters here.
    for (size_t i = 2; i + 1 < words.size(); ++i) {
      if (Lower(words[i]) == "from") {
        parsed.fromMs = ParseNumber(words[i + 1]);
        if (!parsed.fromMs) return parsed;
        break;
      }
    }
    parsed.alias = words[1];
    parsed.verb = MediaCommand::Verb::Play;
  } else if (verb == "stop" || verb == "close") {
    parsed.alias = words[1];
    parsed.verb = verb == "stop" ? MediaCommand::Verb::Stop : MediaCommand::Verb::Close;
  }
  return parsed;
}

void PreferGStreamerMedia() {
  // The ffmpeg backend of Qt 6.4 crashes in play() on a machine without an audio device.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

struct QtMediaControl::Channel {
  // The output outlives the player that plays into it.
  QAudioOutput output;
  QMediaPlayer player;
  // Set for good once the file fails to load or play; later commands leave the player alone.
  // Otherwise stop() on the failed source blocks for a second and puts it back to LoadedMedia,
  // after which play() sits in the playing state forever.
  bool failed = false;
};

QtMediaControl::QtMediaControl() { PreferGStreamerMedia(); }

QtMediaControl::~QtMediaControl() = default;

void QtMediaControl::SendCommand(const std::string& command) {
  const MediaCommand parsed = ParseMediaCommand(command);
  switch (parsed.verb) {
    case MediaCommand::Verb::Open:
      Open(parsed);
      break;
    case MediaCommand::Verb::Play:
      Play(parsed);
      break;
    case MediaCommand::Verb::Stop:
      Stop(parsed.alias);
      break;
    case MediaCommand::Verb::Close:
      Close(parsed.alias);
      break;
    case MediaCommand::Verb::Unknown:
      break;
  }
}

QMediaPlayer* QtMediaControl::Player(const std::string& alias) const {
  auto it = channels_.find(Lower(alias));
  return it == channels_.end() ? nullptr : &it->second->player;
}

void QtMediaControl::Open(const MediaCommand& command) {
  const std::string key = Lower(command.alias);
  if (key == "all" || channels_.count(key) != 0) return;  // an alias in use stays as it is
  auto channel = std::make_unique<Channel>();
  Channel* raw = channel.get();
  QObject::connect(&raw->player, &QMediaPlayer::errorOccurred, &raw->player,
                   [raw](QMediaPlayer::Error, const QString&) { raw->failed = true; });
  QObject::connect(&raw->player, &QMediaPlayer::mediaStatusChanged, &raw->player,
                   [raw](QMediaPlayer::MediaStatus status) {
                     if (status == QMediaPlayer::InvalidMedia) raw->failed = true;
                   });
  channel->player.setAudioOutput(&channel->output);
  // Loading runs in the background; a file that cannot be played just ends in InvalidMedia.
  channel->player.setSource(QUrl::fromLocalFile(QString::fromStdString(command.path)));
  channels_.emplace(key, std::move(channel));
}

QtMediaControl::Channel* QtMediaControl::Find(const std::string& alias) const {
  auto it = channels_.find(Lower(alias));
  return it == channels_.end() || it->second->failed ? nullptr : it->second.get();
}

void QtMediaControl::Play(const MediaCommand& command) {
  Channel* channel = Find(command.alias);
  if (channel == nullptr) return;
  if (command.fromMs) channel->player.setPosition(*command.fromMs);
  channel->player.play();
}

namespace {

// stop() on a source that failed to load blocks the window's thread for a second, so only a
// sound that is playing or paused is stopped.
void StopChannel(QMediaPlayer& player) {
  if (player.playbackState() != QMediaPlayer::StoppedState) player.stop();
}

}  // namespace

void QtMediaControl::Stop(const std::string& alias) {
  if (Lower(alias) == "all") {
    for (auto& [key, channel] : channels_) {
      if (!channel->failed) StopChannel(channel->player);
    }
    return;
  }
  if (Channel* channel = Find(alias)) StopChannel(channel->player);
}

void QtMediaControl::Close(const std::string& alias) {
  if (Lower(alias) == "all") {
    channels_.clear();
    return;
  }
  channels_.erase(Lower(alias));
}

}  // namespace tb
