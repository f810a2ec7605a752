// gillham modes and gillham field: Mode S messages decoded to altitude,
// address or identity, one from the command line or one per line from
// standard input; and the AC13, AC12 and ID13 fields decoded or encoded.
// The batch goes through the tool's shared batch reader and writer, so a
// receiver's whole capture goes through quickly.

#include "common/textutil.h"
#include "gillham/batchio.h"
#include "gillham/command.h"

#include "conversion/entrytext.h"
#include "modes/confirmedaddresses.h"
#include "modes/modeserror.h"
#include "modes/modesfield.h"
#include "modes/modesmessage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cli {

namespace {

constexpr const char* kModesUsage = "modes [--known ADDR,...] [--known-file FILE] MESSAGE|-";
constexpr const char* kFieldUsage =
    "field ac13|ac12|id13 VALUE | field ac13|ac12 --encode ALTITUDE [--q 0|1] | "
    "field id13 --encode SQUAWK";

void appendJsonNumber(std::string& out, const char* key, std::optional<long> value) {
    out += ",\"";
    out += key;
    out += "\":";
    if (value)
        AppendNumber(out, *value);
    else
        out += "null";
}

void appendJsonText(std::string& out, const char* key, std::string_view value) {
    out += ",\"";
    out += key;
    out += "\":";
    if (value.empty())
        out += "null";
    else
        AppendJsonString(out, value);
}

void appendAltitudeText(std::string& out, const modes::Altitude& altitude) {
    switch (altitude.form) {
    case modes::AltitudeForm::NotAvailable:
        out += "altitude not available";
        return;
    case modes::AltitudeForm::Metric:
        out += "metric altitude (M=1), not decoded";
        return;
    case modes::AltitudeForm::Feet25:
        out += "altitude ";
        AppendNumber(out, altitude.feet);
        out += " ft (25 ft, Q=1)";
        return;
    case modes::AltitudeForm::Gillham:
        out += "altitude ";
        AppendNumber(out, altitude.feet);
        out += " ft (Gillham, Q=0, code ";
        out += altitude.code.text();
        out += " [";
        out += kCodeOrderText;
        out += "], squawk ";
        out += altitude.code.squawk();
        out += ')';
        return;
    }
}

// The JSON value of address_type; null where the message does not say.
const char* addressTypeKey(modes::AddressType type) {
    switch (type) {
    case modes::AddressType::Icao:
        return "icao";
    case modes::AddressType::NonIcao:
        return "non-icao";
    case modes::AddressType::Unstated:
        break;
    }
    return "";
}

void appendMessageText(std::string& out, const modes::Message& message, bool confirmed) {
    out += "DF";
    AppendNumber(out, message.df);
    if (message.cf >= 0) {
        out += " CF ";
        AppendNumber(out, message.cf);
    }
    out += "  address ";
    modes::AppendAddressText(out, message.address);
    if (message.df == 18) {
        out += " (";
        out += modes::SourceText(message.source);
        out += ", ";
        out += modes::AddressTypeText(message.addressType);
        out += ')';
    }
    out += "  ";
    if (message.altitude) {
        appendAltitudeText(out, *message.altitude);
        if (message.typeCode == modes::kNoPositionTypeCode)
            out += ", no position";
    } else if (!message.identity.empty()) {
        out += "identity squawk ";
        out += message.identity;
    } else {
        modes::AppendNoFieldText(out, message);
    }
    switch (message.parity) {
    case modes::Parity::Ok:
        out += "  CRC ok";
        return;
    case modes::Parity::Address:
        out += "  CRC gives the address";
        break;
    case modes::Parity::Interrogator:
        out += "  CRC leaves interrogator code ";
        AppendNumber(out, message.interrogatorCode);
        break;
    }
    out += "  ";
    out += confirmed ? modes::kConfirmedText : modes::kUnconfirmedText;
}

// The keys df address altitude q m code squawk crc confirmed address_type
// error, in that order.
void appendMessageJson(std::string& out, const modes::Message* message, bool confirmed,
                       std::string_view error) {
    if (!message) {
        out += R"({"df":null,"address":null,"altitude":null,"q":null,"m":null,"code":null,)"
               R"("squawk":null,"crc":null,"error":)";
        AppendJsonString(out, error);
        out += '}';
        return;
    }
    out += R"({"df":)";
    AppendNumber(out, message->df);
    out += R"(,"address":")";
    modes::AppendAddressText(out, message->address);
    out += '"';
    const modes::Altitude* altitude = message->altitude ? &*message->altitude : nullptr;
    const bool hasFeet = altitude && (altitude->form == modes::AltitudeForm::Feet25 ||
                                      altitude->form == modes::AltitudeForm::Gillham);
    appendJsonNumber(out, "altitude", hasFeet ? std::optional<long>(altitude->feet) : std::nullopt);
    appendJsonNumber(out, "q", altitude ? std::optional<long>(altitude->q) : std::nullopt);
    appendJsonNumber(out, "m",
                     altitude && altitude->m ? std::optional<long>(*altitude->m) : std::nullopt);
    // A Gillham altitude has a code and its squawk; an identity has a squawk alone.
    std::string code;
    std::string squawk = altitude ? std::string() : message->identity;
    if (altitude && altitude->form == modes::AltitudeForm::Gillham) {
        code = altitude->code.text();
        squawk = altitude->code.squawk();
    }
    appendJsonText(out, "code", code);
    appendJsonText(out, "squawk", squawk);
    appendJsonText(out, "crc",
                   message->parity == modes::Parity::Ok        ? "ok"
                   : message->parity == modes::Parity::Address ? "address"
                                                               : "interrogator");
    out += confirmed ? R"(,"confirmed":true)" : R"(,"confirmed":false)";
    appendJsonText(out, "address_type", addressTypeKey(message->addressType));
    out += ",\"error\":null}";
}

