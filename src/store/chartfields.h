#pragma once

// The fourteen fields of tblGillhamChart, in column order: the code's pulse
// order and the squawk's digits read this, and the chart's schema and queries
// name these fields in this order.

#include <array>
#include <cstddef>
#include <string_view>

namespace store {

enum class FieldType { Integer, Text };

struct ChartField {
    const char* name;
    const char* pulse; // "D2" for bytD2; empty for the other fields
    FieldType type;
    int codePosition; // index in the code string D2 D4 A1 ... C4; -1 if no pulse
    int squawkDigit;  // 0 to 3 for the squawk's digits A B C D; -1 if no pulse
    int squawkWeight; // 1, 2 or 4 within that digit; 0 if no pulse
};

inline constexpr std::size_t kCodeLength = 11;

inline constexpr std::array<ChartField, 14> kChartFields = {{
    {"lngAltitude", "", FieldType::Integer, -1, -1, 0},
    {"txtGillham", "", FieldType::Text, -1, -1, 0},
    {"bytD2", "D2", FieldType::Integer, 0, 3, 2},
    {"bytD4", "D4", FieldType::Integer, 1, 3, 4},
    {"bytA1", "A1", FieldType::Integer, 2, 0, 1},
    {"bytA2", "A2", FieldType::Integer, 3, 0, 2},
    {"bytA4", "A4", FieldType::Integer, 4, 0, 4},
    {"bytB1", "B1", FieldType::Integer, 5, 1, 1},
    {"bytB2", "B2", FieldType::Integer, 6, 1, 2},
    {"bytB4", "B4", FieldType::Integer, 7, 1, 4},
    {"bytC1", "C1", FieldType::Integer, 8, 2, 1},
    {"bytC2", "C2", FieldType::Integer, 9, 2, 2},
    {"bytC4", "C4", FieldType::Integer, 10, 2, 4},
    {"txtSquawk", "", FieldType::Text, -1, -1, 0},
}};

// The pulse fields in the order of the code string.
inline constexpr std::array<ChartField, kCodeLength> kCodeFields = [] {
    std::array<ChartField, kCodeLength> fields{};
    for (const ChartField& field : kChartFields)
        if (field.codePosition >= 0)
            fields[static_cast<std::size_t>(field.codePosition)] = field;
    return fields;
}();

// The field of that name, or null.
constexpr const ChartField* FindChartField(std::string_view name) {
    for (const ChartField& field : kChartFields)
        if (name == field.name)
            return &field;
    return nullptr;
}

} // namespace store
