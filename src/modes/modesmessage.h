#pragma once

// Mode S downlink messages of 56 or 112 bits, read from their hex text:
// DF0, DF4, DF16, DF20 carry AC13 and DF5, DF21 carry ID13 under an
// address/parity field (CRC XOR the aircraft address); DF11 carries the
// address in clear under a parity that leaves the interrogator code; DF17
// and DF18 (CF 0, 1, 2, 5 and 6) carry the address in clear and a parity that
// must leave no remainder, and in airborne-position squitters (type codes 9
// to 18, and 0 when its field is not zero) AC12.

#include "modes/modesfield.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modes {

// "ok": the parity leaves no remainder; "address": the parity field gave
// the address; "interrogator": a DF11 whose parity leaves an interrogator
// code, so its address in clear is not proven.
enum class Parity { Ok, Address, Interrogator };

// What the address field holds. A DF18 of a non-transponder device, TIS-B or
// ADS-R may carry an address that is no aircraft's Mode S address; TIS-B and
// ADS-R position and velocity messages say which in their IMF bit, others
// of theirs do not say (Unstated).
enum class AddressType { Icao, NonIcao, Unstated };

// Where a DF18 comes from, by its CF.
enum class Source { Transponder, NonTransponder, FineTisB, AdsR };

struct Message {
    int df = 0;
    std::uint32_t address = 0;
    Parity parity = Parity::Ok;
    AddressType addressType = AddressType::Icao;
    Source source = Source::Transponder;
    int cf = -1;                    // DF18 only
    int typeCode = -1;              // DF17 and DF18 only
    int interrogatorCode = 0;       // DF11: what its parity leaves
    std::optional<FieldKind> field; // the altitude or identity field carried, if any
    std::uint16_t fieldValue = 0;
    std::optional<Altitude> altitude; // decoded AC13 or AC12
    std::string identity;             // decoded ID13: the squawk
};

// Type code 0: no position; its altitude field may still hold an altitude.
inline constexpr int kNoPositionTypeCode = 0;
// Type codes 20 to 22: airborne position with GNSS height, no barometric altitude.
bool CarriesGnssHeight(int typeCode);

// The words the tool and the window share: "ADS-B", "fine TIS-B", "ADS-R"
// for a DF18's source; "ICAO address", "non-ICAO address", "address type not
// stated"; and for a message without an altitude or identity field what it
// carries instead ("type code 4, no barometric altitude", "all-call reply").
const char* SourceText(Source source);
const char* AddressTypeText(AddressType type);
std::string NoFieldText(const Message& message);
void AppendNoFieldText(std::string& out, const Message& message);

// The hex digits of a message text: blanks around it dropped, and the
// receiver framings "*HEX;" and "@" + 12-digit timestamp + "HEX;" taken off.
// Raises Error.
std::string_view MessageHex(std::string_view text);

// The bits and parity of a message, with its field left undecoded. Raises
// Error for wrong length, non-hex digits, an unsupported format or a bad CRC.
Message ReadMessage(std::string_view text);

// The altitude or identity field of a message ReadMessage gave, decoded into
// it. Raises Error for a field that is no altitude (a Gillham code in no
// 100-ft state, or below the chart); the address and the parity stand
// whatever the field holds.
void DecodeField(Message& message);

// ReadMessage, then DecodeField.
Message DecodeMessage(std::string_view text);

// The message with its altitude or identity field replaced by `field` and
// its parity made again over the same address: PI for DF17/DF18, AP for the
// others. Upper-case hex without framing. Raises Error as ReadMessage does,
// and for a message without such a field.
std::string WithField(std::string_view text, std::uint16_t field);

} // namespace modes