// One message as its result line in `out` (cleared first); the error text
// when it is refused, with a JSON line for it under --json.
int decodeOne(const Invocation& call, std::string_view text, modes::ConfirmedAddresses& known,
              std::string& out, std::string& error) {
    out.clear();
    try {
        modes::Message message = modes::ReadMessage(text);
        // The parity proves a squitter's address whatever its altitude field
        // holds: an encoder with a stuck line still has its address confirmed.
        const bool confirmed = known.confirm(message);
        modes::DecodeField(message);
        if (call.json)
            appendMessageJson(out, &message, confirmed, {});
        else
            appendMessageText(out, message, confirmed);
        out += '\n';
        return kExitOk;
    } catch (const modes::Error& e) {
        error = e.what();
        if (call.json) {
            appendMessageJson(out, nullptr, false, error);
            out += '\n';
        }
        return kExitFailure;
    }
}

// A refused --known or --known-file: a bad entry is a usage error, a file
// that cannot be read a failure.
struct KnownRefused : std::runtime_error {
    KnownRefused(const std::string& message, int code)
        : std::runtime_error(message), exitCode(code) {}
    int exitCode;
};

// The whole of a regular file, or an error naming it.
std::string readKnownFile(const std::string& path) {
    // Non-blocking, so that a FIFO in its place is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int cause = errno;
        throw KnownRefused("cannot open " + common::ShownInput(path) + ": " + std::strerror(cause),
                           kExitFailure);
    }
    struct stat status {};
    std::string text;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
        std::array<char, 4096> block{};
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) != 0;) {
            if (n < 0) {
                const int cause = errno;
                ::close(fd);
                throw KnownRefused("cannot read " + common::ShownInput(path) + ": " +
                                       std::strerror(cause),
                                   kExitFailure);
            }
            text.append(block.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!regular)
        throw KnownRefused(common::ShownInput(path) + " is not a regular file", kExitFailure);
    return text;
}

// The addresses --known and --known-file give; raises for a bad entry.
modes::ConfirmedAddresses knownAddresses(const Invocation& call) {
    modes::ConfirmedAddresses known;
    if (call.parser.isSet("known")) {
        try {
            for (const std::uint32_t address :
                 modes::ParseAddressList(call.parser.value("known").toStdString()))
                known.add(address);
        } catch (const modes::Error& e) {
            throw KnownRefused(std::string("--known: ") + e.what(), kExitUsage);
        }
    }
    if (call.parser.isSet("known-file")) {
        const std::string path = call.parser.value("known-file").toStdString();
        try {
            for (const std::uint32_t address : modes::ParseAddressFile(readKnownFile(path)))
                known.add(address);
        } catch (const modes::Error& e) {
            throw KnownRefused("--known-file " + common::ShownInput(path) + ", " + e.what(),
                               kExitUsage);
        }
    }
    return known;
}

// ---- field ----

std::optional<modes::FieldKind> fieldKind(const QString& name) {
    if (name == "ac13")
        return modes::FieldKind::Ac13;
    if (name == "ac12")
        return modes::FieldKind::Ac12;
    if (name == "id13")
        return modes::FieldKind::Id13;
    return std::nullopt;
}

