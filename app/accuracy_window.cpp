#include "app/accuracy_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "app/twips.h"
#include "core/numtext.h"
#include "run/history.h"

namespace zunk {

namespace {

// The window in twips: room for the table's five columns and a dozen rows at once.
constexpr int kWidth = 7800, kHeight = 6300;

// The dialog's scale: tenths of a percent.
constexpr int kProgressSteps = 1000;

// The error as the batch's file gives it, to three digits, in the readouts' number text.
std::string ErrorText(double error) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, error, std::chars_format::general, 3);
  double rounded = error;
  std::from_chars(text, written.ptr, rounded);
  return RealText(rounded);
}

// The order to two decimals.
std::string OrderText(double order) {
  return RealText(std::round(order * 100) / 100);
}

// The note in a few words, and what it means in its tooltip.
std::pair<QString, QString> NoteText(const AccuracyRow& row) {
  if (row.note == "rounding") {
    return {"округление",
            "Двойники сходятся в пределах ошибок округления: погрешность - их граница"};
  }
  if (row.note == "irregular") {
    return {
        "оценка сверху",
        "Порядок вне 0,5 … 6 или разности двойников разных знаков: погрешность - оценка сверху"};
  }
  if (row.note == "twin-stopped") {
    return {"двойник остановился",
            "Двойник не дошёл до времени опыта (причина под таблицей): погрешность - оценка сверху "
            "по двойнику с шагом dt/2, если он дошёл"};
  }
  return {QString::fromStdString(row.note), {}};
}

}  // namespace

void StartedRun::Started(const PanelSnapshot& panel) {
  setup_.emplace();
  setup_->panel = panel;
  reversedAt_.reset();
  answered_ = false;
}

void StartedRun::Reversed(long long steps) {
  if (!reversedAt_) {
    reversedAt_ = steps;
  }
}

void StartedRun::SteppedTo(long long steps, int answer) {
  if (!setup_) {
    return;
  }
  // The timeline undoes a Reverse with the step before it.
  if (reversedAt_ && steps < *reversedAt_) {
    reversedAt_.reset();
  }
  setup_->steps = reversedAt_ ? std::min(steps, *reversedAt_) : steps;
  // The twins answer the question as the run first did; a run that goes on past a No is
  // continued by hand, which they cannot follow.
  if (!answered_ && answer != 0) {
    setup_->answer = answer;
    answered_ = true;
  }
}

AccuracyEstimator::AccuracyEstimator(RunSetup setup, QWidget* parent, const QFont& font)
    : QObject(parent), setup_(std::move(setup)), dialog_(new QProgressDialog(parent)) {
  setObjectName("AccuracyEstimator");
  dialog_->setObjectName("AccuracyProgress");
  dialog_->setFont(font);
  dialog_->setWindowTitle("Zunk2");
  dialog_->setLabelText("Оценка точности: тот же опыт с шагом dt/2 и dt/4…");
  dialog_->setCancelButtonText("Отмена");
  dialog_->setRange(0, kProgressSteps);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoReset(false);
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog_, &QProgressDialog::canceled, this, [this] {
    cancelled_.store(true, std::memory_order_relaxed);
    dialog_->close();
  });
  dialog_->show();

  // The panel's texts are in the window's number form; the thread has its own.
  const char separator = DecimalSeparator();
  thread_ = std::jthread([this, separator] {
    SetDecimalSeparator(separator);
    int shown = 0;
    std::optional<AccuracyEstimate> estimate;
    try {
      estimate = EstimateAccuracy(setup_, [this, &shown](double done) {
        const int value = static_cast<int>(done * kProgressSteps);
        if (value != shown) {
          shown = value;
          QMetaObject::invokeMethod(
              this,
              [this, value] {
                if (dialog_ != nullptr) {
                  dialog_->setValue(value);
                }
              },
              Qt::QueuedConnection);
        }
        return !cancelled_.load(std::memory_order_relaxed);
      });
    } catch (const std::exception&) {
      // A run that cannot even be set up has nothing to estimate; its Start went through, so
      // this is not expected, and the dialog just closes.
    }
    QMetaObject::invokeMethod(
        this, [this, estimate] { Finish(estimate); }, Qt::QueuedConnection);
  });
}

AccuracyEstimator::~AccuracyEstimator() {
  cancelled_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) {
    thread_.join();
  }
  delete dialog_.data();
}

void AccuracyEstimator::Finish(const std::optional<AccuracyEstimate>& estimate) {
  // Closing the dialog says "canceled" too.
  const bool through = estimate && !cancelled_.load(std::memory_order_relaxed);
  if (dialog_ != nullptr) {
    dialog_->close();
  }
  if (through) {
    emit Estimated(*estimate, setup_);
  }
  deleteLater();
}

AccuracyWindow::AccuracyWindow(double zoom, const AccuracyEstimate& estimate,
                               const RunSetup& setup) {
  setObjectName("AccuracyWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Оценка точности");
  const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
  const QRect screen = this->screen()->availableGeometry();
  zoom_ = SmallWindowZoom(zoom, kWidth, kHeight, screen, dpiX, dpiY);
  setFont(FormFont(dpiY, zoom_));
  resize(TwipsRect(0, 0, kWidth, kHeight, dpiX * zoom_, dpiY * zoom_).size());

  // The readouts that the record's columns hold, in the columns' order; the rows are the
  // columns'.
  const std::span<const HistoryColumn> columns = HistoryColumns();
  double time = 0;
  std::vector<const AccuracyRow*> shown;
  for (std::size_t k = 0; k < columns.size() && k < estimate.rows.size(); ++k) {
    if (columns[k].readout > 0) {
      shown.push_back(&estimate.rows[k]);
    }
    if (std::string_view(columns[k].quantity) == "T") {
      time = estimate.rows[k].value;
    }
  }

  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QString::fromUtf8("Опыт от «Начать эксперимент» до T = ") +
                                 QString::fromStdString(RealText(time)) +
                                 " с, шагов: " + QString::fromStdString(IntText(setup.steps)) +
                                 ". Погрешность - насколько значение далеко от предела при "
                                 "dt → 0, по двойникам с шагом dt/2 и dt/4; порядок - "
                                 "как быстро она убывает с шагом.",
                             this);
  caption->setObjectName("Caption");
  caption->setWordWrap(true);
  layout->addWidget(caption);

  auto* table = new QTableWidget(static_cast<int>(shown.size()), 5, this);
  table->setObjectName("Table");
  table->setHorizontalHeaderLabels(
      {"Величина", "Значение", "Погрешность", "Порядок", "Примечание"});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int r = 0; r < table->rowCount(); ++r) {
    const AccuracyRow& row = *shown[static_cast<std::size_t>(r)];
    const auto [text, meaning] = NoteText(row);
    const QString cells[] = {
        QString::fromStdString(row.quantity), QString::fromStdString(RealText(row.value)),
        row.error ? QString::fromStdString(ErrorText(*row.error)) : QString(),
        row.order ? QString::fromStdString(OrderText(*row.order)) : QString(), text};
    for (int c = 0; c < 5; ++c) {
      table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table->item(r, 4)->setToolTip(meaning);
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table, 1);

  // What stopped a twin, if anything did: the run's own message comes with it.
  for (const std::string& stop : estimate.stops) {
    auto* label = new QLabel(QString::fromStdString(stop), this);
    label->setObjectName("Stop");
    label->setWordWrap(true);
    layout->addWidget(label);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = new QPushButton("Закрыть", this);
  close->setObjectName("Close");
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

}  // namespace zunk
