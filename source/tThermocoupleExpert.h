#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzvrql/tInputAddExpression.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"
#include "tInputThermocouplePolynomialScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A thermocouple on the device's voltage channel: volts below, degrees Celsius here.
//
// The range the user gives in degrees goes down as the voltage range that holds for any cold-junction
// temperature from 0 to 50 degC. The acquired volts go up through the chain
//     microvolts = 1e6 (V - lead offset)  ->  + E(cold junction)  ->  inverse function or table
// where the cold-junction voltage E comes from a constant temperature (4150), the temperature the
// device reports (6434), or a channel that measures it: the device's built-in sensor on a hidden
// channel, or any channel of the task named in 4148. The expert observes 4149 and 4148 and keeps the
// task's channel links (users, required and hidden channels) in step with them; 6431 names the
// channel whose temperature is in use.
//
// Verification and chain building redo only what a cleared valid mark or the range-changed mark
// asks for; a successful chain build marks the expert's own attributes valid.
class tThermocoupleExpert : public tTransducerExpert, public virtual nQZHLX200::iAttributeObserver {
    QZ_REGISTERED_OBJECT(tThermocoupleExpert, tTransducerExpert)

public:
    using tChannelNameAttribute =
        nQZHLX200::tAttributeObservable<tText, nQZHLX200::tChannelNameAttributeSerializationStrategy>;

    tThermocoupleExpert();
    ~tThermocoupleExpert() override;
    // The conversion in use points into the expert itself.
    tThermocoupleExpert(const tThermocoupleExpert&) = delete;
    tThermocoupleExpert& operator=(const tThermocoupleExpert&) = delete;

    // 8649 := "Thermocouple-<type>", then the terminal lists.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The built-in-CJC initializer when the device's 7506 names a built-in sensor, else the plain one.
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    // Also forgets the cold-junction channel's expert, which is the task's.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    // The temperature polynomial or table expression, the cold-junction channel's expression linked
    // in first when the cold junction comes from a channel; an attached TEDS linear expression as it is.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // 4149 or 4148 changed: the task's channel links follow. A failure puts the links and 6431 back
    // as they were (the observed attribute itself comes back from its snapshot).
    void attributeChanged(const nQZHLX200::tAttributeBase& before, nQZHLX200::tAttributeBase& attribute,
                          nQZTRAX100::tStatus2& status) override;

    static const tOwnAttribute kAttributes[];

