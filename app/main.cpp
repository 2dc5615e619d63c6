#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/app_icon.h"
#include "app/form1.h"
#include "app/no_display.h"
#include "core/numtext.h"
#include "setup/presets.h"

int main(int argc, char** argv) {
  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  std::optional<QApplication> app;
  {
    const zunk::NoDisplayGuard guard;
    app.emplace(argc, argv);
  }
  app->setWindowIcon(zunk::AppIcon());
  zunk::Form1 form1;
  // --preset ID opens the window with a ready experiment in the panel; the hidden switch
  // --autostart (the run command's screenshot mode) presses Start once the window is up.
  bool autostart = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--autostart") == 0) {
      autostart = true;
    } else if (std::strcmp(argv[k], "--preset") == 0 && k + 1 < argc) {
      const zunk::Preset* preset = zunk::PresetWithId(argv[++k]);
      if (preset == nullptr) {
        std::fprintf(stderr, "zunk2: нет готового опыта «%s»\n", argv[k]);
        return 2;
      }
      form1.ChoosePreset(*preset);
    } else {
      std::fprintf(stderr, "zunk2: неизвестный параметр «%s»; zunk2 [--preset ID]\n", argv[k]);
      return 2;
    }
  }
  form1.show();
  if (autostart) {
    QTimer::singleShot(500, &form1,
                       [&form1] { form1.findChild<QPushButton*>("Command1")->click(); });
  }
  return app->exec();
}
