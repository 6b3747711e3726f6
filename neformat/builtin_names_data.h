// The slot arrays behind builtin_modules, one per module, defined by family
// in builtin_names_os2.cpp, builtin_names_pm.cpp and builtin_names_windows.cpp.
// A slot count is the highest ordinal that has a name.
#pragma once

#include <cstdint>

namespace ne {

// OS/2 base modules.
inline constexpr std::uint16_t DOSCALLS_SLOTS = 429;
// Each count is both the bound of its array and the limit that builtin_import_name() checks, so
// raising one without adding names leaves null slots at the end.
inline constexpr std::uint16_t FKA_SLOTS = 72;
inline constexpr std::uint16_t HELPMGR_SLOTS = 6;
inline constexpr std::uint16_t KBDCALLS_SLOTS = 24;
inline constexpr std::uint16_t MONCALLS_SLOTS = 5;
inline constexpr std::uint16_t MOUCALLS_SLOTS = 27;
// Three slots answer ordinals 1 to 3, at indexes 0 to 2.
inline constexpr std::uint16_t MSG_SLOTS = 3;
inline constexpr std::uint16_t NAMPIPES_SLOTS = 14;
inline constexpr std::uint16_t NLS_SLOTS = 4;
inline constexpr std::uint16_t OS2SM_SLOTS = 103;
inline constexpr std::uint16_t QUECALLS_SLOTS = 8;
inline constexpr std::uint16_t SESMGR_SLOTS = 29;
inline constexpr std::uint16_t VIOCALLS_SLOTS = 67;
// A const array at namespace scope is private to its source file by default; extern is what lets
// builtin_modules refer to arrays defined elsewhere.
extern const char* const doscalls_names[DOSCALLS_SLOTS];
extern const char* const fka_names[FKA_SLOTS];
extern const char* const helpmgr_names[HELPMGR_SLOTS];
extern const char* const kbdcalls_names[KBDCALLS_SLOTS];
extern const char* const moncalls_names[MONCALLS_SLOTS];
extern const char* const moucalls_names[MOUCALLS_SLOTS];
extern const char* const msg_names[MSG_SLOTS];
extern const char* const nampipes_names[NAMPIPES_SLOTS];
extern const char* const nls_names[NLS_SLOTS];
extern const char* const os2sm_names[OS2SM_SLOTS];
extern const char* const quecalls_names[QUECALLS_SLOTS];
extern const char* const sesmgr_names[SESMGR_SLOTS];
extern const char* const viocalls_names[VIOCALLS_SLOTS];

// Presentation Manager modules.
inline constexpr std::uint16_t PMGPI_SLOTS = 286;
// The counts are 16 bits wide like the ordinals, so none can exceed 0xFFFF, and the slot that
// ordinal 0 wraps to stays out of range.
inline constexpr std::uint16_t PMGRE_SLOTS = 104;
inline constexpr std::uint16_t PMPIC_SLOTS = 3;
inline constexpr std::uint16_t PMSHAPI_SLOTS = 64;
inline constexpr std::uint16_t PMSPL_SLOTS = 90;
inline constexpr std::uint16_t PMVIOP_SLOTS = 30;
inline constexpr std::uint16_t PMWIN_SLOTS = 617;
// An ordinal without a name keeps a null slot, so that the names after it stay at ordinal - 1.
extern const char* const pmgpi_names[PMGPI_SLOTS];
extern const char* const pmgre_names[PMGRE_SLOTS];
extern const char* const pmpic_names[PMPIC_SLOTS];
extern const char* const pmshapi_names[PMSHAPI_SLOTS];
extern const char* const pmspl_names[PMSPL_SLOTS];
extern const char* const pmviop_names[PMVIOP_SLOTS];
extern const char* const pmwin_names[PMWIN_SLOTS];

// Windows modules.
inline constexpr std::uint16_t USER_SLOTS = 520;
inline constexpr std::uint16_t GDI_SLOTS = 451;
inline constexpr std::uint16_t KERNEL_SLOTS = 206;
// Ordinal 520 reads the last slot, 519.
extern const char* const user_names[USER_SLOTS];
extern const char* const gdi_names[GDI_SLOTS];
// With 206 slots, ordinal 207 and up get no name.
extern const char* const kernel_names[KERNEL_SLOTS];

}  // namespace ne