    // --- What tests look at ---
    double getElectricalLow() const { return _electricalLow; }
    double getElectricalHigh() const { return _electricalHigh; }
    double getCjcTemperatureInUse() const { return _cjcTemperature; }
    bool isTableMode() const { return _conversion == &_table; }
    bool isCjcFromChannel() const { return _cjcFromChannel == 1; }
    // The expression that ends the temperature chain below the inverse function or table.
    nQZVRQL200::iInputExpression* getTemperatureInput() const;
    const nQZVRQL200::tInputLinearScaleExpression& getMicrovoltExpression() const {
        return _microvoltExpression;
    }
    const nQZVRQL200::tInputLinearScaleExpression& getConstantCjcExpression() const {
        return _constantCjcExpression;
    }
    const nQZVRQL200::tInputLinearScaleExpression& getCjcUnitsExpression() const {
        return _cjcUnitsExpression;
    }
    const tInputThermocouplePolynomialScaleExpression& getCjcPolynomialExpression() const {
        return _polynomial.cjcExpression();
    }
    const nQZVRQL200::tInputAddExpression& getSumExpression() const { return _sumExpression; }

protected:
    // Takes the task facade from the accessor, reports a 7506 of the wrong kind, gives 10704 its
    // default and observes 4149 and 4148.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    // The cold-junction source checked (and the device's reported temperature taken), the range
    // checked against the type and the electrical limits computed.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // Links the expressions for the current type, scale type and cold-junction source.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The lead offset, the electrical limits of the type (computed again for another type) and the
    // type's temperature range; coerce clamps into both around the conversion, without it a value
    // outside them gives -200077.
    bool conversionBounds(int32_t limitRole, tConversionBounds& bounds,
                          nQZTRAX100::tStatus2& status) override;
    // Volts less the lead offset to degrees Celsius and back. The cold junction is taken at 50 degC
    // for a minimum, 0 degC for a maximum and at the temperature in use for any other value.
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;

private:
    // How the chain turns microvolts into degrees and a cold junction's degrees into microvolts:
    // the inverse polynomials or the type's lookup table (10704), chosen at verification. Each
    // holds its pair of expressions, the temperature's and the cold junction's.
    class tConversion {
    public:
        virtual ~tConversion() = default;
        // The temperature expression made for the type.
        virtual void load(uint32_t type, nQZTRAX100::tStatus2& status) = 0;
        // The cold junction's expression made for the type.
        virtual void loadCjc(uint32_t type, nQZTRAX100::tStatus2& status) = 0;
        // A cold-junction temperature in microvolts.
        virtual double cjcMicrovolts(uint32_t type, double temperature, nQZTRAX100::tStatus2& status) = 0;
        // Whether a minimum below the published range of the inverse functions is refused (they
        // extrapolate there; a table ends).
        virtual bool checksInverseLowerLimit() const = 0;
        virtual nQZVRQL200::iInputExpression& temperature() = 0;
        virtual nQZVRQL200::iInputExpression& cjc() = 0;
        virtual nQZVRQL200::iInputExpression* temperatureInput() const = 0;
        virtual void setTemperatureInput(nQZVRQL200::iInputExpression* input) = 0;
        virtual void setCjcInput(nQZVRQL200::iInputExpression* input) = 0;
    };
    template <class E> class tConversionOver : public tConversion {
    public:
        nQZVRQL200::iInputExpression& temperature() override { return _temperature; }
        nQZVRQL200::iInputExpression& cjc() override { return _cjc; }
        nQZVRQL200::iInputExpression* temperatureInput() const override { return _temperature.getInputPtr(); }
        void setTemperatureInput(nQZVRQL200::iInputExpression* input) override {
            _temperature.setInputPtr(input);
        }
        void setCjcInput(nQZVRQL200::iInputExpression* input) override { _cjc.setInputPtr(input); }
        const E& cjcExpression() const { return _cjc; }

    protected:
        E _temperature;
        E _cjc;
    };
    class tPolynomialConversion final : public tConversionOver<tInputThermocouplePolynomialScaleExpression> {
    public:
        tPolynomialConversion();
        void load(uint32_t type, nQZTRAX100::tStatus2& status) override;
        void loadCjc(uint32_t type, nQZTRAX100::tStatus2& status) override;
        double cjcMicrovolts(uint32_t type, double temperature, nQZTRAX100::tStatus2& status) override;
        bool checksInverseLowerLimit() const override { return true; }
    };
    // The type's table is read once into the temperature expression (microvolts as x, degrees as
    // y); the cold junction's expression and voltage come from that copy.
    class tTableConversion final : public tConversionOver<nQZVRQL200::tInputTableScaleExpression> {
    public:
        void load(uint32_t type, nQZTRAX100::tStatus2& status) override;
        void loadCjc(uint32_t type, nQZTRAX100::tStatus2& status) override;
        double cjcMicrovolts(uint32_t type, double temperature, nQZTRAX100::tStatus2& status) override;
        bool checksInverseLowerLimit() const override { return false; }

    private:
        // The type whose table the temperature expression holds (0: none yet).
        uint32_t _loadedType = 0;
    };

    uint32_t currentType(nQZTRAX100::tStatus2& status);
    // The lower expert's 7506 as a signed attribute; null when it has none, -89000 when it is another kind.
    nQZHLX200::tAttribute<int32_t>* findBuiltInCjcVariant(nQZTRAX100::tStatus2& status);
    double assumedCjcTemperature(int32_t limitRole) const;
    // Electrical limits of the type: V(Tmin) - E(50) to V(Tmax) - E(0), in volts without the lead offset.
    void computeElectricalLimits(uint32_t type, nQZTRAX100::tStatus2& status);

