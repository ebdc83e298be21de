#pragma once
// Message boxes and questions, behind one small interface so that tests can answer them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {

enum class MessageIcon { Information, Warning, Exclamation, Question };
enum class MessageButtons { Ok, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct ShownMessage {
  MessageIcon icon;
  std::string text;  // UTF-8
  MessageButtons buttons;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows one box titled "tessera_board" and waits for the answer.
  virtual MessageAnswer Show(MessageIcon icon, const std::string& text, MessageButtons buttons) = 0;
  // Closes every box being shown, as its Cancel (or OK) would: a shutdown does not wait.
  virtual void CloseOpen() {}

  MessageAnswer Inform(const std::string& text) {
    return Show(MessageIcon::Information, text, MessageButtons::Ok);
  }
  MessageAnswer Warn(const std::string& text) {
    return Show(MessageIcon::Warning, text, MessageButtons::Ok);
  }
  MessageAnswer Exclaim(const std::string& text) {
    return Show(MessageIcon::Exclamation, text, MessageButtons::Ok);
  }
  // Yes/No/Cancel with the question icon; true only for Yes.
  bool AskYes(const std::string& text) {
    return Show(MessageIcon::Question, text, MessageButtons::YesNoCancel) == MessageAnswer::Yes;
  }
};

// The real boxes are in platform/qt_dialogs.h.

// For automation: prints each box on standard error as "tessera_board: <icon>: <text> -> <answer>"
// and answers from the list (yes, no, cancel, ok); once the list is used up, cancel (ok for a
// message).
class ScriptedMessageBoxes final : public MessageBoxes {
 public:
  explicit ScriptedMessageBoxes(std::vector<MessageAnswer> answers, bool print = true)
      : answers_(std::move(answers)), print_(print) {}
  // Parses "yes,no,ok"; unknown words count as cancel.
  static std::vector<MessageAnswer> ParseList(const std::string& list);
  MessageAnswer Show(MessageIcon icon, const std::string& text, MessageButtons buttons) override;
  // During onShow: the box then gets Cancel (OK for a message) instead of the listed answer.
  void CloseOpen() override { closed_ = showing_; }

  // Runs while each box is up, before it is answered, as the window's events would.
  std::function<void(const ShownMessage&)> onShow;

  const std::vector<ShownMessage>& shown() const { return shown_; }
  void AddAnswers(const std::vector<MessageAnswer>& more) {
    answers_.insert(answers_.end(), more.begin(), more.end());
  }

 private:
  std::vector<MessageAnswer> answers_;
  size_t next_ = 0;
  bool print_;
  bool showing_ = false;
  bool closed_ = false;
  std::vector<ShownMessage> shown_;
};

const char* IconName(MessageIcon icon);
const char* AnswerName(MessageAnswer answer);

}  // namespace tb
