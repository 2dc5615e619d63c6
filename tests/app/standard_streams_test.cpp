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
};

QTEST_GUILESS_MAIN(StandardStreamsTest)
#include "standard_streams_test.moc"
