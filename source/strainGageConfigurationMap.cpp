/*
 * Translates a strain-gage template's numeric key into the bridge configuration constant that the
 * rest of the program uses. A constant table sorted by key is searched by halving, and nothing is
 * written at run time, so a call depends on its arguments alone. New entries must keep the keys
 * ascending, or the search will miss keys that are present.
 */
#include "strainGageConfigurationMap.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;

// Sorted by key = gage configuration + 256 x modifier. Configuration 3, configurations 17 to 31
// and modifier 3 have no entry.
constexpr tStrainGageConfigurationEntry kTable[] = {
    {0, kStrainQuarterBridgeI},    {1, kStrainHalfBridgeI},       {2, kStrainHalfBridgeII},
    {4, kStrainHalfBridgeII},      {5, kStrainFullBridgeIII},     {6, kStrainFullBridgeII},
    {7, kStrainFullBridgeI},       {8, kStrainFullBridgeI},       {9, kStrainQuarterBridgeI},
    {10, kStrainQuarterBridgeI},   {11, kStrainQuarterBridgeI},   {12, kStrainQuarterBridgeI},
    {13, kStrainQuarterBridgeI},   {14, kStrainQuarterBridgeI},   {15, kStrainQuarterBridgeI},
    {16, kStrainQuarterBridgeI},   {256, kStrainQuarterBridgeII}, {257, kStrainHalfBridgeI},
    {258, kStrainHalfBridgeII},    {260, kStrainHalfBridgeII},    {261, kStrainFullBridgeIII},
    {262, kStrainFullBridgeII},    {263, kStrainFullBridgeI},     {264, kStrainFullBridgeI},
    {265, kStrainQuarterBridgeII}, {266, kStrainQuarterBridgeII}, {267, kStrainQuarterBridgeII},
    {268, kStrainQuarterBridgeII}, {269, kStrainQuarterBridgeII}, {270, kStrainQuarterBridgeII},
    {271, kStrainQuarterBridgeII}, {272, kStrainQuarterBridgeII}, {512, kStrainQuarterBridgeII},
    {513, kStrainHalfBridgeI},     {514, kStrainHalfBridgeII},    {516, kStrainHalfBridgeII},
    {517, kStrainFullBridgeIII},   {518, kStrainFullBridgeII},    {519, kStrainFullBridgeI},
    {520, kStrainFullBridgeI},     {521, kStrainQuarterBridgeII}, {522, kStrainQuarterBridgeII},
    {523, kStrainQuarterBridgeII}, {524, kStrainQuarterBridgeII}, {525, kStrainQuarterBridgeII},
    {526, kStrainQuarterBridgeII}, {527, kStrainQuarterBridgeII}, {528, kStrainQuarterBridgeII},
};
constexpr const tStrainGageConfigurationEntry* kEntries = kTable;
// Taken from the array itself, so an added row is searched without a second edit.
constexpr uint32_t kEntryCount = sizeof(kTable) / sizeof(kTable[0]);

} // namespace

bool findStrainGageConfiguration(uint32_t key, int32_t& configuration) {
    uint32_t low = 0, high = kEntryCount;
    while (low < high) {
        // Written as low plus half the distance, so the sum cannot overflow; the result stays
        // below high and is a valid index.
        const uint32_t middle = low + (high - low) / 2;
        if (kEntries[middle].key < key)
            low = middle + 1;
        else
            high = middle;
    }
    // The loop ends at the first entry whose key is not below the wanted one. Key 3 ends at index
    // 3, which holds key 4, so it is refused; key 600 ends at kEntryCount, which must be tested
    // before the entry is read.
    if (low == kEntryCount || kEntries[low].key != key)
        return false;
    // Written on a hit alone; after a miss the caller's variable keeps its old value.
    configuration = kEntries[low].configuration;
    return true;
}

} // namespace nQZTOVK100
