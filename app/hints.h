// The tooltips of the panel's controls that are no field, and the keys of the commands. A field's
// tooltip is its tip in the field table (view/fields.h).
#pragma once

#include <QKeySequence>
#include <span>

class QWidget;

namespace zunk {

struct Hint {
  const char* name;  // the control's, or the menu item's of a command without a button
  const char* tip;
  QKeyCombination keys = {};  // the command's key, if it has one
};

// In the order that the menu "Опыт" and the About window list the keys.
std::span<const Hint> Hints();
// The hint's tip with the command's key after it, if it has one.
QString HintTip(const Hint& hint);
// The hint of the control `name`, or null.
const Hint* HintOf(const char* name);
// Puts each hint before the tooltip its control has, the command's key after it, and the tick
// labels of the graph's axes their tooltips.
void AddHints(QWidget& panel);

}  // namespace zunk
