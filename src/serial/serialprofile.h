#pragma once

// What an encoder simulator sends: a steady altitude, or a climb or descent
// from one altitude to another at a steady rate, one message per tick.

#include "serial/serialformat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace serial {

struct Profile {
    std::int32_t from = 0;
    std::int32_t to = 0;
    int feetPerMinute = 0; // 0: a steady altitude

    friend bool operator==(const Profile&, const Profile&) = default;
};

// "FROM:TO:FPM", FROM and TO within -1000 to 126700 ft, FPM a whole number
// above 0. Raises Error naming what is wrong.
Profile ParseProfile(std::string_view text);

// The altitude of message `index` (from 0) sent at `rateHz`: FROM moving
// toward TO at the profile's rate, then holding TO.
std::int32_t ProfileAltitude(const Profile& profile, long index, double rateHz);
// How many messages a profile takes to reach TO, the last one at TO.
long ProfileMessages(const Profile& profile, double rateHz);

// The highest rate a format's messages fit at `baud` (10 bits a byte, CR last).
double MaximumRate(Format format, int baud);
// Raises Error for a rate that is not above 0 or more than the line carries.
void CheckRate(Format format, int baud, double rateHz);

} // namespace serial
