// The constants of the physics and of the angle readouts, each with the value and the order of
// operations the program has always used, so that every result repeats bit for bit.
#pragma once

namespace zunk {

// π as the program takes it wherever radians become degrees and for the default angle of the
// line of centres, π/2 = 1.570795.
inline constexpr double kPi = 3.14159;

// The Coulomb constant [N·m²/C²].
inline constexpr double kCoulomb = 9e9;

// The gravitational constant G [N·m²/kg²]: 10⁻¹² × 66.7, the power of ten first, then the product.
inline constexpr double kGravitation = 1e-12 * 66.7;

// The speed of light Vsv [m/s]: 10⁸ × 2.998, the power of ten first, then the product.
inline constexpr double kLightSpeed = 1e8 * 2.998;

}  // namespace zunk
