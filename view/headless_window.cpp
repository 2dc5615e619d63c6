/*
 * Keeps the field texts in memory and answers message boxes from a script, so that procedures
 * written for a window run unattended. Field numbers are checked before a text is read or set.
 */
#include "view/headless_window.h"

#include <span>
#include <string>

#include "view/fields.h"

namespace zunk {

HeadlessWindow::HeadlessWindow() {
  // A form's text field starts with its own control name, until the program writes it.
  for (int n = 1; n <= kTextCount; ++n) {
    texts_.Set(n, "Text" + std::to_string(n));
  }
}

std::string HeadlessWindow::Text(int n) const {
  CheckFieldNumber(n);
  return texts_.Get(n);
}

void HeadlessWindow::SetText(int n, std::string_view text) {
  CheckFieldNumber(n);
  texts_.Set(n, text);
}

std::uint64_t HeadlessWindow::TextVersion(int n) const {
  CheckFieldNumber(n);
  return texts_.Version(n);
}

void HeadlessWindow::SetNumber(int n, double x) {
  // A single number goes as two spans of length one, so that it takes the same path as many.
  SetNumbers(std::span(&n, 1), std::span(&x, 1));
}

void HeadlessWindow::SetNumbers(std::span<const int> fields, std::span<const double> values) {
  SetFieldNumbers(texts_, fields, values, [](int) {});
}

void HeadlessWindow::Message(std::string_view text) {
  messages.emplace_back(text);
  if (onMessage) {
    onMessage(text);
  }
}

int HeadlessWindow::Ask(std::string_view text) {
  messages.emplace_back(text);
  if (onMessage) {
    onMessage(text);
  }
  // An answer serves one question: with two queued, the third question gets defaultAnswer.
  if (answers.empty()) {
    return defaultAnswer;
  }
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace zunk
