#pragma once

#include <cstdint>

#include "iTedsSensor.h"
#include "qzcabs/tVector.h"
#include "qzvrql/tInputAddExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"
#include "registeredObject.h"
#include "tInputTEDSLinearScaleExpression.h"
#include "tInputTEDSPieceWisePolynomialScaleExpression.h"
#include "tTedsCalibrationPolynomial.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// The channel expert of a sensor that carries its own data sheet. On the first request that needs
// it, it reads the channel's TEDS from the host's store, creates the transducer expert the
// requested measurement type calls for (the target) with the matching decoder, sets the target up
// in its own place on the device and lets the decoder write the data sheet's settings into it
// (never over the user's). Afterwards look-ups, conversions, verification and chain building go to
// the target; a calibration table or curve of the data sheet wraps the target's input.
//
// The set-up is complete once the data sheet's settings are written. Until then verification,
// chain building and the input expression report -229700 (or what stopped the set-up), and every
// request tries again: a set-up that fails before the target is attached leaves nothing behind,
// and the data sheet's settings wait while the host cannot name the channel's expert yet (inside
// createChannel). The target and decoder go with the channel.
class tTEDSExpert : public virtual tTransducerExpert {
    QZ_REGISTERED_OBJECT(tTEDSExpert, tTransducerExpert)

public:
    tTEDSExpert();
    ~tTEDSExpert() override;
    tTEDSExpert(const tTEDSExpert&) = delete;
    tTEDSExpert& operator=(const tTEDSExpert&) = delete;

    // --- tTovkan's and tTransducerExpert's operations ---
    // 8808 owned and back to its default 0.
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // The target's; -229700 before it exists.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;

    // --- iDeviceExpert ---
    // The target and decoder are destroyed (the target never hands the channel back: it has none
    // of its own), then the channel goes as for any expert.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;

    // --- iChannelExpert, iInputProviderExpert, iAttributeProvider ---
    // 8808, the lower expert's 1685 as the user's, then the target's.
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // 8808 is this expert's; any other ID is the target's, which the request creates when it can.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    tTransducerExpert* getTargetExpert() const { return _target; }
    iTedsSensor* getDecoder() const { return _decoder; }
    bool isSetUp() const { return _setUp; }
    const tInputTEDSLinearScaleExpression& getLinearExpression() const { return _linear; }
    const tInputTEDSPieceWisePolynomialScaleExpression& getPiecewiseExpression() const { return _piecewise; }
    const nQZVRQL200::tInputTableScaleExpression& getTableExpression() const { return _table; }

private:
    // The target and decoder, attached and configured, unless something stops it.
    void ensureTargetExpert(nQZTRAX100::tStatus2& status);
    // The measurement type the user asked for (8808, else the lower expert's 1685), or 0 when the
    // user set none.
    int32_t requestedMeasurementType(nQZTRAX100::tStatus2& status);
    // The TEDS bytes of the channel's endpoint from the host's store.
    bool readBitstream(tTedsBytes& bytes, int32_t& legacy, nQZTRAX100::tStatus2& status);
    void createTargetAndDecoder(int32_t measurementType, int32_t legacy, const tTedsBytes& bytes,
                                nQZTRAX100::tStatus2& status);
    void attachTarget(nQZTRAX100::tStatus2& status);
    void readCalibration(nQZTRAX100::tStatus2& status);
    // The data sheet's settings into the channel's expert; waits without error while the host has
    // none for the channel yet.
    void configureTarget(nQZTRAX100::tStatus2& status);
    void destroyTarget();
    // The target's conversion; -229700 before there is a target.
    using tConversion = void (tTransducerExpert::*)(double&, int32_t, int32_t, int32_t&,
                                                    nQZTRAX100::tStatus2&);
    void convertThroughTarget(tConversion conversion, double& value, int32_t limitRole, int32_t coerce,
                              int32_t& inverted, nQZTRAX100::tStatus2& status);
    // -229700 naming the channel: no target to serve the request.
    void reportIncomplete(nQZTRAX100::tStatus2& status);
    // Whether the set-up is complete, trying it again first; what stopped it otherwise.
    bool verifySetUp(nQZTRAX100::tStatus2& status);
    void verifyCalibration(nQZTRAX100::tStatus2& status);

    tTransducerExpert* _target = nullptr;
    iTedsSensor* _decoder = nullptr;
    tInputTEDSLinearScaleExpression _linear;
    tInputTEDSPieceWisePolynomialScaleExpression _piecewise;
    nQZVRQL200::tInputTableScaleExpression _table;
    nQZVRQL200::tInputAddExpression _add;
    tTedsCurveLists _forward;
    tTedsCurveLists _reverse;
    nQZCABS100::tVector<double> _breakpoints;
    nQZCABS100::tVector<double> _tableX;
    nQZCABS100::tVector<double> _tableY;
    uint32_t _tableDomain = 0;
    tTedsCalibrationPolynomial* _curveData = nullptr;
    tTedsCalibrationTable* _tableData = nullptr;
    nQZHLX200::tAttribute<int32_t> _tedsUsageType{nQZCABA100::kAttrTedsUsageType};
    // The measurement type the target was made for.
    int32_t _targetType = 0;
    // Whether the data sheet's settings are written; whether a set-up is running (configureExpert
    // comes back through getAttribute).
    bool _setUp = false;
    bool _settingUp = false;
};

} // namespace nQZTOVK100
