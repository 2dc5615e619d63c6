#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/app_icon.h"
#include "app/form1.h"
#include "app/no_display.h"
#include "app/translations.h"
#include "core/numtext.h"
#include "files/files.h"
#include "files/std_descriptors.h"
#include "setup/presets.h"

namespace {

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int k = 0; k < argc; ++k) {
    arguments << QString::fromLocal8Bit(argv[k]);
  }
  return arguments;
}

// The parser's own error texts are English; the program speaks Russian.
QString Misuse(const QCommandLineParser& parser) {
  if (!parser.unknownOptionNames().isEmpty()) {
    return "неизвестный параметр «" + parser.unknownOptionNames().constFirst() + "»";
  }
  if (parser.positionalArguments().size() > 1) {
    return "лишний аргумент «" + parser.positionalArguments().at(1) + "»";
  }
  // An option without its value is the last argument.
  const QString last = QCoreApplication::arguments().constLast();
  if (last == "--zoom" || last == "-zoom") {
    return "после --zoom нужно число";
  }
  if (last == "--preset" || last == "-preset") {
    return "после --preset нужен ID готового опыта";
  }
  // The one error left: an option that takes no value was given one (--help=1).
  return "параметр без значения задан со значением";
}

// A zoom as a number with a decimal point, or in the user's locale.
std::optional<double> ZoomValue(const QString& text) {
  const std::string value = text.toStdString();
  std::optional<double> zoom = zunk::ParseMachineReal(value);
  return zoom ? zoom : zunk::ParseReal(value);
}

// Qt takes any number in QT_SCALE_FACTOR, but draws nothing sound at one that is not finite or
// leaves the window without a device pixel (nan, 0, 1e-9): such a factor is set aside, and the
// window drawn at 1. A text that is no number Qt sets aside itself.
void SetAsideUnusableScaleFactor() {
  constexpr double kLeast = 0.1;
  const QString text = qEnvironmentVariable("QT_SCALE_FACTOR");
  bool number = false;
  const double factor = text.toDouble(&number);
  if (number && !(std::isfinite(factor) && factor >= kLeast)) {
    std::fprintf(stderr, "zunk2: QT_SCALE_FACTOR=%s не взят: масштаб экрана — число не меньше %s\n",
                 qPrintable(text), zunk::RealText(kLeast).c_str());
    qunsetenv("QT_SCALE_FACTOR");
  }
}

}  // namespace

int main(int argc, char** argv) {
  zunk::KeepStandardDescriptorsSafe();
  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  QCoreApplication::setApplicationName("zunk2");
  QCoreApplication::setApplicationVersion(ZUNK_VERSION);
  QCommandLineParser parser;
  // -platform and Qt's other one-dash options are words, not bundles of letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription("Zunk2 " ZUNK_VERSION ": численные опыты об ударе двух шаров.");
  const QCommandLineOption help({"h", "help"}, "Показать эту справку и выйти.");
  const QCommandLineOption version({"v", "version"}, "Показать версию и выйти.");
  const QCommandLineOption preset(
      "preset", "Открыть окно с готовым опытом ID (список: zunk2-batch --list-presets).", "ID");
  const QCommandLineOption zoom(
      "zoom",
      QString("Показать форму в масштабе Z, от %1 до %2 (1 — её собственный размер в пикселях); "
              "без этого параметра форма заполняет окно.")
          .arg(QString::fromStdString(zunk::RealText(zunk::Form1::kMinZoom)),
               QString::fromStdString(zunk::RealText(zunk::Form1::kMaxZoom))),
      "Z");
  const QCommandLineOption autostart(
      "autostart", "Нажать «Начать эксперимент», как только окно открыто (для снимков экрана).");
  parser.addOptions({help, version, preset, zoom, autostart});
  parser.addPositionalArgument(
      "ФАЙЛ", "Открыть окно с параметрами из файла .zunk (после готового опыта --preset).",
      "[ФАЙЛ]");

  // The help and the version are answered before the window's application exists, so they need
  // no display; Qt's options are still in the arguments then and may not count as errors.
  parser.parse(Arguments(argc, argv));
  if (parser.isSet(help) || parser.isSet(version)) {
    const QCoreApplication core(argc, argv);
    // The parser's headings in Russian, as the rest of the help, where Qt's translations are.
    zunk::InstallQtTranslations(QLocale(QLocale::Russian));
    const QString text = parser.isSet(help)
                             ? parser.helpText()
                             : "zunk2 " + QCoreApplication::applicationVersion() + "\n";
    try {
      zunk::StreamFile(STDOUT_FILENO, "стандартный вывод").Write(text.toLocal8Bit().toStdString());
    } catch (const zunk::FileError& error) {
      std::fprintf(stderr, "zunk2: %s\n", error.what());
      return 1;
    }
    return 0;
  }

  SetAsideUnusableScaleFactor();
  std::optional<QApplication> app;
  {
    const zunk::NoDisplayGuard guard;
    app.emplace(argc, argv);
  }
  if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "zunk2: %s; параметры перечисляет zunk2 --help\n",
                 qPrintable(Misuse(parser)));
    return 2;
  }
  // Qt's own texts (the Yes/No buttons, the fields' context menu) in the user's language.
  zunk::InstallQtTranslations();
  app->setWindowIcon(zunk::AppIcon());
  std::optional<double> fixedZoom;
  if (parser.isSet(zoom)) {
    fixedZoom = ZoomValue(parser.value(zoom));
    if (!fixedZoom ||
        !(*fixedZoom >= zunk::Form1::kMinZoom && *fixedZoom <= zunk::Form1::kMaxZoom)) {
      std::fprintf(stderr, "zunk2: --zoom ждёт число от %s до %s, а не «%s»\n",
                   zunk::RealText(zunk::Form1::kMinZoom).c_str(),
                   zunk::RealText(zunk::Form1::kMaxZoom).c_str(), qPrintable(parser.value(zoom)));
      return 2;
    }
  }
  zunk::Form1 form1;
  form1.SetZoom(fixedZoom);
  if (parser.isSet(preset)) {
    const QString id = parser.value(preset);
    const zunk::Preset* chosen = zunk::PresetWithId(id.toStdString());
    if (chosen == nullptr) {
      std::fprintf(stderr, "zunk2: нет готового опыта «%s»\n", qPrintable(id));
      return 2;
    }
    form1.ChoosePreset(*chosen);
  }
  form1.show();
  if (parser.isSet(autostart)) {
    QTimer::singleShot(500, &form1,
                       [&form1] { form1.findChild<QPushButton*>("Command1")->click(); });
  }
  // A bad file's message shows over the window, and the panel stays as it was.
  if (!parser.positionalArguments().isEmpty()) {
    form1.OpenParameters(parser.positionalArguments().constFirst().toStdString());
  }
  return app->exec();
}
