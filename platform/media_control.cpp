// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media_control.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <algorithm>
#include <cctype>

#include "platform/pulse_mainloop.h"
#include "platform/sound_file.h"

namespace tb {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The latency asked of the server: a play is heard this soon. A stop or a restart drops whatever
// was written ahead, so it is heard as soon.
constexpr pa_usec_t kLatencyUs = 40 * 1000;
// The samples reach the server from the window's thread, which a long step may hold for a
// while: a play writes its first second at once (all of a cue), and each request of the server
// for more is answered with at least a quarter of a second.
constexpr pa_usec_t kFirstWriteUs = 1000 * 1000;
constexpr pa_usec_t kRefillUs = 250 * 1000;

void Unref(pa_operation* operation) {
  if (operation != nullptr) pa_operation_unref(operation);
}

bool Usable(pa_context* context) {
  if (context == nullptr) return false;
  const pa_context_state_t state = pa_context_get_state(context);
  return state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED;
}

}  // namespace

struct PulseMediaControl::Channel {
  std::string name;  // the file's name, shown by the server's mixers
  std::optional<DecodedSound> sound;
  pa_stream* stream = nullptr;
  bool ready = false;                 // the stream can take samples
  bool corked = true;                 // paused on the server: nothing playing, the device may sleep
  bool playing = false;               // samples of a play are still to be written or heard
  size_t next = 0;                    // the next sample to write
  pa_operation* drain = nullptr;      // waiting for the last samples to be heard
  std::optional<size_t> pendingFrom;  // a play that waits for the stream, from this frame
  long long plays = 0;

  ~Channel() { Release(); }

  size_t FrameBytes() const { return sizeof(int16_t) * sound->channels; }

  void CancelDrain() {
    if (drain == nullptr) return;
    pa_operation_cancel(drain);
    pa_operation_unref(drain);
    drain = nullptr;
  }

  void Cork(bool on) {
    if (corked == on) return;
    corked = on;
    Unref(pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr));
  }

  // Writes up to `bytes` more of the sound; once all is written, waits for it to be heard.
  void Feed(size_t bytes, pa_seek_mode_t seek) {
    if (!playing || drain != nullptr) return;
    const size_t left =
        (sound->samples.size() - std::min(next, sound->samples.size())) * sizeof(int16_t);
    const size_t n = std::min(bytes, left) / FrameBytes() * FrameBytes();
    if (n > 0) {
      if (pa_stream_write(stream, sound->samples.data() + next, n, nullptr, 0, seek) < 0) {
        Halt();
        return;
      }
      next += n / sizeof(int16_t);
    }
    if (next >= sound->samples.size()) drain = pa_stream_drain(stream, Drained, this);
  }

  void Start(size_t fromFrame) {
    CancelDrain();
    pendingFrom.reset();
    playing = true;
    ++plays;
    next = fromFrame * sound->channels;
    // What the last play left in the server's buffer goes; the new samples go where the speaker
    // is now.
    Unref(pa_stream_flush(stream, nullptr, nullptr));
    Cork(false);
    Feed(pa_usec_to_bytes(kFirstWriteUs, pa_stream_get_sample_spec(stream)),
         PA_SEEK_RELATIVE_ON_READ);
  }

  // Silence now, and back to the start.
  void Halt() {
    if (!playing && !pendingFrom) return;  // nothing to stop: the server is left alone
    CancelDrain();
    pendingFrom.reset();
    playing = false;
    next = 0;
    if (ready) {
      Unref(pa_stream_flush(stream, nullptr, nullptr));
      Cork(true);
    }
  }

  // The stream failed or went with its connection: silent until it is made again. It is released
  // later, outside libpulse's own call.
  void Lost() {
    CancelDrain();
    ready = false;
    playing = false;
  }

  void Release() {
    CancelDrain();
    ready = false;
    playing = false;
    if (stream == nullptr) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_READY ||
        pa_stream_get_state(stream) == PA_STREAM_CREATING) {
      pa_stream_disconnect(stream);
    }
    pa_stream_unref(stream);
    stream = nullptr;
    corked = true;
  }

  static void Drained(pa_stream*, int, void* self) {
    auto* channel = static_cast<Channel*>(self);
    Unref(channel->drain);
    channel->drain = nullptr;
    channel->playing = false;
    channel->next = 0;
    channel->Cork(true);
  }

  static void Writable(pa_stream*, size_t bytes, void* self) {
    auto* channel = static_cast<Channel*>(self);
    const size_t refill = pa_usec_to_bytes(kRefillUs, pa_stream_get_sample_spec(channel->stream));
    channel->Feed(std::max(bytes, refill), PA_SEEK_RELATIVE);
  }

  static void StateChanged(pa_stream* stream, void* self) {
    auto* channel = static_cast<Channel*>(self);
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_READY:
        channel->ready = true;
        if (channel->pendingFrom) channel->Start(*channel->pendingFrom);
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        channel->Lost();
        break;
      default:
        break;
    }
  }
};

PulseMediaControl::PulseMediaControl() : loop_(std::make_unique<QtPulseMainloop>()) {}

PulseMediaControl::~PulseMediaControl() {
  channels_.clear();
  DropConnection();
}

