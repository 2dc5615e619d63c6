// The program started as the desktop and the README start it: with a parameter file, with
// --autostart, and with what --help says of them.
#include <unistd.h>

#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/numtext.h"

namespace zunk {

namespace {

// A copy of the program in a folder of its own, so that its records go beside it, there.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() /
             ("zunk_command_line_" + std::to_string(getpid()) + "_" + name)) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::copy_file(ZUNK_APP_PATH, dir_ / "zunk2");
  }
  ~ProgramCopy() { std::filesystem::remove_all(dir_); }

  const std::filesystem::path& Dir() const { return dir_; }
  QString Program() const { return QString::fromStdString((dir_ / "zunk2").string()); }

  // Starts the copy in its folder with --autostart and a parameter file of `text`.
  void StartWithFile(QProcess& zunk2, const std::string& text) const {
    std::ofstream(dir_ / "lesson.zunk") << text;
    zunk2.setWorkingDirectory(QString::fromStdString(dir_.string()));
    zunk2.start(Program(), {"--autostart", "lesson.zunk"});
  }

  // The records written so far.
  std::string Records() const {
    std::ifstream in(dir_ / "zunk.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path dir_;
};

// The value after "KEY= " in the first record, if there is one yet.
std::optional<double> FirstValue(const std::string& records, const std::string& key) {
  const size_t at = records.find("    " + key + "= ");
  if (at == std::string::npos) {
    return std::nullopt;
  }
  const size_t from = at + key.size() + 6;
  return ParseMachineReal(records.substr(from, records.find_first_of(" \r", from) - from));
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

  // `zunk2 FILE` opens the window with the file's parameters: --autostart starts them, and the
  // file's Record=1 writes records in which ball 1 moves at its VX1 of 4 m/s, not the default 1.
  void AFileOnTheCommandLineFillsThePanel() {
    const ProgramCopy copy("good");
    QProcess zunk2;
    copy.StartWithFile(zunk2, "VX1=4\nRecord=1\n");
    QVERIFY(zunk2.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(FirstValue(copy.Records(), "VY1").has_value(), 60000);
    zunk2.terminate();
    QVERIFY(zunk2.waitForFinished(10000));
    const std::optional<double> vx1 = FirstValue(copy.Records(), "VX1");
    QVERIFY2(vx1 && std::abs(*vx1 - 4) < 1e-3, copy.Records().c_str());
  }

  // A file that does not load leaves the default panel: Record stays off, so the run that
  // --autostart starts writes nothing. The window waits behind the file's message.
  void ABadFileLeavesTheDefaultPanel() {
    const ProgramCopy copy("bad");
    QProcess zunk2;
    copy.StartWithFile(zunk2, "Record=1\nspeed=1\n");
    QVERIFY(zunk2.waitForStarted());
    QVERIFY(!zunk2.waitForFinished(3000));
    zunk2.terminate();
    QVERIFY(zunk2.waitForFinished(10000));
    QVERIFY(!std::filesystem::exists(copy.Dir() / "zunk.dat"));
    QVERIFY(!zunk2.readAllStandardError().contains("zunk2:"));
  }

  void OneFileAtMost() {
    QProcess zunk2;
    zunk2.start(ZUNK_APP_PATH, {"a.zunk", "b.zunk"});
    QVERIFY(zunk2.waitForFinished(30000));
    QCOMPARE(zunk2.exitCode(), 2);
    const QString err = QString::fromUtf8(zunk2.readAllStandardError());
    QVERIFY2(err.contains("zunk2: лишний аргумент «b.zunk»; "), qPrintable(err));
  }

  // What the README uses is in the help.
  void TheHelpNamesTheFileAndAutostart() {
    QProcess zunk2;
    zunk2.start(ZUNK_APP_PATH, {"--help"});
    QVERIFY(zunk2.waitForFinished(30000));
    QCOMPARE(zunk2.exitCode(), 0);
    const QString help = QString::fromUtf8(zunk2.readAllStandardOutput());
    QVERIFY2(help.contains("[ФАЙЛ]") && help.contains("--autostart") &&
                 help.contains("Нажать «Начать эксперимент»"),
             qPrintable(help));
  }
};

}  // namespace zunk

QTEST_GUILESS_MAIN(zunk::CommandLineTest)
#include "command_line_test.moc"
