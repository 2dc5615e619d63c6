#include "app/command_line.h"

#include <unistd.h>

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "app/app_icon.h"
#include "app/form1.h"
#include "app/no_display.h"
#include "app/translations.h"
#include "core/numtext.h"
#include "files/files.h"
#include "setup/presets.h"

namespace zunk {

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
  std::optional<double> zoom = ParseMachineReal(value);
  return zoom ? zoom : ParseReal(value);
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
                 qPrintable(text), RealText(kLeast).c_str());
    qunsetenv("QT_SCALE_FACTOR");
  }
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv)
    : help_({"h", "help"}, "Показать эту справку и выйти."),
      version_({"v", "version"}, "Показать версию и выйти."),
      preset_("preset", "Открыть окно с готовым опытом ID (список: zunk2-batch --list-presets).",
              "ID"),
      zoom_("zoom",
            QString("Показать форму в масштабе Z, от %1 до %2 (1 — её собственный размер в "
                    "пикселях); без этого параметра форма заполняет окно.")
                .arg(QString::fromStdString(RealText(Form1::kMinZoom)),
                     QString::fromStdString(RealText(Form1::kMaxZoom))),
            "Z"),
      autostart_("autostart",
                 "Нажать «Начать эксперимент», как только окно открыто (для снимков экрана).") {
  QCoreApplication::setApplicationName("zunk2");
  QCoreApplication::setApplicationVersion(ZUNK_VERSION);
  // -platform and Qt's other one-dash options are words, not bundles of letters.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.setApplicationDescription("Zunk2 " ZUNK_VERSION ": численные опыты об ударе двух шаров.");
  parser_.addOptions({help_, version_, preset_, zoom_, autostart_});
  parser_.addPositionalArgument(
      "ФАЙЛ", "Открыть окно с параметрами из файла .zunk (после готового опыта --preset).",
      "[ФАЙЛ]");
  parser_.parse(Arguments(argc, argv));
}

bool CommandLine::AsksForText() const {
  return parser_.isSet(help_) || parser_.isSet(version_);
}

int CommandLine::PrintText(int& argc, char** argv) const {
  const QCoreApplication core(argc, argv);
  // The parser's headings in Russian, as the rest of the help, where Qt's translations are.
  InstallQtTranslations(QLocale(QLocale::Russian));
  const QString text = parser_.isSet(help_)
                           ? parser_.helpText()
                           : "zunk2 " + QCoreApplication::applicationVersion() + "\n";
  try {
    StreamFile(STDOUT_FILENO, "стандартный вывод").Write(text.toLocal8Bit().toStdString());
  } catch (const FileError& error) {
    std::fprintf(stderr, "zunk2: %s\n", error.what());
    return 1;
  }
  return 0;
}

std::optional<WindowRequest> CommandLine::Request() {
  if (!parser_.parse(QCoreApplication::arguments()) || parser_.positionalArguments().size() > 1) {
    std::fprintf(stderr, "zunk2: %s; параметры перечисляет zunk2 --help\n",
                 qPrintable(Misuse(parser_)));
    return std::nullopt;
  }
  WindowRequest request;
  if (parser_.isSet(zoom_)) {
    request.zoom = ZoomValue(parser_.value(zoom_));
    if (!request.zoom || !(*request.zoom >= Form1::kMinZoom && *request.zoom <= Form1::kMaxZoom)) {
      std::fprintf(stderr, "zunk2: --zoom ждёт число от %s до %s, а не «%s»\n",
                   RealText(Form1::kMinZoom).c_str(), RealText(Form1::kMaxZoom).c_str(),
                   qPrintable(parser_.value(zoom_)));
      return std::nullopt;
    }
  }
  if (parser_.isSet(preset_)) {
    const QString id = parser_.value(preset_);
    request.preset = PresetWithId(id.toStdString());
    if (request.preset == nullptr) {
      std::fprintf(stderr, "zunk2: нет готового опыта «%s»\n", qPrintable(id));
      return std::nullopt;
    }
  }
  request.autostart = parser_.isSet(autostart_);
  if (!parser_.positionalArguments().isEmpty()) {
    request.file = parser_.positionalArguments().constFirst().toStdString();
  }
  return request;
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  SetAsideUnusableScaleFactor();
  std::unique_ptr<QApplication> app;
  {
    const NoDisplayGuard guard;
    app = std::make_unique<QApplication>(argc, argv);
  }
  // Qt's own texts (the Yes/No buttons, the fields' context menu) in the user's language.
  InstallQtTranslations();
  QApplication::setWindowIcon(AppIcon());
  return app;
}

void ShowWindow(Form1& form1, const WindowRequest& request) {
  form1.SetZoom(request.zoom);
  if (request.preset != nullptr) {
    form1.ChoosePreset(*request.preset);
  }
  form1.show();
  if (request.autostart) {
    QTimer::singleShot(500, &form1,
                       [&form1] { form1.findChild<QPushButton*>("Command1")->click(); });
  }
  // A bad file's message shows over the window, and the panel stays as it was.
  if (request.file) {
    form1.OpenParameters(*request.file);
  }
}

}  // namespace zunk
