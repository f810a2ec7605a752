#pragma once

// The floors key the chart themselves: the password setting read as plainly
// as a floor can, without the program's own settings reader.

#include "store/chartstore.h"

#include <fstream>
#include <string>

namespace bench {

// The setting's value, or empty when the settings file has none.
inline std::string FloorPassword(const std::string& dir) {
    std::ifstream settings(dir + "/" + store::kSettingsFileName);
    const std::string key = std::string(store::kPasswordSettingName) + "=";
    for (std::string line; std::getline(settings, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    return {};
}

} // namespace bench
