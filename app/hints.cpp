/*
 * Keeps one static table of tips and command keys, and serves it whole, by control name, as
 * finished tooltip text, or by writing it onto a panel's widgets. The names in the table are
 * matched with the widgets' object names, so a renamed widget loses its tip. AddHints builds on
 * the tooltips it finds, so it belongs after those are set and runs once per panel: a second run
 * would put each hint in front again.
 */
#include "app/hints.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace zunk {

namespace {

// Entries without a third value keep the default key combination, Qt::Key_unknown, which HintTip
// takes as no key.
const Hint kHints[] = {
    {"Command1", "Шары занимают начальные положения, время идёт от нуля", Qt::Key_F5},
    {"Command2", "Остановить движение", Qt::Key_F6},
    {"Command3", "Продолжить движение после остановки", Qt::Key_F7},
    {"Command10", "Сделать один шаг решения", Qt::Key_F10},
    {"StepBack", "Вернуть опыт в состояние на шаг раньше, до последнего старта", Qt::Key_F11},
    {"Command11", "Обратить скорости и вращения шаров: время идёт вспять", Qt::Key_F9},
    {"Command5", "Очистить оба рисунка", Qt::Key_F8},
    {"Command7", "Показать, где стоят шары при старте или в месте удара", Qt::Key_F4},
    {"Command8",
     "Замедлить: вдвое меньше шагов за такт таймера, с одного шага - такты на 500 мс реже",
     Qt::CTRL | Qt::Key_Minus},
    {"Command9", "Ускорить: такты таймера на 500 мс чаще, с 1 мс - вдвое больше шагов за такт",
     Qt::CTRL | Qt::Key_Equal},
    {"Command6", "Справка о программе"},
    {"Command4", "Закончить работу"},
    {"Check1", "Массы с поправкой Лоренца: m = m0 / √(1 − V²/c²)"},
    {"Check2", "Добавлять записи в файл при движении"},
    {"Frame1", "Для какого момента заданы координаты шаров"},
    {"Option1", "Координаты - в начале движения; время до удара вычисляется"},
    {"Option2", "Координаты - в ожидаемом месте удара; шары стартуют за T0 до него"},
    {"Label31", "Единица массы: килограмм"},
    {"Label32", "Единица заряда: кулон"},
    {"Label33", "Единица длины: метр"},
    {"Label34", "Единица жёсткости: ньютон на метр"},
    {"Label35", "Единица вязкого трения: ньютон-секунда на метр"},
    {"Label37", "Единица скорости: метр в секунду"},
    {"Label38", "Единица скорости: метр в секунду"},
    {"Label71", "Ось времени графика: деления по Mt секунд"},
};
// Each tick label of the graph's axes says what it counts.
constexpr const char* kValueTicks[] = {"Label57", "Label58", "Label59", "Label60", "Label61",
                                       "Label62", "Label63", "Label64", "Label65"};
constexpr const char* kTimeTicks[] = {"Label66", "Label67", "Label68", "Label69",
                                      "Label70", "Label80", "Label81"};

}  // namespace

std::span<const Hint> Hints() {
  return kHints;
}

// For Command1 this gives its tip followed by " (F5)"; for Command6, which has no key, the tip
// alone.
QString HintTip(const Hint& hint) {
  QString tip = QString::fromUtf8(hint.tip);
  if (hint.keys.key() != Qt::Key_unknown) {
    tip += " (" + QKeySequence(hint.keys).toString(QKeySequence::NativeText) + ")";
  }
  return tip;
}

// Compares the characters, not the pointers, so any string with the same text matches. The result
// points into the static table and stays valid for the whole run.
const Hint* HintOf(const char* name) {
  const auto hint = std::ranges::find_if(
      kHints, [name](const Hint& h) { return std::strcmp(h.name, name) == 0; });
  return hint == std::end(kHints) ? nullptr : hint;
}

void AddHints(QWidget& panel) {
  for (const Hint& h : kHints) {
    QWidget* widget = panel.findChild<QWidget*>(h.name);
    if (widget == nullptr) {
      continue;  // a command of the menu only
    }
    const QString tip = HintTip(h);
    if (widget->toolTip().isEmpty()) {
      widget->setToolTip(tip);
    } else {
      widget->setToolTip(tip + ". " + widget->toolTip());
    }
  }
  // Unlike the table above, these labels must all exist in the panel, as the result of findChild
  // is used unchecked, and their tooltips are replaced, not extended.
  for (const char* name : kValueTicks) {
    panel.findChild<QWidget*>(name)->setToolTip(
        "Деление оси значений графика, в масштабах Mx, Mv, MF, MFq");
  }
  for (const char* name : kTimeTicks) {
    panel.findChild<QWidget*>(name)->setToolTip("Деление оси времени графика, по Mt секунд");
  }
}

}  // namespace zunk
