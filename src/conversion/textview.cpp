#include "textview.h"

namespace conversion {

TextView::TextView() {
    for (const BitField& bit : kCodeBits)
        texts[bit.box] = "0";
    texts[Box::D1] = "0";
    texts[Box::Altitude];
    texts[Box::Squawk];
}

TextView::TextView(const std::map<Box, std::string>& entries) : TextView() {
    for (const auto& [box, text] : entries)
        texts[box] = text;
}

std::string TextView::text(Box box) const {
    const auto it = texts.find(box);
    return it == texts.end() ? std::string() : it->second;
}

std::string TextView::code() const {
    std::string bits;
    for (const BitField& bit : kCodeBits)
        bits += text(bit.box);
    return bits;
}

void TextView::setCode(std::string_view bits) {
    for (std::size_t i = 0; i < kCodeBits.size() && i < bits.size(); ++i)
        texts[kCodeBits[i].box] = std::string(1, bits[i]);
}

} // namespace conversion
