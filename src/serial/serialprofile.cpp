#include "serial/serialprofile.h"

#include "conversion/entrytext.h"
#include "serial/serialerror.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace serial {

Profile ParseProfile(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = text.find(':', start)) != std::string_view::npos;
         start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    const std::string quoted = "profile \"" + std::string(text) + "\"";
    if (parts.size() != 3)
        throw Error(quoted + " is not FROM:TO:FPM");
    const auto from = conversion::ReadWholeFeet(parts[0]);
    const auto to = conversion::ReadWholeFeet(parts[1]);
    const auto rate = conversion::ReadWholeFeet(parts[2]);
    if (!from || !to)
        throw Error(quoted + ": " + conversion::WholeFeetRefusal(from ? parts[1] : parts[0]) +
                    "; expected FROM:TO:FPM in whole feet and feet a minute");
    if (!rate)
        throw Error(quoted + " is not FROM:TO:FPM in whole feet and feet a minute");
    if (*rate <= 0 || *rate > 100000)
        throw Error(quoted + ": the rate must be 1 to 100000 ft a minute");
    CheckAltitude(*from);
    CheckAltitude(*to);
    return {static_cast<std::int32_t>(*from), static_cast<std::int32_t>(*to),
            static_cast<int>(*rate)};
}

std::int32_t ProfileAltitude(const Profile& profile, long index, double rateHz) {
    if (profile.feetPerMinute == 0 || profile.from == profile.to)
        return profile.from;
    const double climbed = profile.feetPerMinute * (static_cast<double>(index) / rateHz) / 60.0;
    const double span = std::abs(profile.to - profile.from);
    if (climbed >= span)
        return profile.to;
    const double direction = profile.to > profile.from ? 1.0 : -1.0;
    return static_cast<std::int32_t>(std::lround(profile.from + direction * climbed));
}

long ProfileMessages(const Profile& profile, double rateHz) {
    if (profile.feetPerMinute == 0 || profile.from == profile.to)
        return 1;
    const double span = std::abs(profile.to - profile.from);
    return static_cast<long>(std::ceil(span * 60.0 * rateHz / profile.feetPerMinute)) + 1;
}

double MaximumRate(Format format, int baud) {
    return baud / (10.0 * (MessageLength(format) + 1));
}

void CheckRate(Format format, int baud, double rateHz) {
    if (!(rateHz > 0))
        throw Error("the rate must be above 0 messages a second");
    const double highest = MaximumRate(format, baud);
    if (rateHz > highest) {
        std::array<char, 128> text{};
        std::snprintf(text.data(), text.size(),
                      "at %d baud the %s format carries at most %.1f messages a second", baud,
                      FormatName(format).c_str(), highest);
        throw Error(text.data());
    }
}

} // namespace serial
