// Without a display the program says so in one line of its own and ends with status 1, neither
// with Qt's fatal text nor with a core dump.
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

class NoDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void OneLineAndStatusOne_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("cause");
    QTest::newRow("none set") << QString() << QString::fromUtf8("дисплей не задан");
    // No X server answers on display 65000.
    QTest::newRow("one that cannot be opened")
        << QString(":65000") << QString::fromUtf8("не удалось открыть дисплей «:65000»");
  }

  void OneLineAndStatusOne() {
    QFETCH(QString, display);
    QFETCH(QString, cause);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    if (!display.isEmpty()) {
      environment.insert("DISPLAY", display);
    }
    QProcess zunk2;
    zunk2.setProcessEnvironment(environment);
    zunk2.start(ZUNK_APP_PATH, {});
    QVERIFY(zunk2.waitForFinished(60000));
    QCOMPARE(zunk2.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zunk2.exitCode(), 1);
    const QString err = QString::fromUtf8(zunk2.readAllStandardError());
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.endsWith('\n'), qPrintable(err));
    QVERIFY2(err.startsWith("zunk2: "), qPrintable(err));
    QVERIFY2(err.contains(cause), qPrintable(err));
    QVERIFY2(err.contains("zunk2-batch"), qPrintable(err));
    QCOMPARE(zunk2.readAllStandardOutput(), QByteArray());
  }
};

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "no_display_test.moc"
