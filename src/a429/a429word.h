#pragma once

// ARINC 429 words, bits numbered 1 (least significant) to 32:
//   1-8    label, octal, its most significant bit in bit 1
//   9-10   SDI (source/destination identifier), bit 10 the high bit
//   11-29  data; for labels 203 (pressure altitude, 1013.25 hPa) and 204
//          (baro-corrected altitude) a BNR two's complement number of feet:
//          bits 12-28 the value (LSB 1 ft), bit 29 the sign, bit 11 a pad
//   30-31  SSM, bit 31 the high bit: 00 failure warning, 01 no computed data,
//          10 functional test, 11 normal operation
//   32     parity: odd over all 32 bits
//
// A word is written in one of three forms:
//   0x600000C1                         "0x" and eight hex digits, bit 32 first
//   01100000000000000000000011000001   32 0/1 digits, bit 32 first
//   203:0:0000000000000000000:11:0     LABEL:SDI:DATA:SSM:P, the label three
//                                      octal digits, SDI 0-3, DATA the 19 bits
//                                      29..11, SSM bits 31 30, P bit 32

#include "a429/a429error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace a429 {

inline constexpr int kLabelPressureAltitude = 0203;
inline constexpr int kLabelBaroCorrected = 0204;
inline constexpr std::int32_t kLowestFeet = -131072;
inline constexpr std::int32_t kHighestFeet = 131071;

enum class Ssm { FailureWarning = 0, NoComputedData = 1, FunctionalTest = 2, NormalOperation = 3 };

// The fields as they stand in the word; the label as its value (0203).
int Label(std::uint32_t word);
int Sdi(std::uint32_t word);
Ssm SsmOf(std::uint32_t word);
bool ParityOk(std::uint32_t word);
// Bits 12-29 as a two's complement number of feet, whatever the label.
std::int32_t BnrFeet(std::uint32_t word);

// "203".
std::string LabelText(int label);
// "normal", "test", "ncd", "warning": the names --ssm takes.
const char* SsmName(Ssm ssm);
// "normal operation", "functional test", "no computed data", "failure warning".
const char* SsmMeaning(Ssm ssm);
std::optional<Ssm> SsmFromName(std::string_view name);

// What a word is, by the first check that fails: parity, then label, then SSM.
enum class Verdict { Altitude, BadParity, NotAltitudeLabel, SsmNotNormal };

struct Decoded {
    std::uint32_t word = 0;
    int label = 0;
    int sdi = 0;
    Ssm ssm = Ssm::FailureWarning;
    bool parityOk = false;
    Verdict verdict = Verdict::BadParity;
    std::int32_t feet = 0; // Verdict::Altitude only

    friend bool operator==(const Decoded&, const Decoded&) = default;
};

Decoded Decode(std::uint32_t word);
// Why a decoded word gives no altitude; empty when it gives one.
std::string Refusal(const Decoded& decoded);

// The word of an altitude; raises Error for a label other than 203 or 204,
// an SDI other than 0-3 or an altitude beyond -131072 to 131071 ft. The pad
// bit is 0 and the parity bit makes the count of 1 bits odd.
std::uint32_t Encode(std::int32_t feet, int label = kLabelPressureAltitude, int sdi = 0,
                     Ssm ssm = Ssm::NormalOperation);

// A word in any of the three forms, blanks around it ignored. Raises Error.
std::uint32_t ParseWord(std::string_view text);
// Whether `text` has the shape of one of the forms (so a reading in another
// notation is never taken for a word): "0x" and eight characters, 32 0/1
// digits, or a text with a ':'.
bool HasWordShape(std::string_view text);

// "0x" and eight upper-case hex digits.
std::string WordHex(std::uint32_t word);
// 32 0/1 digits, bit 32 first.
std::string WordBits(std::uint32_t word);
// LABEL:SDI:DATA:SSM:P.
std::string WordFields(std::uint32_t word);

} // namespace a429
