#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <optional>

#include "app/app_icon.h"
#include "app/form1.h"
#include "app/no_display.h"
#include "core/numtext.h"

int main(int argc, char** argv) {
  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  std::optional<QApplication> app;
  {
    const zunk::NoDisplayGuard guard;
    app.emplace(argc, argv);
  }
  app->setWindowIcon(zunk::AppIcon());
  zunk::Form1 form1;
  form1.show();
  // A hidden switch of the run command's screenshot mode: start the default experiment once the
  // window is up.
  if (argc > 1 && std::strcmp(argv[argc - 1], "--autostart") == 0) {
    QTimer::singleShot(500, &form1,
                       [&form1] { form1.findChild<QPushButton*>("Command1")->click(); });
  }
  return app->exec();
}
