// zunk2: the main window of the numerical experiments on the impact of two balls.
#include <QApplication>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/form1.h"
#include "core/numtext.h"
#include "files/std_descriptors.h"

int main(int argc, char** argv) {
  zunk::KeepStandardDescriptorsSafe();
  // Set before the command line is read, so that numbers handled from here on use the chosen
  // separator.
  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  zunk::CommandLine commandLine(argc, argv);
  // Answered before the application object exists, so text output needs no display.
  if (commandLine.AsksForText()) {
    return commandLine.PrintText(argc, argv);
  }
  const std::unique_ptr<QApplication> app = zunk::StartApplication(argc, argv);
  const std::optional<zunk::WindowRequest> request = commandLine.Request();
  if (!request) {
    return 2;
  }
  // Declared after the application object, so it is destroyed before it, as widgets must be.
  zunk::Form1 form1;
  zunk::ShowWindow(form1, *request);
  return app->exec();
}
