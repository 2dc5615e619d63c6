/*
 * Throws the failures that the inline tests report, and manages a buffer's memory as one zeroed
 * block that is replaced whole, never resized.
 */
#include "core/checked.h"

#include <algorithm>
#include <cstdlib>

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
  // The largest bound accepted is 33554431, which gives exactly 2^25 entries.
  if (upper + 1 > kMaxEntries) {
    throw Failure("the buffer allocation is refused");
  }
  // Zeroed pages from the system: a large buffer costs memory only where points are stored.
  auto fresh = std::unique_ptr<Real[], Free>(
      static_cast<Real*>(std::calloc(static_cast<size_t>(upper + 1), sizeof(Real))));
  if (!fresh) {
    throw Failure("the buffer allocation failed");
  }
  // The old block is freed only here, past the last throw.
  data_ = std::move(fresh);
  size_ = upper + 1;
}

Buffer::Buffer(const Buffer& other) {
  *this = other;
}

Buffer& Buffer::operator=(const Buffer& other) {
  // Without this test a self-copy would zero the entries before reading them.
  if (this != &other) {
    if (other.Allocated()) {
      Allocate(other.Upper());
      std::copy_n(other.data_.get(), other.size_, data_.get());
    } else {
      data_.reset();
      size_ = 0;
    }
  }
  return *this;
}

// The block comes from calloc, so delete[] must not release it.
void Buffer::Free::operator()(Real* p) const {
  std::free(p);
}

}  // namespace zunk
