#include "serialchart.h"

#include "conversionrequest.h"
#include "serialerror.h"

#include <map>

namespace serial {

namespace {

using conversion::Box;

// The conversion window's boxes as plain texts, for one request.
class LookupView : public conversion::ConversionView {
public:
    LookupView() {
        for (const auto& bit : conversion::kCodeBits)
            texts_[bit.box] = "0";
        texts_[Box::D1] = "0";
    }
    std::string text(Box box) const override {
        const auto it = texts_.find(box);
        return it == texts_.end() ? std::string() : it->second;
    }
    void setText(Box box, const std::string& text) override { texts_[box] = text; }
    void setFocus(Box) override {}
    void selectAll(Box) override {}
    void showMessage(const std::string&, int, const std::string&) override {}

    std::string code() const {
        std::string bits;
        for (const auto& bit : conversion::kCodeBits)
            bits += text(bit.box);
        return bits;
    }

private:
    std::map<Box, std::string> texts_;
};

} // namespace

ChartLookup::ChartLookup(const store::AppDirectory& appDir) {
    window_.cnChart = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
}

std::optional<ChartCode> ChartLookup::lookup(std::int32_t altitude) {
    LookupView view;
    view.setText(Box::Altitude, std::to_string(altitude));
    const auto result =
        conversion::RunConversionRequest(window_, conversion::kModeAltitudeToCode, view);
    if (result.outcome == conversion::Outcome::Failed)
        throw Error("the chart lookup failed: " + result.reason);
    if (result.outcome != conversion::Outcome::Found)
        return std::nullopt;
    // The altitude box may keep the entry as typed ("+1200"); the row is its value.
    return ChartCode{static_cast<std::int32_t>(std::stol(view.text(Box::Altitude))), view.code(),
                     view.text(Box::Squawk)};
}

} // namespace serial
