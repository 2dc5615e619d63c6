// The application icon: two balls meeting, drawn in code.
#pragma once

#include <QIcon>

namespace zunk {

QIcon AppIcon();

}  // namespace zunk
