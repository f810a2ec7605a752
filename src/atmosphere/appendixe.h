#pragma once

// The tables of the altimeter system test, 14 CFR 43, Appendix E, as the
// regulation prints them, and the tolerances its text gives beside them.
// Plain rows: a test point is one of them, never a value between two. The
// correspondence tolerance of paragraph (c), 125 ft, is the correspondence
// test's own (corrtest::kTolerance).

#include <array>

namespace atmosphere::appendixe {

// Table I, scale error (paragraph (b)(1)(i)): with the barometric scale at
// 29.92 inHg, the altimeter at the pressure of each altitude up to the
// airplane's maximum expected operating altitude must read that altitude
// within the tolerance.
struct ScaleErrorRow {
    int feet;
    double inHg; // the equivalent pressure, to the table's 0.001 inHg
    int toleranceFeet;
};
inline constexpr std::array<ScaleErrorRow, 23> kScaleError = {{
    {-1000, 31.018, 20},  {0, 29.921, 20},      {500, 29.385, 20},    {1000, 28.856, 20},
    {1500, 28.335, 25},   {2000, 27.821, 30},   {3000, 26.817, 30},   {4000, 25.842, 35},
    {6000, 23.978, 40},   {8000, 22.225, 60},   {10000, 20.577, 80},  {12000, 19.029, 90},
    {14000, 17.577, 100}, {16000, 16.216, 110}, {18000, 14.942, 120}, {20000, 13.750, 130},
    {22000, 12.636, 140}, {25000, 11.104, 155}, {30000, 8.885, 180},  {35000, 7.041, 205},
    {40000, 5.538, 230},  {45000, 4.355, 255},  {50000, 3.425, 280},
}};

// Table II, test tolerances, in feet.
enum class Test {
    CaseLeak,              // (b)(1)(v): the change in 1 minute at 18,000 ft, plus or minus
    HysteresisFirstPoint,  // (b)(1)(ii): at 50 percent of the maximum altitude
    HysteresisSecondPoint, // (b)(1)(ii): at 40 percent of the maximum altitude
    AfterEffect,           // (b)(1)(iii): back at atmospheric pressure
};
struct TestToleranceRow {
    Test test;
    const char* name; // as the table names it
    int toleranceFeet;
};
inline constexpr std::array<TestToleranceRow, 4> kTestTolerances = {{
    {Test::CaseLeak, "Case Leak Test", 100},
    {Test::HysteresisFirstPoint,
     "Hysteresis Test: First Test Point (50 percent of maximum altitude)", 75},
    {Test::HysteresisSecondPoint,
     "Hysteresis Test: Second Test Point (40 percent of maximum altitude)", 75},
    {Test::AfterEffect, "After Effect Test", 30},
}};
inline constexpr int kCaseLeakFeet = 18000;         // (b)(1)(v)
inline constexpr int kCaseLeakSeconds = 60;         // (b)(1)(v)
inline constexpr int kHysteresisFirstPercent = 50;  // (b)(1)(ii)
inline constexpr int kHysteresisSecondPercent = 40; // (b)(1)(ii)

// Table III, friction (paragraph (b)(1)(iv)): pressure falling at about
// 750 ft a minute, the pointers' change after vibration at each altitude.
struct FrictionRow {
    int feet;
    int toleranceFeet;
};
inline constexpr std::array<FrictionRow, 12> kFriction = {{
    {1000, 70},
    {2000, 70},
    {3000, 70},
    {5000, 70},
    {10000, 80},
    {15000, 90},
    {20000, 100},
    {25000, 120},
    {30000, 140},
    {35000, 160},
    {40000, 180},
    {50000, 250},
}};
inline constexpr int kFrictionFeetPerMinute = 750; // (b)(1)(iv)

// Table IV, pressure-altitude difference (paragraph (b)(1)(vi), barometric
// scale error): at constant atmospheric pressure, the barometric scale set to
// each pressure within its range must move the pointer by the difference,
// within kBarometricScaleToleranceFeet.
struct BarometricScaleRow {
    double inHg; // the scale setting
    int differenceFeet;
};
inline constexpr std::array<BarometricScaleRow, 8> kBarometricScale = {{
    {28.10, -1727},
    {28.50, -1340},
    {29.00, -863},
    {29.50, -392},
    {29.92, 0},
    {30.50, 531},
    {30.90, 893},
    {30.99, 974},
}};
inline constexpr int kBarometricScaleToleranceFeet = 25; // (b)(1)(vi)

} // namespace atmosphere::appendixe
