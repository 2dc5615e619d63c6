// The zoom of the main window's form: fitted to the room below the menu bar or fixed, the fonts
// of the panel, the menus, the tooltips and the message boxes at it, and the restored size.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <map>

#include "app/catalogue.h"
#include "app/form1.h"
#include "app/picture_box.h"
#include "app/twips.h"
#include "app/zoom_style.h"

namespace zunk {

void Form1::ResizeRestored() {
  const double restored = ScreenZoom(screen()->geometry().size());
  resize(ZoomedDown(TwipsToPixels(kForm1Box.width, logicalDpiX()), restored),
         ZoomedDown(TwipsToPixels(kForm1Box.height, logicalDpiY()), restored));
}

QFont Form1::BoxFont() const {
  // A message grows with the form, so that on a large screen it reads as the panel does; it never
  // shrinks below the form's own size.
  return FormFont(logicalDpiY(), std::max(1.0, zoom_));
}

QRect Form1::ZoomedRect(const TwipsBox& box, double zoom) const {
  // Each edge and size rounds on its own, as at zoom 1, where this is the form's layout in pixels.
  return TwipsRect(box.left, box.top, box.width, box.height, logicalDpiX() * zoom,
                   logicalDpiY() * zoom);
}

QSize Form1::PanelSize(double zoom) const {
  QRect all = ZoomedRect(kPicture1Box, zoom) | ZoomedRect(kPicture2Box, zoom);
  for (const Placed& p : placed_) {
    // An option button's place is within its frame.
    if (p.widget->parentWidget() == panel_) {
      all |= ZoomedRect(p.box, zoom);
    }
  }
  return QSize(all.right() + 1, all.bottom() + 1);
}

void Form1::SetZoom(std::optional<double> zoom) {
  fixedZoom_ = zoom;
  // Fitted, the window keeps room for the form at the least zoom; at a fixed zoom it may cut the
  // form off, as it did before the form could zoom.
  stage_->setMinimumSize(zoom ? QSize(0, 0) : PanelSize(kMinZoom));
  Fit();
}

void Form1::Fit() {
  if (!fixedZoom_ && !roomKnown_) {
    return;  // the form keeps zoom 1 until the window shows how much room there is
  }
  const QSize room = stage_->size();
  double zoom = 1;
  if (fixedZoom_) {
    zoom = *fixedZoom_;
  } else {
    // The text of the menu bar and of the time slider's row grows with the zoom, and the room
    // between them shrinks: the zoom is the largest whose form fits between the bar and the row
    // of that zoom. Starting from the room between the least ones, a little less each time,
    // until the last pixel of the form is inside too.
    std::map<int, int> bars;  // the bar's and the row's heights by their font's pixel size
    const auto roomAt = [&](double z) {
      const auto [bar, fresh] = bars.try_emplace(MenuFont(z).pixelSize());
      if (fresh) {
        bar->second = BarHeight(z) + TimeRowHeight(z);
      }
      return QSize(width(), height() - bar->second);
    };
    const QSize most = roomAt(kMinZoom);
    const QSize natural = PanelSize(1);
    zoom = std::min(most.width() / static_cast<double>(natural.width()),
                    most.height() / static_cast<double>(natural.height()));
    const auto fits = [&](double z) {
      const QSize size = PanelSize(z), below = roomAt(z);
      return size.width() <= below.width() && size.height() <= below.height();
    };
    while (zoom > kMinZoom && !fits(zoom)) {
      zoom -= 0.25 / std::max(natural.width(), natural.height());
    }
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  }
  ApplyZoom(zoom);
  const QSize size = panel_->size();
  panel_->move(std::max(0, (room.width() - size.width()) / 2),
               std::max(0, (room.height() - size.height()) / 2));
}

QFont Form1::MenuFont(double zoom) const {
  QFont font = QApplication::font();
  font.setPixelSize(
      std::max(QFontInfo(font).pixelSize(), FormFont(logicalDpiY(), zoom).pixelSize()));
  return font;
}

int Form1::BarHeight(double zoom) {
  // Measured, not worked out: how its text's height makes the bar's is the style's.
  menuBar_->setFont(MenuFont(zoom));
  return menuBar_->heightForWidth(width());
}

void Form1::ApplyZoom(double zoom) {
  zoom_ = zoom;
  style_->SetZoom(zoom);
  panel_->setFont(FormFont(logicalDpiY(), zoom));
  // The menus and the tooltips read as the form does: the bar's menus, which keep the font they
  // were made with, and every menu and tooltip made from now on, the context menus too.
  const QFont menus = MenuFont(zoom);
  menuBar_->setFont(menus);
  timeRow_->setFont(menus);
  for (QMenu* menu : menuBar_->findChildren<QMenu*>()) {
    menu->setFont(menus);
  }
  if (QApplication::font("QMenu") != menus) {
    QApplication::setFont(menus, "QMenu");
    QToolTip::setFont(menus);
  }
  for (const Placed& p : placed_) {
    p.widget->setGeometry(ZoomedRect(p.box, zoom));
  }
  picture1_->Place(ZoomedRect(kPicture1Box, zoom), zoom);
  picture2_->Place(ZoomedRect(kPicture2Box, zoom), zoom);
  panel_->resize(PanelSize(zoom));
  // The indicators may change with the zoom where no control's place does.
  panel_->update();
}

}  // namespace zunk
