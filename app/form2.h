// The About window: the help text, a user's guide to the main window and the force model.
#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace zunk {

class Form2 : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, not owned by the main window, so that it may outlive it; it deletes
  // itself when closed. The Load event builds the help text.
  // `notes` follow the help text after an empty line.
  Form2(const QFont& font, const QString& notes);

  // The text as built, lines joined by CR LF.
  const std::string& HelpText() const { return helpText_; }

 private:
  void BuildHelpText();

  std::string helpText_;
  QPlainTextEdit* text1_;
};

}  // namespace zunk
