#pragma once

// The standard atmosphere of ICAO (the US Standard Atmosphere 1976 alike
// below 20 km): the pressure at a pressure altitude and the pressure
// altitude of a pressure, as an altimeter test set applies them. Two layers
// are covered: the troposphere, 15 deg C at 0 ft falling 6.5 deg C per 1000 m
// up to the tropopause at 11,000 m geopotential (36,089.24 ft), and the
// isothermal layer above it at -56.5 deg C; this library stops at 65,000 ft,
// below the layer's top at 20,000 m (65,616.8 ft). Altitudes are in feet
// (1 ft = 0.3048 m exactly), pressures in hPa or inHg (1 inHg = 3386.389 Pa).
// Anything outside the range, or no finite number, is refused with an Error
// that says which and what the range is. No Qt.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace atmosphere {

// The constants of the standard atmosphere.
inline constexpr double kSeaLevelHpa = 1013.25;        // P0
inline constexpr double kSeaLevelKelvin = 288.15;      // T0
inline constexpr double kLapseKelvinPerMetre = 0.0065; // L, troposphere
inline constexpr double kGravity = 9.80665;            // g0, m/s2
inline constexpr double kGasConstant = 287.05287;      // R of dry air, J/(kg K)
inline constexpr double kTropopauseMetres = 11000.0;   // geopotential
inline constexpr double kMetresPerFoot = 0.3048;       // exactly
inline constexpr double kHpaPerInHg = 33.86389;        // 3386.389 Pa
inline constexpr double kTropopauseFeet = kTropopauseMetres / kMetresPerFoot; // 36,089.24

// The altitudes covered, in feet, both ends included.
inline constexpr double kLowestFeet = -1000.0;
inline constexpr double kHighestFeet = 65000.0;

enum class PressureUnit { InHg, Hpa };

// "inHg" or "hPa".
const char* UnitName(PressureUnit unit);
double ToHpa(double value, PressureUnit unit);
double FromHpa(double hpa, PressureUnit unit);

enum class ErrorKind {
    NotFinite,          // an altitude or pressure that is NaN or infinite
    AltitudeOutOfRange, // below kLowestFeet or above kHighestFeet
    PressureOutOfRange, // above the pressure of kLowestFeet or below that of kHighestFeet
};

// What the atmosphere refuses; what() says what was refused and the range
// covered, without the value itself (the caller shows it as it was given).
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

// The pressure at a pressure altitude of `feet`, in hPa or inHg.
double PressureHpa(double feet);
double PressureInHg(double feet);

// The pressure altitude, in feet, of a pressure in hPa, or in `unit`.
double PressureAltitudeFeet(double hpa);
double PressureAltitudeFeet(double value, PressureUnit unit);

// The pressures covered, in hPa: those of kHighestFeet and kLowestFeet.
double LowestPressureHpa();
double HighestPressureHpa();

struct Pressure {
    double value = 0;
    PressureUnit unit = PressureUnit::InHg;
    double hpa() const { return ToHpa(value, unit); }
};

// A pressure as typed with its unit: a decimal number (digits, at most one
// '.', an optional sign) and "inHg" or "hPa" in any case, blanks allowed
// around both ("29.92inHg", "1013.25 hPa"). No unit is ever assumed: a bare
// number, another unit, an exponent or anything else gives nothing. Whether
// the value lies in the range is PressureAltitudeFeet's to say.
std::optional<Pressure> ReadPressure(std::string_view text);

} // namespace atmosphere
