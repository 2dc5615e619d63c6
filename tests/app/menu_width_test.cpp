// The menus at every zoom, as a user opens them: each item shows its whole text and its
// shortcut within its own width, the menus of the bar and the context menus alike; at zoom 1 a
// menu is the one Qt's own style makes.
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>
#include <vector>

#include "app_test_support.h"

namespace zunk {

namespace {

// A run of text as drawn, and where: from the pen's start to its end along the baseline, in
// the menu's coordinates.
struct Run {
  QString text;
  QRectF place;
};

// A device that keeps only the text drawn on it.
class TextRecorder : public QPaintDevice {
 public:
  explicit TextRecorder(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<Run>& Runs() const { return engine_.runs; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Whatever else is drawn goes by one of these in the end.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      const QRectF place(at.x(), at.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
      runs.push_back({item.text(), painter()->combinedTransform().mapRect(place)});
    }
    Type type() const override { return User; }

    std::vector<Run> runs;
  };

  QSize size_;
  mutable Engine engine_;
};

// What an item shows: its text without the mnemonic's mark, then its shortcut, which a
// standard menu's item has in its text after a tab.
QString Shown(const QAction& action) {
  QString text = action.text();
  text.remove(QRegularExpression("&(?!&)"));
  if (text.contains(u'\t')) {
    text.remove(u'\t');
  } else if (!action.shortcut().isEmpty()) {
    text += action.shortcut().toString(QKeySequence::NativeText);
  }
  return text;
}

// Every item of an open menu shows all of what it says, within its own width: the runs of
// text drawn on its row, left to right, are its text and shortcut, none over another. A
// disabled item's text is drawn twice, its etched light copy a pixel lower: only the highest
// runs count.
void EachItemShowsItAll(QMenu& menu) {
  TextRecorder recorder(menu.size());
  menu.render(&recorder);
  for (QAction* action : menu.actions()) {
    if (action->isSeparator() || !action->isVisible()) {
      continue;
    }
    const QRect row = menu.actionGeometry(action);
    std::vector<Run> runs;
    for (const Run& run : recorder.Runs()) {
      if (row.contains(run.place.center().toPoint())) {
        runs.push_back(run);
      }
    }
    if (runs.empty()) {
      QFAIL(qPrintable(menu.title() + ": nothing drawn for " + Shown(*action)));
    }
    const double top =
        std::ranges::min(runs, {}, [](const Run& run) { return run.place.top(); }).place.top();
    std::erase_if(runs, [top](const Run& run) { return run.place.top() > top + 0.5; });
    std::ranges::sort(runs, {}, [](const Run& run) { return run.place.left(); });
    QString drawn;
    for (size_t k = 0; k < runs.size(); ++k) {
      drawn += runs[k].text;
      const QString where = menu.title() + ": " + Shown(*action);
      QVERIFY2(runs[k].place.left() >= row.left() && runs[k].place.right() <= row.right() + 1,
               qPrintable(where));
      QVERIFY2(k == 0 || runs[k - 1].place.right() <= runs[k].place.left() + 0.5,
               qPrintable(where));
    }
    QCOMPARE(drawn, Shown(*action));
  }
}

void ShowRestored(Form1& form, double zoom) {
  form.setWindowState(Qt::WindowNoState);
  form.resize(2600, 1400);
  form.SetZoom(zoom);
  ShowWithFieldFocused(form);
  QTRY_COMPARE(form.size(), QSize(2600, 1400));
  QCOMPARE(form.Zoom(), zoom);
}

QMenuBar& Bar(Form1& form) {
  return *form.findChild<QMenuBar*>("MenuBar");
}

}  // namespace

class MenuWidthTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryItemOfTheBarsMenusShowsItsWholeText_data() {
    QTest::addColumn<double>("zoom");
    for (const double zoom : {1.0, 1.5, 2.25, 3.7, 5.5, 8.0}) {
      QTest::addRow("zoom %g", zoom) << zoom;
    }
  }

  // Each menu opened by a click on its title, read, and closed by Escape.
  void EveryItemOfTheBarsMenusShowsItsWholeText() {
    QFETCH(double, zoom);
    Form1 form;
    ShowRestored(form, zoom);
    QMenuBar& bar = Bar(form);
    int menus = 0;
    for (QAction* title : bar.actions()) {
      QMenu* menu = title->menu();
      QVERIFY(menu != nullptr);
      QVERIFY2(bar.actionGeometry(title).right() < bar.width(), qPrintable(menu->title()));
      QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
      QTRY_VERIFY(menu->isVisible());
      EachItemShowsItAll(*menu);
      QTest::keyClick(menu, Qt::Key_Escape);
      QTRY_VERIFY(!menu->isVisible());
      ++menus;
    }
    QCOMPARE(menus, 5);
  }

  // The pictures' menu and the standard one of a field, opened by a right click; read while
  // it runs its own loop, then closed by Escape.
  void EveryItemOfTheContextMenusShowsItsWholeText() {
    for (const double zoom : {1.0, 3.7, 8.0}) {
      Form1 form;
      ShowRestored(form, zoom);
      for (const char* name : {"Picture1", "Picture2", "Text1"}) {
        bool read = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (menu != nullptr && menu->isVisible() && !read) {
            read = true;
            EachItemShowsItAll(*menu);
            QTest::keyClick(menu, Qt::Key_Escape);
          }
        });
        poll.start(10);
        auto* widget = form.findChild<QWidget*>(name);
        // At a fixed zoom the form may reach beyond the window.
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty()) {
          continue;
        }
        // Through the window, as the platform delivers it, so that the press asks for the menu.
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {},
                          widget->mapTo(&form, shown.center()));
        QTRY_VERIFY2(read, qPrintable(QString("%1 at zoom %2").arg(name).arg(zoom)));
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        if (QTest::currentTestFailed()) {
          return;
        }
      }
    }
  }

  // At zoom 1 each menu of the bar has the size and the items' places of the same menu in Qt's
  // own style; above, it is wider than that one.
  void AtZoomOneAMenuIsQtsOwn() {
    for (const double zoom : {1.0, 3.7}) {
      Form1 form;
      ShowRestored(form, zoom);
      for (QAction* title : Bar(form).actions()) {
        QMenu& menu = *title->menu();
        QMenu plain;
        plain.setStyle(QApplication::style());
        plain.setFont(menu.font());
        plain.setToolTipsVisible(menu.toolTipsVisible());
        plain.addActions(menu.actions());
        if (zoom == 1) {
          QCOMPARE(menu.sizeHint(), plain.sizeHint());
          for (QAction* action : menu.actions()) {
            QCOMPARE(menu.actionGeometry(action), plain.actionGeometry(action));
          }
        } else {
          QVERIFY2(menu.sizeHint().width() > plain.sizeHint().width(), qPrintable(menu.title()));
          QCOMPARE(menu.sizeHint().height(), plain.sizeHint().height());
        }
      }
    }
  }
};

}  // namespace zunk

// A screen large enough for the menus at zoom 8.
int main(int argc, char** argv) {
  return zunk::ExecOnScreen<zunk::MenuWidthTest>(QSize(3840, 2160), argc, argv);
}

#include "menu_width_test.moc"
