#pragma once

// The fourteen fields of tblGillhamChart, in column order: the chart's schema
// and queries name these fields in this order, and the pulse fields stand in
// the order of the code string (D2 D4 A1 ... C4).

#include <array>
#include <cstddef>
#include <string_view>

namespace store {

enum class FieldType { Integer, Text };

struct ChartField {
    const char* name;
    const char* pulse; // "D2" for bytD2; empty for the other fields
    FieldType type;
};

inline constexpr std::size_t kCodeLength = 11;

inline constexpr std::array<ChartField, 14> kChartFields = {{
    {"lngAltitude", "", FieldType::Integer},
    {"txtGillham", "", FieldType::Text},
    {"bytD2", "D2", FieldType::Integer},
    {"bytD4", "D4", FieldType::Integer},
    {"bytA1", "A1", FieldType::Integer},
    {"bytA2", "A2", FieldType::Integer},
    {"bytA4", "A4", FieldType::Integer},
    {"bytB1", "B1", FieldType::Integer},
    {"bytB2", "B2", FieldType::Integer},
    {"bytB4", "B4", FieldType::Integer},
    {"bytC1", "C1", FieldType::Integer},
    {"bytC2", "C2", FieldType::Integer},
    {"bytC4", "C4", FieldType::Integer},
    {"txtSquawk", "", FieldType::Text},
}};

// The pulse fields, in the order of the code string.
inline constexpr std::array<ChartField, kCodeLength> kCodeFields = [] {
    std::array<ChartField, kCodeLength> fields{};
    std::size_t next = 0;
    for (const ChartField& field : kChartFields)
        if (field.pulse[0] != '\0')
            fields[next++] = field;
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
