// The two-letter signature words found at the start of a file or at the
// new-header position. A signature is stored as its characters in file order,
// so "NE" is the bytes 0x4E 0x45 and the little-endian word 0x454E.
#pragma once

#include <cstdint>
#include <string>

namespace ne {

inline constexpr std::uint16_t MZ_SIGNATURE = 0x5A4D;  // DOS header
inline constexpr std::uint16_t NE_SIGNATURE = 0x454E;  // segmented executable
inline constexpr std::uint16_t LE_SIGNATURE = 0x454C;  // linear executable (Windows VxD)
inline constexpr std::uint16_t LX_SIGNATURE = 0x584C;  // linear executable (OS/2 2.0)
inline constexpr std::uint16_t W3_SIGNATURE = 0x3357;  // collection of LE files
inline constexpr std::uint16_t PE_SIGNATURE = 0x4550;  // first half of "PE\0\0"
inline constexpr std::uint16_t P2_SIGNATURE = 0x3250;  // extender image
inline constexpr std::uint16_t P3_SIGNATURE = 0x3350;  // extender image
inline constexpr std::uint16_t MP_SIGNATURE = 0x504D;  // extender image
inline constexpr std::uint16_t MQ_SIGNATURE = 0x514D;  // extender image
inline constexpr std::uint16_t XP_SIGNATURE = 0x5058;  // recognised, not interpreted
inline constexpr std::uint16_t YO_SIGNATURE = 0x4F59;  // recognised, not interpreted
inline constexpr std::uint16_t I386_OBJECT_MACHINE = 0x014C;  // object-file machine word

// The two characters of a signature word in file order ("NE" for 0x454E).
std::string signature_letters(std::uint16_t word);

}  // namespace ne
