#pragma once

// The conversion window's boxes as plain texts, for every caller of a request
// that has no window: the tool, the benchmarks, the fuzzers and the tests.
// Focus and selection do nothing; each result the window would tell is kept.

#include "conversionrequest.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

class TextView : public ConversionView {
public:
    // As the window starts: every bit box "0", altitude and squawk empty.
    TextView();
    // The same with some boxes' texts given.
    explicit TextView(const std::map<Box, std::string>& entries);

    std::string text(Box box) const override;
    void setText(Box box, const std::string& text) override { texts[box] = text; }
    void setFocus(Box) override {}
    void selectAll(Box) override {}
    void tell(const RequestResult& result) override { told.push_back(result); }

    // The bit boxes as a code string (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4), and
    // from one.
    std::string code() const;
    void setCode(std::string_view bits);

    std::map<Box, std::string> texts;
    std::vector<RequestResult> told;
};

} // namespace conversion
