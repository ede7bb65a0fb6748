#pragma once

#include <cstdint>

namespace nQZTOVK100 {

// Bridge configuration of a TEDS strain-gage template, by key = gage configuration + 256 x
// configuration modifier. A constant table sorted by key, so that stacks on several threads can
// read it without a lock.
struct tStrainGageConfigurationEntry {
    uint32_t key;
    int32_t configuration;
};

// Finds the configuration for the key; false when the table has none.
bool findStrainGageConfiguration(uint32_t key, int32_t& configuration);

} // namespace nQZTOVK100
