#pragma once

#include <cstdint>

#include "qzcabs/tBasicString.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTEST {

// Test experts on the module's transducer base, for the tests that link the module's objects
// (built without RTTI, like the module).

// The range initializer registered as "test::tLinearTestRangeInitializer": 0 to 100 in the
// expert's own units.
constexpr char kLinearTestRangeInitializerClass[] = "test::tLinearTestRangeInitializer";

// physical = slope x electrical + offset, for single values and for the chain alike; a negative
// slope toggles the inverted flag. Verification adds the channel name to a failed status.
class tLinearTestExpert : public nQZTOVK100::tTransducerExpert {
public:
    tLinearTestExpert(double slope, double offset,
                      const char* initializer = kLinearTestRangeInitializerClass);

    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2&) override { return value; }
    double electricalToNormalized(double value, nQZTRAX100::tStatus2&) override { return value; }
    // The linear scale over the lower expert's expression; always reported as changed.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;

    double getSlope() const { return _slope; }
    static const nQZKOB100::tClassID classID;
    double getOffset() const { return _offset; }

private:
    double _slope;
    double _offset;
    const char* _initializer;
    nQZVRQL200::tInputLinearScaleExpression _scale;
};

// Degrees Fahrenheit over degrees Celsius, registered as "test::tFahrenheitTestExpert" for any test
// that stacks it on a temperature expert.
constexpr char kFahrenheitTestExpertClass[] = "test::tFahrenheitTestExpert";
class tFahrenheitTestExpert : public tLinearTestExpert {
public:
    tFahrenheitTestExpert() : tLinearTestExpert(1.8, 32.0) {}
};

} // namespace nQZTEST
