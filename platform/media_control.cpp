// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioOutput>
#include <QBuffer>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

namespace tb {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The sound file's bytes, read here and not by the media backend: the backend's own open waits
// for good on a named pipe, and a device never ends. Only a regular file is taken (a device is
// not even opened; the descriptor is checked again in case the name changed meanwhile). The
// path's bytes go to the system as they are.
std::optional<QByteArray> ReadSoundFile(const std::string& path, long long max_bytes) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= max_bytes) {
    bytes.emplace();
    char chunk[65536];
    for (;;) {
      const ssize_t got = read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 || bytes->size() + got > max_bytes) {
        bytes.reset();  // unreadable, or grew past the limit while read
        break;
      }
      if (got == 0) break;
      bytes->append(chunk, got);
    }
  }
  close(fd);
  return bytes;
}

}  // namespace

void PreferGStreamerMedia() {
  // The ffmpeg backend of Qt 6.4 crashes in play() on a machine without an audio device.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

struct QtMediaControl::Channel {
  // The output and the file's bytes outlive the player that plays from them.
  QAudioOutput output;
  QBuffer file;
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
  // A file that could not be read is given as no bytes at all: silence from the start, and the
  // player still ends in InvalidMedia as for a file it cannot decode.
  const std::optional<QByteArray> bytes = ReadSoundFile(command.path, kMaxSoundBytes);
  if (bytes) {
    channel->file.setData(*bytes);
  } else {
    channel->failed = true;
  }
  channel->file.open(QIODevice::ReadOnly);
  // Decoding runs in the background; a file that cannot be played just ends in InvalidMedia. The
  // address only names the kind of file: the bytes came from the path as it is, above.
  channel->player.setSourceDevice(
      &channel->file,
      QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(command.path))));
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
