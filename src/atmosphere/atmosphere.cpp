#include "atmosphere/atmosphere.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace atmosphere {

namespace {

// The exponent g0 / (R L) of the troposphere's pressure law.
constexpr double kTroposphereExponent = kGravity / (kGasConstant * kLapseKelvinPerMetre);
constexpr double kTropopauseKelvin =
    kSeaLevelKelvin - kLapseKelvinPerMetre * kTropopauseMetres; // 216.65 K

double tropopauseHpa() {
    static const double hpa =
        kSeaLevelHpa * std::pow(kTropopauseKelvin / kSeaLevelKelvin, kTroposphereExponent);
    return hpa;
}

// The pressure at `metres` geopotential, in hPa, either layer.
double pressureAtMetres(double metres) {
    if (metres <= kTropopauseMetres)
        return kSeaLevelHpa * std::pow(1.0 - kLapseKelvinPerMetre * metres / kSeaLevelKelvin,
                                       kTroposphereExponent);
    return tropopauseHpa() *
           std::exp(-kGravity * (metres - kTropopauseMetres) / (kGasConstant * kTropopauseKelvin));
}

double metresAtPressure(double hpa) {
    if (hpa >= tropopauseHpa())
        return kSeaLevelKelvin / kLapseKelvinPerMetre *
               (1.0 - std::pow(hpa / kSeaLevelHpa, 1.0 / kTroposphereExponent));
    return kTropopauseMetres -
           kGasConstant * kTropopauseKelvin / kGravity * std::log(hpa / tropopauseHpa());
}

// `value` with `decimals` decimals, rounded towards the inside of a range
// whose end it is, so that every value the words show is covered.
std::string rangeEnd(double value, int decimals, bool lowEnd) {
    const double scale = std::pow(10.0, decimals);
    const double inside =
        (lowEnd ? std::ceil(value * scale - 1e-9) : std::floor(value * scale + 1e-9)) / scale;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, inside);
    return text.data();
}

std::string feetText(double feet) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.0f", feet);
    return text.data();
}

std::string altitudeRange() {
    return feetText(kLowestFeet) + " to " + feetText(kHighestFeet) + " ft";
}

std::string pressureRange() {
    const double low = LowestPressureHpa();
    const double high = HighestPressureHpa();
    return rangeEnd(FromHpa(low, PressureUnit::InHg), 3, true) + " to " +
           rangeEnd(FromHpa(high, PressureUnit::InHg), 3, false) + " inHg, " +
           rangeEnd(low, 1, true) + " to " + rangeEnd(high, 1, false) + " hPa";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool sameLetters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

} // namespace

const char* UnitName(PressureUnit unit) {
    return unit == PressureUnit::InHg ? "inHg" : "hPa";
}

double ToHpa(double value, PressureUnit unit) {
    return unit == PressureUnit::InHg ? value * kHpaPerInHg : value;
}

double FromHpa(double hpa, PressureUnit unit) {
    return unit == PressureUnit::InHg ? hpa / kHpaPerInHg : hpa;
}

double PressureHpa(double feet) {
    if (!std::isfinite(feet))
        throw Error(ErrorKind::NotFinite, "the altitude is not a finite number");
    if (feet < kLowestFeet || feet > kHighestFeet)
        throw Error(ErrorKind::AltitudeOutOfRange,
                    "altitude outside the standard atmosphere covered here (" + altitudeRange() +
                        ")");
    return pressureAtMetres(feet * kMetresPerFoot);
}

double PressureInHg(double feet) {
    return FromHpa(PressureHpa(feet), PressureUnit::InHg);
}

double LowestPressureHpa() {
    static const double hpa = pressureAtMetres(kHighestFeet * kMetresPerFoot);
    return hpa;
}

double HighestPressureHpa() {
    static const double hpa = pressureAtMetres(kLowestFeet * kMetresPerFoot);
    return hpa;
}

double PressureAltitudeFeet(double hpa) {
    if (!std::isfinite(hpa))
        throw Error(ErrorKind::NotFinite, "the pressure is not a finite number");
    if (hpa < LowestPressureHpa() || hpa > HighestPressureHpa())
        throw Error(ErrorKind::PressureOutOfRange,
                    "pressure outside the standard atmosphere covered here (" + pressureRange() +
                        ", that is " + feetText(kHighestFeet) + " to " + feetText(kLowestFeet) +
                        " ft)");
    return metresAtPressure(hpa) / kMetresPerFoot;
}

double PressureAltitudeFeet(double value, PressureUnit unit) {
    return PressureAltitudeFeet(ToHpa(value, unit));
}

std::optional<Pressure> ReadPressure(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const std::string_view number = text.substr(start, i - start);
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::string_view unit = text.substr(i);
    while (!unit.empty() && isBlank(unit.back()))
        unit.remove_suffix(1);

    Pressure pressure;
    if (sameLetters(unit, "inhg"))
        pressure.unit = PressureUnit::InHg;
    else if (sameLetters(unit, "hpa"))
        pressure.unit = PressureUnit::Hpa;
    else
        return std::nullopt;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), pressure.value);
    // Digits beyond a double: a whole number that large is beyond any range, a
    // fraction that small is zero; both are refused by the range.
    if (read.ec != std::errc()) {
        const std::string_view whole = number.substr(0, number.find('.'));
        pressure.value = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : DBL_MAX;
    }
    if (negative)
        pressure.value = -pressure.value;
    return pressure;
}

} // namespace atmosphere