void PulseMediaControl::SendCommand(const std::string& command) {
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

std::optional<PulseMediaControl::Status> PulseMediaControl::StatusOf(
    const std::string& alias) const {
  const Channel* channel = Find(alias);
  if (channel == nullptr) return std::nullopt;
  Status status;
  status.decoded = channel->sound.has_value();
  if (channel->sound) {
    status.rate = channel->sound->rate;
    status.frames = static_cast<long long>(channel->sound->frames());
  }
  status.connected = channel->ready;
  status.playing = channel->playing;
  status.plays = channel->plays;
  return status;
}

PulseMediaControl::Channel* PulseMediaControl::Find(const std::string& alias) const {
  auto it = channels_.find(Lower(alias));
  return it == channels_.end() ? nullptr : it->second.get();
}

void PulseMediaControl::Open(const MediaCommand& command) {
  const std::string key = Lower(command.alias);
  if (key == "all" || channels_.count(key) != 0) return;  // an alias in use stays as it is
  auto channel = std::make_unique<Channel>();
  const size_t slash = command.path.rfind('/');
  channel->name = slash == std::string::npos ? command.path : command.path.substr(slash + 1);
  if (std::optional<std::string> bytes = ReadSoundFile(command.path, kMaxSoundBytes)) {
    channel->sound = DecodeMp3(*bytes, kMaxSeconds);
  }
  Channel& opened = *channels_.emplace(key, std::move(channel)).first->second;
  if (!opened.sound) return;  // silent for good
  if (!Usable(context_)) {
    Connect();
  } else if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
    MakeStream(opened);
  }
}

void PulseMediaControl::Play(const MediaCommand& command) {
  Channel* channel = Find(command.alias);
  if (channel == nullptr || !channel->sound) return;
  if (!command.fromMs && channel->playing) return;  // plays on
  const long long fromMs = command.fromMs.value_or(0);
  const size_t fromFrame =
      static_cast<size_t>(std::min<long long>(fromMs, 1ll << 40) * channel->sound->rate / 1000);
  if (channel->ready) {
    channel->Start(fromFrame);
    return;
  }
  // Starts once the stream is there, as a file still loading would.
  channel->pendingFrom = fromFrame;
  if (!Usable(context_)) {
    Connect();
  } else if (pa_context_get_state(context_) == PA_CONTEXT_READY &&
             (channel->stream == nullptr ||
              pa_stream_get_state(channel->stream) == PA_STREAM_FAILED ||
              pa_stream_get_state(channel->stream) == PA_STREAM_TERMINATED)) {
    MakeStream(*channel);
  }
}

void PulseMediaControl::Stop(const std::string& alias) {
  if (Lower(alias) == "all") {
    for (auto& [key, channel] : channels_) {
      if (channel->sound) channel->Halt();
    }
    return;
  }
  Channel* channel = Find(alias);
  if (channel != nullptr && channel->sound) channel->Halt();
}

void PulseMediaControl::Close(const std::string& alias) {
  if (Lower(alias) == "all") {
    channels_.clear();
    return;
  }
  channels_.erase(Lower(alias));
}

void PulseMediaControl::Connect() {
  const auto now = std::chrono::steady_clock::now();
  if (context_ != nullptr && now - lastConnect_ < std::chrono::seconds(1)) return;
  lastConnect_ = now;
  DropConnection();
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "tessera_board");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "tessera_board");
  context_ = pa_context_new_with_proplist(loop_->api(), "tessera_board", properties);
  pa_proplist_free(properties);
  if (context_ == nullptr) return;
  pa_context_set_state_callback(
      context_,
      [](pa_context*, void* self) { static_cast<PulseMediaControl*>(self)->OnContextState(); },
      this);
  // A machine without a server stays silent: none is started for the program.
  pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseMediaControl::OnContextState() {
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
      for (auto& [key, channel] : channels_) {
        if (channel->sound) MakeStream(*channel);
      }
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      // The streams went with it.
      for (auto& [key, channel] : channels_) channel->Lost();
      break;
    default:
      break;
  }
}

void PulseMediaControl::MakeStream(Channel& channel) {
  channel.Release();
  const pa_sample_spec format{PA_SAMPLE_S16NE, channel.sound->rate,
                              static_cast<uint8_t>(channel.sound->channels)};
  if (pa_sample_spec_valid(&format) == 0) return;
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
  channel.stream =
      pa_stream_new_with_proplist(context_, channel.name.c_str(), &format, nullptr, properties);
  pa_proplist_free(properties);
  if (channel.stream == nullptr) return;
  pa_stream_set_state_callback(channel.stream, Channel::StateChanged, &channel);
  pa_stream_set_write_callback(channel.stream, Channel::Writable, &channel);
  // Starts paused. Playing starts with the first frame written, so that a play is heard at once
  // (none at all would be no end either: a stream that never runs dry never drains).
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kLatencyUs, &format));
  buffer.prebuf = static_cast<uint32_t>(pa_frame_size(&format));
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  channel.corked = true;
  if (pa_stream_connect_playback(
          channel.stream, nullptr, &buffer,
          static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY),
          nullptr, nullptr) < 0) {
    channel.Release();
  }
}

void PulseMediaControl::DropConnection() {
  for (auto& [key, channel] : channels_) channel->Release();
  if (context_ == nullptr) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  if (Usable(context_)) pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

}  // namespace tb
