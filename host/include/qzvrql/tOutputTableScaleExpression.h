#pragma once

#include "qzcabs/tVector.h"
#include "qzvrql/iOutputExpression.h"

namespace nQZVRQL200 {

// Device value interpolated at a written value: a value in x gives the y of the table, held at
// the end values beyond it; handed to the output expression. New, empty.
class QZHOST_API tOutputTableScaleExpression : public iOutputExpression {
public:
    ~tOutputTableScaleExpression() override;

    // Copies both lists; a copy that cannot be made gives -50352 and keeps the old table.
    void setScalingValues(const nQZCABS100::tVector<double>& xCoordinates,
                          const nQZCABS100::tVector<double>& yCoordinates, nQZTRAX100::tStatus2& status);
    const nQZCABS100::tVector<double>& getXCoordinates() const { return _xCoordinates; }
    const nQZCABS100::tVector<double>& getYCoordinates() const { return _yCoordinates; }
    const nQZCABS100::tVector<double>& getXValues() const { return _xCoordinates; }
    const nQZCABS100::tVector<double>& getYValues() const { return _yCoordinates; }
    void setOutputPtr(iOutputExpression* output) { _output = output; }
    iOutputExpression* getOutputPtr() const { return _output; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    nQZCABS100::tVector<double> _xCoordinates;
    nQZCABS100::tVector<double> _yCoordinates;
    iOutputExpression* _output = nullptr;
};

} // namespace nQZVRQL200
