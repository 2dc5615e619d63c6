#include "core/checked.h"

#include <new>

namespace zunk {

void FailNonFinite() {
  throw Failure("a computed value is not a finite number");
}
void FailRange() {
  throw Failure("an integer is out of its range");
}
void FailIndex() {
  throw Failure("an index is outside its array");
}

void Buffer::Allocate(long long upper) {
  if (upper < 0) {
    throw Failure("a negative upper bound of a buffer");
  }
  if (upper + 1 > kMaxEntries) {
    throw Failure("the buffer allocation is refused");
  }
  auto fresh = std::unique_ptr<Real[]>(new (std::nothrow) Real[upper + 1]);
  if (!fresh) {
    throw Failure("the buffer allocation failed");
  }
  data_ = std::move(fresh);
  size_ = upper + 1;
}

}  // namespace zunk
