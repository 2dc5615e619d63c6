// "Таблица до и после": a small window with the table before and after of the running experiment,
// kept up to date while it is open.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "view/impact_table.h"

class QTableWidget;
class QTimer;

namespace zunk {

class ImpactTableWindow : public QWidget {
  Q_OBJECT

 public:
  // How often the open window reads the table again.
  static constexpr int kRefreshMs = 250;

  // `table` gives the table as it stands now, or nothing before the first Start. A window of its
  // own, owned by `owner` (the main window), which it reads; it deletes itself when closed.
  ImpactTableWindow(std::function<std::optional<ImpactTable>()> table, const QFont& font,
                    QWidget* owner);

  // Reads the table and shows it.
  void Update();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::function<std::optional<ImpactTable>()> table_;
  QTableWidget* cells_;
  QTimer* refresh_;
};

}  // namespace zunk
