/*
 * Ties each module's slot array to its module name and answers lookups by walking that table from
 * the top until the entry with a null name.
 */
#include "neformat/builtin_names.h"

#include "neformat/builtin_names_data.h"

namespace ne {

// Each row's count must belong to its own array, because the lookup trusts it as the bound. A new
// module also needs BUILTIN_MODULE_COUNT raised, or the rows no longer fit.
constinit const builtin_module builtin_modules[BUILTIN_MODULE_COUNT + 1] = {
    {"DOSCALLS", doscalls_names, DOSCALLS_SLOTS},
    {"FKA", fka_names, FKA_SLOTS},
    {"HELPMGR", helpmgr_names, HELPMGR_SLOTS},
    {"KBDCALLS", kbdcalls_names, KBDCALLS_SLOTS},
    {"MONCALLS", moncalls_names, MONCALLS_SLOTS},
    {"MOUCALLS", moucalls_names, MOUCALLS_SLOTS},
    {"MSG", msg_names, MSG_SLOTS},
    {"NAMPIPES", nampipes_names, NAMPIPES_SLOTS},
    {"NLS", nls_names, NLS_SLOTS},
    {"OS2SM", os2sm_names, OS2SM_SLOTS},
    {"PMGPI", pmgpi_names, PMGPI_SLOTS},
    {"PMGRE", pmgre_names, PMGRE_SLOTS},
    {"PMPIC", pmpic_names, PMPIC_SLOTS},
    {"PMSHAPI", pmshapi_names, PMSHAPI_SLOTS},
    {"PMSPL", pmspl_names, PMSPL_SLOTS},
    {"PMVIOP", pmviop_names, PMVIOP_SLOTS},
    {"PMWIN", pmwin_names, PMWIN_SLOTS},
    {"QUECALLS", quecalls_names, QUECALLS_SLOTS},
    {"SESMGR", sesmgr_names, SESMGR_SLOTS},
    {"VIOCALLS", viocalls_names, VIOCALLS_SLOTS},
    {"USER", user_names, USER_SLOTS},
    {"GDI", gdi_names, GDI_SLOTS},
    {"KERNEL", kernel_names, KERNEL_SLOTS},
    {nullptr, nullptr, 0},
};

const char* builtin_import_name(std::string_view module, std::uint16_t ordinal) {
    // Ordinal 0 wraps to 0xFFFF, beyond every slot count.
    const auto slot = static_cast<std::uint16_t>(ordinal - 1);
    for (const builtin_module* entry = builtin_modules; entry->module_name != nullptr; ++entry) {
        // MSG has 3 slots: ordinal 3 reads slot 2, while ordinal 4 fails this test and the walk
        // runs on to the null result.
        if (entry->module_name == module && slot < entry->slot_count) {
            return entry->names[slot];
        }
    }
    return nullptr;
}

}  // namespace ne
