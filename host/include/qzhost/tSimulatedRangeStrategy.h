#pragma once

#include <cstddef>
#include <cstdint>

#include "qzhlx/tAttribute.h"
#include "qzkep/export.h"

namespace nQZHOST {

// One input (or output) range of a simulated device.
struct tSimulatedRange {
    double minimum;
    double maximum;
};

// The committal strategy of a channel's range pair, the maximum 6109 and the minimum 6110: the
// device measures in the smallest of its ranges that covers both desired values, and the
// current values of both become that range's limits. A written value beyond the largest range
// is rejected with -200077 and a range-error description; the attribute template then puts the
// written attribute back. The ranges are ordered from the smallest to the largest. A strategy
// that does not coerce keeps every value inside its one range as written. NaN and infinities are
// never accepted.
class QZHOST_API tSimulatedRangeStrategy : public nQZHLX200::iAttributeCommittalStrategy {
public:
    tSimulatedRangeStrategy(nQZHLX200::tAttribute<double>& maximum, nQZHLX200::tAttribute<double>& minimum,
                            const tSimulatedRange* ranges, size_t count, bool coerces = true);
    tSimulatedRangeStrategy(const tSimulatedRangeStrategy&) = delete;
    tSimulatedRangeStrategy& operator=(const tSimulatedRangeStrategy&) = delete;
    ~tSimulatedRangeStrategy() override;

    int32_t commit(nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status) override;
    // Coerces the pair as it stands (after its defaults changed); each value is checked.
    void coerce(nQZTRAX100::tStatus2& status);

    const tSimulatedRange* getRanges() const { return _ranges; }
    size_t getRangeCount() const { return _count; }

private:
    bool _accepts(const nQZHLX200::tAttribute<double>& attribute, nQZTRAX100::tStatus2& status) const;
    void _applyCoveringRange(nQZTRAX100::tStatus2& status);

    nQZHLX200::tAttribute<double>& _maximum;
    nQZHLX200::tAttribute<double>& _minimum;
    const tSimulatedRange* _ranges;
    size_t _count;
    bool _coerces;
};

} // namespace nQZHOST
