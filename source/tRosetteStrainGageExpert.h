#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "registeredObject.h"
#include "tCalculatedMeasurementExpert.h"
#include "tInputRosetteStrainScaleExpression.h"

namespace nQZTOVK100 {

// A strain rosette: a calculated channel whose value, of the kind its measurement type selects, is
// computed by the host's rosette strain scaler from the strains of two or three gage channels
// named in 12283 (the first three; a tee takes two). Its rosette type, measurement type and
// orientation get their ranges from its range initializer and keep the defaults of their own
// (type 15969, the rectangular rosette; 15971, the first principal strain; 0 degrees).
//
// The rosette expression's gages are set at every verification from the inputs found then (none
// kept from an earlier one); a rosette with fewer gages than its type needs is refused there with
// -200077 naming 12283, and hands out no expression.
class tRosetteStrainGageExpert : public tCalculatedMeasurementExpert {
    QZ_REGISTERED_OBJECT(tRosetteStrainGageExpert, tCalculatedMeasurementExpert)

public:
    static const tOwnAttribute kAttributes[];
    static const tOwnAttributeTable kTable;

    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;

    // Both answer with getAttribute: the expert is the end of its stack.
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                   nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    // 12284, 12286, 12285, then the base's.
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    // The rosette expression and the base's changed flag; -200077 while it lacks a gage.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // 12284, 12285 and 12286, then the base's.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    const tInputRosetteStrainScaleExpression& getRosetteExpression() const { return _rosette; }

private:
    // The gages the rosette type needs: two for a tee, else three.
    size_t gagesNeeded() const;

    tInputRosetteStrainScaleExpression _rosette;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrRosetteType> _rosetteType;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrRosetteMeasurementType> _measurementType;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrRosetteOrientation, double> _orientation;
};

} // namespace nQZTOVK100
