/*
 * Splits a signature word into its characters, low byte first.
 */
#include "neformat/signatures.h"

namespace ne {

std::string signature_letters(std::uint16_t word) {
    return {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
}

}  // namespace ne
