/*
 * Shows the impact table as a grid with three rows for each quantity, polling a callback for the
 * current values. The constructor fills in the headers and creates the cells once; after that
 * Update changes only the texts. Showing the window starts the polling timer and hiding it stops
 * it, so a hidden window costs no work.
 */
#include "app/impact_table_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <string_view>

#include "core/numtext.h"

namespace zunk {

namespace {

// The units of the table's rows as the window's labels write them.
QString RussianUnit(std::string_view unit) {
  const std::pair<std::string_view, const char*> units[] = {
      {"m/s", "м/с"}, {"kg*m/s", "кг·м/с"}, {"J", "Дж"}, {"rad/s", "рад/с"}};
  for (const auto& [si, russian] : units) {
    if (si == unit) {
      return QString::fromUtf8(russian);
    }
  }
  // A unit that is not in the list is shown as it came.
  return QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size()));
}

// The order is that of the pointers in Update: before, after, change. Reordering one without the
// other would mislabel the rows.
constexpr const char* kMoments[] = {"при старте", "сейчас", "изменение"};
constexpr const char* kColumns[] = {"шар 1", "шар 2", "всего"};

}  // namespace

// The callback is first called inside this constructor, through Update, so what it reads must be
// ready by then.
ImpactTableWindow::ImpactTableWindow(std::function<std::optional<ImpactTable>()> table,
                                     const QFont& font, QWidget* owner)
    : QWidget(owner, Qt::Window),
      table_(std::move(table)),
      cells_(new QTableWidget(3 * kImpactRows, 3, this)),
      refresh_(new QTimer(this)) {
  setObjectName("ImpactTableWindow");
  // The next opening builds it anew, in the font of the form's zoom then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Таблица до и после");
  setFont(font);
  cells_->setObjectName("ImpactTable");
  cells_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cells_->setWordWrap(false);
  cells_->setToolTip(
      "Скорости, импульсы m·v (с массами, которые идут в расчёт), кинетическая энергия "
      "(поступательная и вращательная) и угловые скорости шаров при старте и сейчас. «Всего» для "
      "скоростей - скорость центра масс; для угловых скоростей суммы нет.");
  QStringList columns;
  for (const char* column : kColumns) {
    columns << QString::fromUtf8(column);
  }
  cells_->setHorizontalHeaderLabels(columns);
  // For each quantity a row at the Start, one now and one of the change.
  QStringList rows;
  // A table made from empty arguments serves here only for its quantity names and units, so the
  // headers are complete before any experiment has started.
  for (const ImpactRow& row : MakeImpactTable({}, {})) {
    for (const char* moment : kMoments) {
      rows << QString::fromUtf8(row.quantity) + ", " + RussianUnit(row.unit) + ", " +
                  QString::fromUtf8(moment);
    }
  }
  cells_->setVerticalHeaderLabels(rows);
  for (int row = 0; row < cells_->rowCount(); ++row) {
    for (int column = 0; column < cells_->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem;
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table widget takes ownership of the cell. Each position needs one, because Update uses
      // item() without a check for null.
      cells_->setItem(row, column, cell);
    }
  }
  // The headers keep the style's font unless told; the rows take the height of the font.
  cells_->horizontalHeader()->setFont(font);
  cells_->verticalHeader()->setFont(font);
  cells_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 3 / 2);
  // Room for a number of 17 digits with its exponent, that a run may come to.
  const int width = fontMetrics().horizontalAdvance("-0,0000000000000001E-300  ");
  for (int column = 0; column < cells_->columnCount(); ++column) {
    cells_->setColumnWidth(column, width);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cells_);
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, &ImpactTableWindow::Update);
  Update();
  // Wide enough for the row headers and three columns, and high enough for the column headers and
  // all rows, which share one height, so row 0 stands for them all.
  resize(cells_->verticalHeader()->sizeHint().width() + 3 * width + 4,
         cells_->horizontalHeader()->sizeHint().height() +
             cells_->rowCount() * cells_->rowHeight(0) + 4);
}

void ImpactTableWindow::Update() {
  // Read once per update, so that all cells show the same state of the experiment.
  const std::optional<ImpactTable> table = table_();
  for (int row = 0; row < kImpactRows; ++row) {
    // Without a table the pointers stay null and every cell becomes blank. The change is computed
    // into a variable outside the if, as its pointer is used after that block.
    const ImpactRow::Values* moments[3] = {};
    ImpactRow::Values change;
    if (table) {
      change = (*table)[row].Change();
      moments[0] = &(*table)[row].before;
      moments[1] = &(*table)[row].after;
      moments[2] = &change;
    }
    for (int moment = 0; moment < 3; ++moment) {
      for (int column = 0; column < 3; ++column) {
        // A cell is empty for either of two reasons: there is no table yet, or this row has no
        // value in this column.
        const std::optional<double> value =
            moments[moment] != nullptr ? (*moments[moment])[column] : std::nullopt;
        const QString text = value ? QString::fromStdString(RealText(*value)) : QString();
        // The change (moment 2) of the quantity with index 1 goes to row 3 * 1 + 2 = 5.
        QTableWidgetItem* cell = cells_->item(3 * row + moment, column);
        // Setting a text makes the table signal a change and repaint, so equal texts are skipped.
        if (cell->text() != text) {
          cell->setText(text);
        }
      }
    }
  }
}

void ImpactTableWindow::showEvent(QShowEvent* event) {
  // The timer's first tick comes a whole interval later; without this call a window shown again
  // would hold old values until then.
  Update();
  refresh_->start();
  QWidget::showEvent(event);
}

void ImpactTableWindow::hideEvent(QHideEvent* event) {
  refresh_->stop();
  QWidget::hideEvent(event);
}

}  // namespace zunk
