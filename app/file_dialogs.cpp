#include "app/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace zunk {

namespace {

// The save dialog, so that a name typed without a suffix gets the filter's before the dialog asks
// whether to replace the file of that name. A name of something that is no regular file (a
// device, a FIFO) is taken as it is, unasked: the writer refuses it with its reason.
class SaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  QString Chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

 protected:
  void accept() override {
    const QString suffix = defaultSuffix();
    setDefaultSuffix({});
    const QString typed = selectedFiles().value(0);
    setDefaultSuffix(suffix);
    for (const QString& file : {typed, selectedFiles().value(0)}) {
      const QFileInfo info(file);
      if (info.exists() && !info.isDir() && !info.isFile()) {
        chosen_ = file;
        QDialog::accept();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  QString chosen_;
};

}  // namespace

QString FileDialogs::AskOpenFile(const QString& title, const QString& folderKey,
                                 const QString& filter) {
  QFileDialog dialog(parent_, title, Folder(folderKey), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  const QString file = dialog.selectedFiles().constFirst();
  RememberFolder(folderKey, file);
  return file;
}

QString FileDialogs::AskSaveFile(const QString& title, const QString& folderKey,
                                 const QString& name, const QString& filter,
                                 const QString& suffix) {
  SaveDialog dialog(parent_, title, Folder(folderKey), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  const QString file = dialog.Chosen();
  RememberFolder(folderKey, file);
  return file;
}

QString FileDialogs::Folder(const QString& key) const {
  return folders_.value(key, QDir::homePath());
}

void FileDialogs::RememberFolder(const QString& key, const QString& file) {
  folders_.insert(key, QFileInfo(file).absolutePath());
}

void KeepNoSettings() {
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, "/dev/null");
  }
}

}  // namespace zunk
