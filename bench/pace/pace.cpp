// zunk2-pace: runs the real main window on the default experiment for a few seconds, at its load
// interval of 1 ms, while a second process on the same display counts the ticks of an empty
// repeating 1 ms timer; prints both tick rates, their ratio, both processes' CPU use and the
// resident set of the window's process. With --steps K each tick of the window runs K steps: its
// own and K - 1 more through the command "Шаг", as a faster pace would.
//
// The default experiment fills its trajectory buffer after about 980 steps and shows the buffer
// message; the program answers every message box with its OK button at once and presses Start
// again, so the run goes on. The window's rate is taken over the stretches in which Timer1 runs:
// from the first tick after a Start to the last tick before the one that showed the message.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "core/numtext.h"

namespace {

constexpr const char* kUsage =
    "Usage: zunk2-pace [--seconds N] [--zoom Z] [--steps K]\n"
    "Runs the Zunk2 window on the default experiment for N seconds (default 5) beside an empty\n"
    "1 ms timer in a second process on the same display, and prints both tick rates, their\n"
    "ratio, both processes' CPU use and the resident set of the window's process. The window is\n"
    "maximised with the form zoomed to fill it, or at the fixed zoom Z. Each tick of the window\n"
    "runs K steps (default 1, at most 256).\n";

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident set of this process in MB, from /proc.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::atof(line.c_str() + 6) / 1024;
    }
  }
  return -1;
}

// The reference: an empty repeating 1 ms timer of the same kind as Timer1, counted for N seconds.
int RunReference(QApplication& app, int seconds) {
  long long ticks = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  QElapsedTimer clock;
  double cpuStart = 0;
  QTimer::singleShot(seconds * 1000, &app, [&] {
    std::printf("%lld %.6f %.6f\n", ticks, clock.nsecsElapsed() / 1e9, CpuSeconds() - cpuStart);
    app.quit();
  });
  clock.start();
  cpuStart = CpuSeconds();
  timer.start();
  return app.exec();
}

