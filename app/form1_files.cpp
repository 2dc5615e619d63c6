// The main window's files: the menu's dialogs, and the parameter files and exports that they
// lead to.
#include "app/form1.h"
#include "app/picture_box.h"
#include "run/exports.h"
#include "setup/parameters.h"

namespace zunk {

namespace {

// Opening and saving parameters pass one folder key; the history and both pictures share the
// other.
const QString kParametersFolderKey = "parameters";
const QString kParametersFilter = "Параметры Zunk2 (*.zunk)";
const QString kExportsFolderKey = "exports";

}  // namespace

void Form1::OpenParametersDialog() {
  const QString file =
      dialogs_.AskOpenFile("Открыть параметры", kParametersFolderKey, kParametersFilter);
  // An empty name ends the command here, with nothing read and the panel as it was.
  if (!file.isEmpty()) {
    // toStdString encodes the path as UTF-8, so a Cyrillic name reaches the file code in that
    // encoding.
    OpenParameters(file.toStdString());
  }
}

void Form1::SaveParametersDialog() {
  const QString file = dialogs_.AskSaveFile("Сохранить параметры", kParametersFolderKey, "",
                                            kParametersFilter, ".zunk");
  if (!file.isEmpty()) {
    SaveParameters(file.toStdString());
  }
}

void Form1::ExportHistoryDialog() {
  const QString file = dialogs_.AskSaveFile("Экспорт истории", kExportsFolderKey, "history.csv",
                                            "Таблицы CSV (*.csv)", ".csv");
  if (!file.isEmpty()) {
    ExportHistory(file.toStdString());
  }
}

void Form1::SavePictureDialog(int picture) {
  // 1 means the trajectory and any other number the graph, the same test as in SavePicture, so the
  // suggested name matches the picture written.
  const QString file = dialogs_.AskSaveFile(
      picture == 1 ? "Сохранить траекторию" : "Сохранить график", kExportsFolderKey,
      picture == 1 ? "trajectory.png" : "graph.png", "Рисунки PNG (*.png)", ".png");
  if (!file.isEmpty()) {
    SavePicture(picture, file.toStdString());
  }
}

bool Form1::ExportHistory(const std::string& path) {
  // The qualifier is needed: inside the class the bare name finds this member, which hides the
  // free function.
  return zunk::ExportHistory(history_, path, *this);
}

bool Form1::SavePicture(int picture, const std::string& path) {
  // Redrawn before the raster is taken, so that a legend switched on lies over whatever the run
  // has since drawn on the graph.
  DrawOverlays();
  return zunk::SavePicture(picture == 1 ? picture1_->Raster() : picture2_->Raster(), path, *this);
}

bool Form1::OpenParameters(const std::string& path) {
  return zunk::OpenParameters(path, *this);
}

bool Form1::SaveParameters(const std::string& path) {
  return zunk::SaveParameters(path, *this);
}

}  // namespace zunk
