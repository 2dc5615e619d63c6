// The file dialogs of the main window, Qt's own whatever the desktop, each in the folder last
// chosen for its kind of file while the program runs.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace zunk {

class FileDialogs {
 public:
  explicit FileDialogs(QWidget* parent) : parent_(parent) {}

  // The file chosen to open, or empty when the user cancels. `folderKey` names the kind of file.
  QString AskOpenFile(const QString& title, const QString& folderKey, const QString& filter);
  // The save dialog offering `name`; the file chosen, with `suffix` when it has none, or empty
  // when the user cancels.
  QString AskSaveFile(const QString& title, const QString& folderKey, const QString& name,
                      const QString& filter, const QString& suffix);

 private:
  QString Folder(const QString& key) const;
  void RememberFolder(const QString& key, const QString& file);

  QWidget* parent_;
  // The folder of each kind of file last chosen in a dialog.
  QHash<QString, QString> folders_;
};

// The program keeps no settings. Qt's own file dialog writes its state, the last folder among it,
// into the user's configuration as it closes: Qt's user settings go where no file can be made,
// below a device, so that nothing is read from there or written.
void KeepNoSettings();

}  // namespace zunk
