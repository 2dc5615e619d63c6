// The constants keep the values and the order of operations the program has always used, and
// they are the physical constants they stand for.
#include "core/constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zunk {
namespace {

TEST(Constants, AreFormedAsThePanelFormsItsNumbers) {
  // A number times a power of ten: the power first, then the product.
  EXPECT_EQ(kGravitation, std::pow(10.0, -12) * 66.7);
  EXPECT_EQ(kLightSpeed, std::pow(10.0, 8) * 2.998);
  EXPECT_EQ(kPi / 2, 1.570795);
}

// Within the rounding of their few digits: G = 6.674·10⁻¹¹, c = 299792458 m/s,
// 1/(4π·ε0) = 8.988·10⁹ N·m²/C².
TEST(Constants, AreThePhysicalConstants) {
  EXPECT_NEAR(kGravitation, 6.674e-11, 1e-3 * 6.674e-11);
  EXPECT_NEAR(kLightSpeed, 299792458, 1e-4 * 299792458);
  EXPECT_NEAR(kCoulomb, 8.988e9, 2e-3 * 8.988e9);
  EXPECT_NEAR(kPi, std::numbers::pi, 3e-6);
}

}  // namespace
}  // namespace zunk
