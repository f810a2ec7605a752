#pragma once

// Which shared objects this process has loaded.

#include <link.h>

#include <cstring>

namespace fixture {

// Whether a loaded object's file name contains `part`.
inline bool libraryLoaded(const char* part) {
    struct Search {
        const char* part;
        bool found;
    } search{part, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace fixture
