#pragma once

#include "qzcabs/tVector.h"
#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// The replay expression of the simulated-data expert: its scaler writes a copy of the samples
// cyclically into every block, whatever the device delivers.
class tInputDummyScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputDummyScaleExpression() override;

    // A new tInputDummyScaler with a copy of the samples and no input scaler; the context is not
    // used and the input expression is not asked. Null with an error status or when the scaler or
    // its samples cannot be allocated (-50352).
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    // No auxiliary expression: null.
    virtual nQZVRQL200::iInputExpression* getAuxiliaryExpression() const;

    // A copy that cannot be made gives -50352 and keeps the old samples.
    void setSamples(const nQZCABS100::tVector<double>& samples, nQZTRAX100::tStatus2& status);
    const nQZCABS100::tVector<double>& getSamples() const { return _samples; }
    // Kept for the owning expert's chain; the replay reads nothing from it.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    nQZCABS100::tVector<double> _samples;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
