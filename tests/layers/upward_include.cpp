// Compiled through the core layer's include root, this must fail: core may not see view.
#include "view/readouts.h"
