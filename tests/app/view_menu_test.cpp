// The menu "Вид" as a user drives it: the graph's legend switched by mouse and by keys, drawn
// over the points as the headless runner draws it and gone after "Очистить"; the window of the
// table before and after, filled at Start and kept up to date while the run goes on.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/form1.h"
#include "app/impact_table_window.h"
#include "app_test_support.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/graph.h"
#include "view/headless_window.h"

namespace zunk {

namespace {

// The focus back in the first field after a menu had it.
void FocusField(Form1& form) {
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  form.findChild<QLineEdit*>("Text1")->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), form.findChild<QLineEdit*>("Text1"));
}

void Press(Qt::Key key) {
  QTest::keyClick(QApplication::focusWidget(), key, Qt::NoModifier, 15);
}

QAction* Item(Form1& form, const char* name) {
  auto* action = form.findChild<QAction*>(name);
  if (action == nullptr) {
    qFatal("no menu item %s", name);
  }
  return action;
}

// Start and Stop by their keys, then steps by F10 until 30 have run (the timer may have run
// some); the steps run. The first step after Start leaves T at 0.
int StartAndStep(Form1& form) {
  Press(Qt::Key_F5);
  Press(Qt::Key_F6);
  constexpr int kSteps = 30;
  while (form.Record().T < (kSteps - 1) * form.Record().dt * (1 + 1e-9)) {
    Press(Qt::Key_F10);
  }
  return static_cast<int>(std::lround(form.Record().T / form.Record().dt)) + 1;
}

// The default experiment run without a window: Start and `steps` steps.
struct Headless {
  Experiment e;
  HeadlessWindow w;
  const std::string record =
      (std::filesystem::temp_directory_path() / ("zunk_view_menu_" + std::to_string(getpid())))
          .string();

  Headless() { LoadForm(e, w); }
  explicit Headless(int steps) : Headless() { Run(steps); }
  ~Headless() { std::filesystem::remove(record); }
  void Run(int steps) {
    StartExperiment(e, w);
    for (int k = 0; k < steps; ++k) {
      DoStep(e, w, record);
    }
  }
};

bool SamePixels(const RasterSurface& a, const RasterSurface& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

QString Cell(ImpactTableWindow& window, int row, int column) {
  return window.findChild<QTableWidget*>("ImpactTable")->item(row, column)->text();
}

}  // namespace

class ViewMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }

  void TheMenuHoldsTheOverlaysAndTheTable() {
    Form1 form;
    QMenu* view = form.findChild<QMenu*>("ViewMenu");
    QVERIFY(view != nullptr);
    QCOMPARE(view->title(), QString("Вид"));
    QList<QString> titles;
    for (QAction* a : form.findChild<QMenuBar*>("MenuBar")->actions()) {
      titles.push_back(a->text());
    }
    QCOMPARE(titles, (QList<QString>{"Файл", "Опыт", "Примеры", "Вид", "Справка"}));
    QCOMPARE(Item(form, "legend")->text(), QString("Легенда графика"));
    QVERIFY(Item(form, "legend")->isCheckable());
    QVERIFY(!Item(form, "legend")->isChecked());
    QCOMPARE(Item(form, "ImpactTable")->text(), QString("Таблица до и после"));
  }

  void TheLegendBySwitchesOfMouseAndKeys() {
    Form1 form;
    form.SetZoom(1);
    ShowWithFieldFocused(form);
    PictureBox& graph = Picture(form, "Picture2");
    const bool onePixelEach = graph.devicePixelRatioF() == 1;
    // A click on the item. The window opens with blank pictures, without a coordinate system
    // for the legend: it comes with the grid that "Очистить" draws.
    QCOMPARE(Colours(graph).size(), size_t{1});
    ChooseByMouse(form, "ViewMenu", "legend");
    QVERIFY(Item(form, "legend")->isChecked());
    QTest::qWait(50);
    QCOMPARE(Colours(graph).size(), size_t{1});
    FocusField(form);
    Press(Qt::Key_F8);
    QTRY_VERIFY(Colours(graph).count(Key(kBall1Colour)) == 1);
    QVERIFY(Colours(graph).count(Key(kArrow2Colour)) == 1);

    // A run keeps it over its points: the headless graph with the legend over it.
    FocusField(form);
    const int run = StartAndStep(form);
    if (onePixelEach) {
      Headless headless(run);
      DrawGraphLegend(headless.w.picture2);
      QTRY_VERIFY(SamePixels(graph.Raster(), headless.w.picture2));
    }
    // The saved graph holds it.
    const std::filesystem::path png = std::filesystem::temp_directory_path() /
                                      ("zunk_legend_" + std::to_string(getpid()) + ".png");
    QVERIFY(form.SavePicture(2, png.string()));
    const QImage saved =
        QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    std::filesystem::remove(png);
    QCOMPARE(saved.size(), QSize(graph.Raster().Width(), graph.Raster().Height()));
    for (int y = 0; y < saved.height(); ++y) {
      QVERIFY(std::memcmp(saved.constScanLine(y),
                          graph.Raster().Pixels().data() + y * saved.width(),
                          static_cast<std::size_t>(saved.width()) * sizeof(Rgb)) == 0);
    }

    // By keys in the open menu: down to the item and Enter. Off, the legend stays until
    // "Очистить" draws the grids afresh.
    auto* bar = form.findChild<QMenuBar*>("MenuBar");
    QMenu* view = form.findChild<QMenu*>("ViewMenu");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    QTRY_VERIFY(view->isVisible());
    // The legend comes after the trajectory's overlays: one Down for each item up to it.
    for (int k = 0; k <= static_cast<int>(view->actions().indexOf(Item(form, "legend"))); ++k) {
      QTest::keyClick(view, Qt::Key_Down);
    }
    QCOMPARE(view->activeAction(), Item(form, "legend"));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QVERIFY(!Item(form, "legend")->isChecked());
    QVERIFY(Colours(graph).count(Key(kBall1Colour)) == 1);
    FocusField(form);
    Press(Qt::Key_F8);
    QTRY_VERIFY(ShowsOnlyGrids(form));
    // Without it a run draws what it always drew: the same two runs on the headless window,
    // the graph cleared between them.
    const int again = StartAndStep(form);
    if (onePixelEach) {
      Headless plain(run);
      plain.w.picture2.Clear();
      DrawGraphGrid(plain.w.picture2);
      plain.Run(again);
      QTest::qWait(100);
      QVERIFY(SamePixels(graph.Raster(), plain.w.picture2));
    }
  }

  void TheTableWindowShowsTheStartAndNow() {
    Form1 form;
    ShowWithFieldFocused(form);
    ChooseByMouse(form, "ViewMenu", "ImpactTable");
    auto* window = form.findChild<ImpactTableWindow*>("ImpactTableWindow");
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Таблица до и после"));
    auto* cells = window->findChild<QTableWidget*>("ImpactTable");
    QCOMPARE(cells->rowCount(), 3 * kImpactRows);
    QCOMPARE(cells->columnCount(), 3);
    QCOMPARE(cells->verticalHeaderItem(6)->text(), QString("px, кг·м/с, при старте"));
    QCOMPARE(cells->verticalHeaderItem(7)->text(), QString("px, кг·м/с, сейчас"));
    QCOMPARE(cells->verticalHeaderItem(17)->text(), QString("w, рад/с, изменение"));
    QCOMPARE(cells->horizontalHeaderItem(2)->text(), QString("всего"));
    // Nothing before the first Start.
    for (int row = 0; row < 3 * kImpactRows; ++row) {
      for (int column = 0; column < 3; ++column) {
        QCOMPARE(Cell(*window, row, column), QString());
      }
    }

    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    FocusField(form);
    Press(Qt::Key_F5);
    Press(Qt::Key_F6);
    for (int k = 0; k < 5; ++k) {
      Press(Qt::Key_F10);
    }
    // "Before" is the Start of the default experiment; "now" the record as the steps left it.
    const Headless started(0);
    const ImpactTable table = MakeImpactTable(MomentOf(started.e), MomentOf(form.Record()));
    const auto text = [](const std::optional<double>& value) {
      return value ? QString::fromStdString(RealText(*value)) : QString();
    };
    for (int row = 0; row < kImpactRows; ++row) {
      const ImpactRow::Values change = table[row].Change();
      for (int column = 0; column < 3; ++column) {
        QTRY_COMPARE(Cell(*window, 3 * row + 1, column), text(table[row].after[column]));
        QCOMPARE(Cell(*window, 3 * row, column), text(table[row].before[column]));
        QCOMPARE(Cell(*window, 3 * row + 2, column), text(change[column]));
      }
    }
    // The spins have no total.
    QCOMPARE(Cell(*window, 15, 2), QString());
    QVERIFY(!Cell(*window, 15, 0).isEmpty());

    // Chosen again, the same window; closed, it goes, and chosen again, it comes back filled.
    ChooseByMouse(form, "ViewMenu", "ImpactTable");
    QCOMPARE(form.findChildren<ImpactTableWindow*>(), QList<ImpactTableWindow*>{window});
    window->close();
    QTRY_VERIFY(form.findChildren<ImpactTableWindow*>().isEmpty());
    ChooseByMouse(form, "ViewMenu", "ImpactTable");
    QTRY_COMPARE(form.findChildren<ImpactTableWindow*>().size(), 1);
    auto* again = form.findChild<ImpactTableWindow*>("ImpactTableWindow");
    QTRY_VERIFY(again->isVisible());
    QCOMPARE(Cell(*again, 0, 0), text(table[0].before[0]));

    // "Выход" by its key takes the table with the program.
    FocusField(form);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier, 15);
    QTRY_VERIFY(form.findChildren<ImpactTableWindow*>().isEmpty());
    QVERIFY(!form.isVisible());
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::ViewMenuTest)
#include "view_menu_test.moc"
