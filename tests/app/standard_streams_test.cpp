// zunk2's standard descriptors: kept from being taken by the files it opens when it starts
// without them, and its own printing (--help, --version) seen to fail when the output is lost.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QtTest>

namespace {

QProcessEnvironment Offscreen() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

}  // namespace

class StandardStreamsTest : public QObject {
  Q_OBJECT

 private slots:
  // Without the guard Qt's first files (an eventfd, a font, a socket) take 0, 1 and 2, and its
  // warnings go into them.
  void ClosedDescriptorsGetDevNullBeforeAnythingElse() {
    QProcess zunk2;
    zunk2.setProcessEnvironment(Offscreen());
    zunk2.setChildProcessModifier([] {
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::close(fd);
      }
    });
    zunk2.start(ZUNK_APP_PATH, {});
    QVERIFY(zunk2.waitForStarted(60000));
    const auto end = qScopeGuard([&zunk2] {
      zunk2.kill();
      zunk2.waitForFinished(60000);
    });
    const QString fds = QString("/proc/%1/fd").arg(zunk2.processId());
    // The window's start opens many more files than three.
    QTRY_VERIFY_WITH_TIMEOUT(
        QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size() > 6,
        60000);
    for (const int fd : {0, 1, 2}) {
      QCOMPARE(QFileInfo(fds + "/" + QString::number(fd)).symLinkTarget(), QString("/dev/null"));
    }
  }

  // --help and --version print their whole result: lost, it is one line and status 1.
  void LostHelpOrVersionExitsOne_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("sink");
    for (const char* option : {"--help", "--version"}) {
      QTest::addRow("%s to a full device", option) << option << int(kFull);
      QTest::addRow("%s to a pipe whose reader has gone", option) << option << int(kClosedPipe);
      QTest::addRow("%s to a closed descriptor", option) << option << int(kClosed);
    }
  }

  void LostHelpOrVersionExitsOne() {
    QFETCH(QString, option);
    QFETCH(int, sink);
    QProcess zunk2;
    zunk2.setProcessEnvironment(Offscreen());
    if (sink == kFull) {
      zunk2.setStandardOutputFile("/dev/full");
    } else {
      zunk2.setChildProcessModifier([sink] {
        int ends[2];
        if (sink == kClosedPipe && ::pipe(ends) == 0) {
          ::close(ends[0]);
          ::dup2(ends[1], STDOUT_FILENO);
        } else {
          ::close(STDOUT_FILENO);
        }
      });
    }
    zunk2.start(ZUNK_APP_PATH, {option});
    QVERIFY(zunk2.waitForFinished(60000));
    QCOMPARE(zunk2.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zunk2.exitCode(), 1);
    const QString err = QString::fromUtf8(zunk2.readAllStandardError());
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.startsWith(QString::fromUtf8("zunk2: стандартный вывод: ")), qPrintable(err));
    QVERIFY2(err.endsWith('\n'), qPrintable(err));
  }

  void HelpAndVersionToAFileExitZero() {
    QProcess zunk2;
    zunk2.setProcessEnvironment(Offscreen());
    zunk2.start(ZUNK_APP_PATH, {"--version"});
    QVERIFY(zunk2.waitForFinished(60000));
    QCOMPARE(zunk2.exitCode(), 0);
    QVERIFY(zunk2.readAllStandardOutput().startsWith("zunk2 "));
    QCOMPARE(zunk2.readAllStandardError(), QByteArray());
  }

 private:
  enum Sink { kFull, kClosedPipe, kClosed };
};

QTEST_GUILESS_MAIN(StandardStreamsTest)
#include "standard_streams_test.moc"