void printField(const Invocation& call, modes::FieldKind kind, std::uint16_t field) {
    std::string out;
    const std::string bits = modes::FieldBits(kind, field);
    const std::string hex = modes::FieldHex(field);
    std::optional<modes::Altitude> altitude;
    std::string identity;
    if (kind == modes::FieldKind::Id13)
        identity = modes::DecodeId13(field);
    else
        altitude =
            kind == modes::FieldKind::Ac13 ? modes::DecodeAc13(field) : modes::DecodeAc12(field);
    if (call.json) {
        out += R"({"bits":")";
        out += bits;
        out += R"(","hex":")";
        out += hex;
        out += '"';
        const bool hasFeet = altitude && (altitude->form == modes::AltitudeForm::Feet25 ||
                                          altitude->form == modes::AltitudeForm::Gillham);
        appendJsonNumber(out, "altitude",
                         hasFeet ? std::optional<long>(altitude->feet) : std::nullopt);
        appendJsonNumber(out, "q", altitude ? std::optional<long>(altitude->q) : std::nullopt);
        appendJsonNumber(
            out, "m", altitude && altitude->m ? std::optional<long>(*altitude->m) : std::nullopt);
        if (kind == modes::FieldKind::Id13)
            appendJsonText(out, "squawk", identity);
        out += '}';
        out += '\n';
        std::cout << out;
        return;
    }
    const auto& labels = modes::FieldLabels(kind);
    out += modes::FieldName(kind);
    for (int i = 0; i < modes::FieldWidth(kind); ++i) {
        const std::string label = labels[static_cast<std::size_t>(i)];
        out += std::string(3 - label.size(), ' ') + label;
    }
    out += '\n';
    out += "    ";
    for (char bit : bits) {
        out += "  ";
        out += bit;
    }
    out += "  hex " + hex;
    out += '\n';
    if (altitude) {
        appendAltitudeText(out, *altitude);
    } else {
        out += "identity squawk " + identity;
        if (field & (1u << 6))
            out += " (X=1)";
    }
    out += '\n';
    std::cout << out;
}

int fieldUsage() {
    PrintError(std::string("usage: gillham ") + kFieldUsage);
    return kExitUsage;
}

} // namespace

int RunModes(Invocation& call) {
    if (call.arguments.size() != 1) {
        PrintError(std::string("usage: gillham ") + kModesUsage);
        return kExitUsage;
    }
    const std::string argument = call.arguments.first().toStdString();
    modes::ConfirmedAddresses known;
    try {
        known = knownAddresses(call);
    } catch (const KnownRefused& e) {
        PrintError(e.what());
        return e.exitCode;
    }
    std::string out;
    std::string error;
    if (argument != "-") {
        if (decodeOne(call, argument, known, out, error) != kExitOk) {
            std::cout << out << std::flush; // its JSON error object, under --json
            PrintErrorLine(common::ShownInput(argument) + ": " + error);
            return kExitFailure;
        }
        std::cout << out;
        return kExitOk;
    }
    const BatchOptions options{.json = call.json,
                               .flushing = FlushingFor(call.parser.isSet("line-buffered"))};
    return ExitCodeOf(
        RunBatch(options, [&](std::string_view text, std::string& result, Refusal& refusal) {
            // A refused message's object under --json is the batch's own.
            return decodeOne(call, text, known, result, refusal.reason) == kExitOk;
        }));
}

int RunField(Invocation& call) {
    const bool encoding = call.parser.isSet("encode");
    const bool qGiven = call.parser.isSet("q");
    if (call.arguments.isEmpty() || call.arguments.size() > (encoding ? 1 : 2))
        return fieldUsage();
    const auto kind = fieldKind(call.arguments.first());
    if (!kind) {
        PrintError("unknown field '" + call.arguments.first().toStdString() +
                   "' (ac13, ac12 or id13)");
        return kExitUsage;
    }
    if (!encoding && call.arguments.size() != 2)
        return fieldUsage();
    if (qGiven && (!encoding || *kind == modes::FieldKind::Id13)) {
        PrintError("--q goes with --encode of an ac13 or ac12 field");
        return kExitUsage;
    }
    try {
        if (!encoding) {
            printField(call, *kind, modes::ParseField(*kind, call.arguments[1].toStdString()));
            return kExitOk;
        }
        const std::string value = call.parser.value("encode").toStdString();
        if (*kind == modes::FieldKind::Id13) {
            printField(call, *kind, modes::EncodeId13(value));
            return kExitOk;
        }
        const auto feet = conversion::ReadWholeFeet(value);
        if (!feet) {
            PrintError("altitude " + conversion::WholeFeetRefusal(value));
            return kExitFailure;
        }
        std::optional<int> q;
        if (qGiven) {
            const QString qText = call.parser.value("q");
            if (qText != "0" && qText != "1") {
                PrintError("--q takes 0 or 1, not '" + qText.toStdString() + "'");
                return kExitUsage;
            }
            q = qText.toInt();
        }
        const std::uint16_t field = modes::EncodeAltitude(*kind, *feet, q);
        printField(call, *kind, field);
        return kExitOk;
    } catch (const modes::Error& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

} // namespace cli
