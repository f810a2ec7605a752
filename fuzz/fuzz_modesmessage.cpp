// Mode S message and field texts: any text is decoded or refused with the
// library's error, and what is read makes the same message again.

#include "modes/modeserror.h"
#include "modes/modesfield.h"
#include "modes/modesmessage.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "Mode S decode: %s\n", what);
    std::abort();
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

void checkMessage(std::string_view text) {
    modes::Message message;
    try {
        message = modes::ReadMessage(text);
    } catch (const modes::Error&) {
        return;
    }
    const int df = message.df;
    if (df != 0 && df != 4 && df != 5 && df != 16 && df != 17 && df != 18 && df != 20 && df != 21)
        broken("a format not decoded was read");
    if (message.address > 0xFFFFFF)
        broken("an address wider than 24 bits");
    if (message.field) {
        // The field put back with its parity made again is the same message.
        if (modes::WithField(text, message.fieldValue) != upper(modes::MessageHex(text)))
            broken("the message did not make itself again");
    }
    try {
        modes::DecodeMessage(text);
    } catch (const modes::Error& e) {
        if (e.kind() != modes::ErrorKind::GillhamInvalid &&
            e.kind() != modes::ErrorKind::GillhamBelowChart)
            broken("a read message was refused for something other than its field");
    }
}

void checkField(modes::FieldKind kind, std::string_view text) {
    std::uint16_t field = 0;
    try {
        field = modes::ParseField(kind, text);
    } catch (const modes::Error&) {
        return;
    }
    if (field >> modes::FieldWidth(kind))
        broken("a field wider than its width");
    if (modes::ParseField(kind, modes::FieldBits(kind, field)) != field ||
        modes::ParseField(kind, modes::FieldHex(field)) != field)
        broken("a field's bits or hex read back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkMessage(text);
    for (auto kind : {modes::FieldKind::Ac13, modes::FieldKind::Ac12, modes::FieldKind::Id13})
        checkField(kind, text);
    return 0;
}