    // attributeChanged, by attribute.
    void cjcSourceChanged(const nQZHLX200::tAttributeBase& before, nQZHLX200::tAttributeBase& attribute,
                          nQZTRAX100::tStatus2& status);
    void cjcChannelChanged(const nQZHLX200::tAttributeBase& before, nQZHLX200::tAttributeBase& attribute,
                           nQZTRAX100::tStatus2& status);
    // The hidden channel of the device's built-in sensor, created or joined; empty when the device
    // names no sensor channel (6432 empty).
    void useBuiltInCjcChannel(tText& joined, nQZTRAX100::tStatus2& status);
    // This channel becomes a user of the named one (required when the task has none yet).
    void joinCjcChannel(const tText& name, nQZTRAX100::tStatus2& status);
    // This channel stops using the channel in 6431, which is emptied.
    void leaveCjcChannel(nQZTRAX100::tStatus2& status);
    void writeBuiltInCjcChannelName(const tText& name, nQZTRAX100::tStatus2& status);

    // verifyConfiguration, by step.
    // The source's temperature or channel checked; the device's reported temperature cached.
    void verifyCjcSource(nQZTRAX100::tStatus2& status);
    // -200077 naming the attribute and the channel for a cold-junction temperature outside the
    // type's range.
    void checkCjcTemperature(double temperature, int32_t attributeID, nQZTRAX100::tStatus2& status);
    void verifyCjcChannel(int32_t source, nQZTRAX100::tStatus2& status);
    void applyTcDeviceFlag(nQZTRAX100::tStatus2& status);
    // Range checks against the type and the electrical limits.
    void verifyRange(nQZTRAX100::tStatus2& status);

    // buildScalingChain, by part.
    // The sum of the measured microvolts and the cold-junction channel's voltage; the head.
    nQZVRQL200::iInputExpression* buildChannelCjc(uint32_t type, nQZTRAX100::tStatus2& status);
    // The cold-junction channel's attribute of that ID as an A; -89000 naming the attribute and the
    // channel when it has none (or one of another kind).
    template <class A> A* cjcChannelAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status);
    // The measured microvolts plus the voltage of the cold-junction temperature in use; the head.
    nQZVRQL200::iInputExpression* buildConstantCjc(uint32_t type, nQZTRAX100::tStatus2& status);

    // Own attributes.
    nQZHLX200::tAttributeEnum<nQZCABA100::tThermocoupleType> _thermocoupleType{
        nQZCABA100::kAttrThermocoupleType};
    nQZHLX200::tAttributeObservable<int32_t> _cjcSource{nQZCABA100::kAttrCjcSource};
    nQZHLX200::tAttribute<double> _cjcValue{nQZCABA100::kAttrCjcValue};
    tChannelNameAttribute _cjcChannel{nQZCABA100::kAttrCjcChannel};
    tTextAttribute _builtInCjcChannelName{nQZCABA100::kAttrBuiltInCjcChannelName};
    nQZHLX200::tAttributeEnum<nQZCABA100::tScaleType> _scaleType{nQZCABA100::kAttrThermocoupleScaleType};
    nQZHLX200::tAttribute<double> _leadOffsetVoltage{nQZCABA100::kAttrLeadOffsetVoltage};

    // Not owned.
    nQZHLX200::iChannelTaskFacade* _taskFacade = nullptr;
    nQZHLX200::iChannelExpert* _cjcChannelExpert = nullptr;

    // The chain; linked by non-owning pointers.
    nQZVRQL200::tInputLinearScaleExpression _microvoltExpression;
    nQZVRQL200::tInputLinearScaleExpression _constantCjcExpression;
    nQZVRQL200::tInputLinearScaleExpression _cjcUnitsExpression;
    nQZVRQL200::tInputAddExpression _sumExpression;
    tPolynomialConversion _polynomial;
    tTableConversion _table;
    // The one in use, refreshed by each verification.
    tConversion* _conversion = &_polynomial;

    // Cached at verification and chain building.
    double _builtInCjcTemperature = 0.0;
    int32_t _builtInCjcTemperatureValid = 1;
    int32_t _cjcUnits;
    int32_t _cjcFromChannel = 0;
    double _electricalLow = 0.0;
    double _electricalHigh = 0.0;
    // The type the electrical limits were made for (0: none yet).
    uint32_t _limitsType = 0;
    double _cjcTemperature = 25.0;
};

} // namespace nQZTOVK100
