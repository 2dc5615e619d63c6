/*
 * Finds rows of the field table by number, as a direct index, or by name and role, in a linear
 * search.
 */
#include "view/fields.h"

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

namespace {

constexpr bool NumberedInOrder() {
  for (size_t k = 0; k < kFields.size(); ++k) {
    if (kFields[k].number != static_cast<int>(k) + 1) {
      return false;
    }
  }
  return true;
}
// FieldOf indexes with n - 1, so a missing or misplaced row has to stop the build.
static_assert(kFields.size() == Window::kTextCount && NumberedInOrder());

}  // namespace

void CheckFieldNumber(int n) {
  if (n < 1 || n > Window::kTextCount) {
    throw Failure("there is no text field of this number");
  }
}

const FieldInfo& FieldOf(int n) {
  CheckFieldNumber(n);
  return kFields[static_cast<size_t>(n) - 1];
}

const FieldInfo* FieldNamed(std::string_view name, FieldRole role) {
  for (const FieldInfo& f : kFields) {
    // "VX1" names two rows: kInput picks field 7, kReadout field 31.
    if ((f.roles & role) != 0 && name == f.name) {
      return &f;
    }
  }
  return nullptr;
}

}  // namespace zunk
