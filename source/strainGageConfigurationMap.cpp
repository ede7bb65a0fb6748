/*
 * Finds a bridge configuration by binary search in a constant table sorted by key; a miss leaves
 * the caller's configuration untouched.
 */
#include "strainGageConfigurationMap.h"

namespace nQZTOVK100 {

namespace {
// Filled with the TEDS strain-gage decoder.
constexpr const tStrainGageConfigurationEntry* kEntries = nullptr;
constexpr uint32_t kEntryCount = 0;
} // namespace

bool findStrainGageConfiguration(uint32_t key, int32_t& configuration) {
    uint32_t low = 0, high = kEntryCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (kEntries[middle].key < key)
            low = middle + 1;
        else
            high = middle;
    }
    // The count is tested first, so a key above the last entry never indexes past the table.
    if (low == kEntryCount || kEntries[low].key != key)
        return false;
    configuration = kEntries[low].configuration;
    return true;
}

} // namespace nQZTOVK100
