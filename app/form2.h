// The About window: the help text, a user's guide to the main window and the force model, and
// below it where the records go and the keys of the commands.
#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace zunk {

class Form2 : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, not owned by the main window, so that it may outlive it; it deletes
  // itself when closed. The Load event builds the help text. It reads at `zoom`, the main form's,
  // never below its own size and never larger than its screen shows it whole. `notes` go into a
  // part of their own under the captions.
  Form2(double zoom, const QString& notes);

  // The text as built, lines joined by CR LF.
  const std::string& HelpText() const { return helpText_; }
  double Zoom() const { return zoom_; }

 private:
  void BuildHelpText();

  std::string helpText_;
  QPlainTextEdit* text1_;
  double zoom_ = 1;
};

}  // namespace zunk