// Answers every message box of the window with its OK (or Yes) button as soon as it is shown.
class BoxAnswerer : public QObject {
 public:
  int answered = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(object)) {
        QTimer::singleShot(0, box, [this, box] {
          QAbstractButton* button = box->button(QMessageBox::Ok);
          if (button == nullptr) {
            button = box->button(QMessageBox::Yes);
          }
          if (button != nullptr) {
            ++answered;
            button->click();
          }
        });
      }
    }
    return QObject::eventFilter(object, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 5, stepsPerTick = 1;
  bool reference = false;
  std::optional<double> zoom;
  for (int i = 1; i < argc; ++i) {
    if ((std::strcmp(argv[i], "--seconds") == 0 || std::strcmp(argv[i], "--reference") == 0) &&
        i + 1 < argc) {
      reference = std::strcmp(argv[i], "--reference") == 0;
      seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--zoom") == 0 && i + 1 < argc) {
      zoom = std::atof(argv[++i]);
      if (!(*zoom >= zunk::Form1::kMinZoom && *zoom <= zunk::Form1::kMaxZoom)) {
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
      stepsPerTick = std::atoi(argv[++i]);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (seconds < 1 || seconds > 3600 || stepsPerTick < 1 || stepsPerTick > 256) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  QApplication app(argc, argv);
  if (reference) {
    return RunReference(app, seconds);
  }

  zunk::Form1 form1;
  form1.SetZoom(zoom);
  form1.show();
  BoxAnswerer answerer;
  app.installEventFilter(&answerer);
  QTimer& timer1 = *form1.findChild<QTimer*>("Timer1");
  QPushButton& start = *form1.findChild<QPushButton*>("Command1");

  // Stretches of the run: the tick intervals from the first tick after a Start to the last tick
  // before the one that stopped the timer, with the ticks and steps that end them (at 64 steps a
  // tick a stretch is only some 15 ticks). A tick while a message box is open runs no step. This
  // handler runs after the window's own, which has taken the tick's first step.
  QElapsedTimer clock;
  long long runTicks = 0, stretchTicks = -1, starts = 0, runSteps = 0, stretchSteps = 0;
  double runSeconds = 0, stretchStart = 0, lastTick = 0;
  // The stretch ends where a step stopped the timer, and Start is pressed again.
  const auto stopped = [&] {
    if (stretchTicks > 0) {
      runTicks += stretchTicks;
      runSteps += stretchSteps;
      runSeconds += lastTick - stretchStart;
    }
    stretchTicks = -1;
    QTimer::singleShot(0, &start, [&] {
      ++starts;
      start.click();
    });
  };
  QObject::connect(&timer1, &QTimer::timeout, [&] {
    const double now = clock.nsecsElapsed() / 1e9;
    if (QApplication::activeModalWidget() != nullptr) {
      return;
    }
    if (!timer1.isActive()) {
      stopped();
      return;
    }
    const bool first = stretchTicks < 0;
    for (int k = 1; k < stepsPerTick; ++k) {
      form1.OneStep();
      if (!timer1.isActive()) {
        // The tick that stopped the run is no part of it, as with one step a tick.
        stopped();
        return;
      }
    }
    if (first) {
      stretchStart = now;
      stretchTicks = stretchSteps = 0;
    } else {
      ++stretchTicks;
      stretchSteps += stepsPerTick;
    }
    lastTick = now;
  });

  QProcess referenceRun;
  QTimer sampler;
  std::vector<std::pair<double, double>> resident;
  QObject::connect(&sampler, &QTimer::timeout,
                   [&] { resident.emplace_back(clock.nsecsElapsed() / 1e9, ResidentMb()); });
  double cpuStart = 0;
  // Let the window settle on the screen, then start both runs together.
  QTimer::singleShot(1000, &form1, [&] {
    referenceRun.start(QCoreApplication::applicationFilePath(),
                       {"--reference", QString::number(seconds)});
    referenceRun.waitForStarted();
    clock.start();
    cpuStart = CpuSeconds();
    resident.emplace_back(0, ResidentMb());
    sampler.start(std::max(1000, seconds * 100));
    ++starts;
    start.click();
  });

  double cpu = 0, wall = 0;
  QTimer::singleShot(1000 + seconds * 1000, &form1, [&] {
    wall = clock.nsecsElapsed() / 1e9;
    cpu = CpuSeconds() - cpuStart;
    resident.emplace_back(wall, ResidentMb());
    if (stretchTicks > 0) {
      runTicks += stretchTicks;
      runSteps += stretchSteps;
      runSeconds += lastTick - stretchStart;
    }
    timer1.stop();
    app.quit();
  });
  app.exec();

  referenceRun.waitForFinished(10000);
  long long refTicks = 0;
  double refSeconds = 0, refCpu = 0;
  if (std::sscanf(referenceRun.readAllStandardOutput().constData(), "%lld %lf %lf", &refTicks,
                  &refSeconds, &refCpu) != 3 ||
      refSeconds <= 0 || runSeconds <= 0) {
    std::fprintf(stderr, "zunk2-pace: no measurement (reference run or window run missing)\n");
    return 1;
  }
  const double refRate = refTicks / refSeconds, runRate = runTicks / runSeconds;
  const double cpuShare = cpu / wall;
  double low = resident.front().second, high = low;
  for (const auto& sample : resident) {
    low = std::min(low, sample.second);
    high = std::max(high, sample.second);
  }
  std::printf(
      "zunk2-pace on platform \"%s\", %d s of the default experiment at 1 ms, %d step%s"
      " a tick\n",
      qPrintable(QGuiApplication::platformName()), seconds, stepsPerTick,
      stepsPerTick == 1 ? "" : "s");
  std::printf("  window %dx%d, form zoomed %.3f (%s)\n", form1.width(), form1.height(),
              form1.Zoom(), zoom ? "fixed" : "fitted");
  std::printf("  %d message boxes answered with their OK button, Start pressed again %lld times\n",
              answerer.answered, starts - 1);
  std::printf("  empty 1 ms timer (second process): %8.1f ticks/s\n", refRate);
  std::printf("  window Timer1 while running:       %8.1f ticks/s (%lld ticks in %.2f s)\n",
              runRate, runTicks, runSeconds);
  std::printf("  ratio window/empty: %.1f %% (target >= 97 %%)\n", 100 * runRate / refRate);
  if (stepsPerTick > 1) {
    const double stepRate = runSteps / runSeconds;
    std::printf(
        "  window steps: %.0f steps/s, %.1f %% of %d x the empty timer's ticks (target"
        " >= 90 %%)\n",
        stepRate, 100 * stepRate / (stepsPerTick * refRate), stepsPerTick);
  }
  std::printf(
      "  CPU of one core: window %.1f %%, empty timer %.1f %%, difference %.1f points"
      " (target <= 3)\n",
      100 * cpuShare, 100 * refCpu / refSeconds, 100 * (cpuShare - refCpu / refSeconds));
  std::printf(
      "  window resident set: %.1f MB at the start, %.1f MB at the end, %.1f to %.1f MB"
      " over the run (target <= 80 MB, flat)\n",
      resident.front().second, resident.back().second, low, high);
  return 0;
}
