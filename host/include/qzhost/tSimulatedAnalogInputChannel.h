#pragma once

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// What every analog-input channel of the simulated device adds:
//   7506 kAttrBuiltInCjcVariant     int32, 10230 kValueNone (no built-in cold-junction sensor;
//                                   11457 and 11458 name the built-in kinds)
//   6432 kAttrBuiltInCjcPhysicalChannel  string, "cjtemp": the physical channel of the built-in sensor
//   6433 kAttrBuiltInCjcEnable      uint32, 0
//   6434 kAttrBuiltInCjcTemperature double, 25.0 (degrees Celsius the device reports)
//   12146 kAttrTcDeviceFlag         uint32, 1
//   100 kAttrCoupling               int32, 10050 kCouplingDc; 10045 kCouplingAc the only other value
//   6392 kAttrCjcCapable            uint32, 1: any channel may measure a cold junction
//   88001 kAttrSimulatedInternalExcitation  uint32, 1: the channel offers internal excitation;
//                                   0 leaves external excitation and none the only sources it accepts
//   6132 kAttrExcitationSource      int32, 10167 kValueExternal; 10230 kValueNone also accepted, and
//                                   10200 kValueInternal only where offered, else -200077 naming the
//                                   sources the channel accepts
//   6134 kAttrExcitationKind        int32, 10134 kValueCurrent; 10322 kValueVoltage also accepted
//   6133 kAttrExcitationValue       double, 0.001, valid 1e-07 to 10: coerced to the nearest level
//                                   the device supplies for the kind (amperes 0.0001, 0.0005,
//                                   0.001, 0.002; volts 2.5, 5, 10)
//   6275 kAttrActualExcitationValue double, 0.001, valid 1e-07 to 10, kept as written: the
//                                   excitation the sensor really receives, which experts push
//   6273 kAttrResistanceConfiguration  int32, 4 (wires); 2 and 3 also accepted
//   8920 kAttrRawDataCompressionType  int32, 10230 kValueNone; 12555 kCompressionModeA and 12556
//                                   kCompressionModeB also accepted
//   10785 kAttrCompressionEnable    uint32, 0: raw samples go up uncompressed
//   8657 kAttrResistiveExcitationPosTerminal, 8658 kAttrResistiveExcitationNegTerminal  strings:
//                                   for "aiN" "exN+" and "exN-", for any other name "name_ex+"
//                                   and "name_ex-"
//   8659 kAttrExcitationPosTerminal, 8660 kAttrExcitationNegTerminal  strings, the voltage
//                                   excitation's: "vexN+" and "vexN-", or "name_vex+" and "name_vex-"
//   135 kAttrBridgeConfiguration    int32, 10182 kBridgeFull; 10187, 10270 and 10228 also accepted
//   2434 kAttrStrainGageConfiguration  int32, 10183 kStrainFullBridgeI; the other six accepted
//   6124 kAttrNominalBridgeResistance  double, 350 ohms, valid 1e-07 to 1e9
//   6140 kAttrUseExcitationForScaling  uint32, 0
//   8677 kAttrQuarterBridgeTerminal, 8676 kAttrQuarterBridgeAltTerminal  strings: "qtrN" and
//                                   "qtraltN", or "name_qtr" and "name_qtralt"
//   10676 kAttrExternalExcitationPosTerminal, 10677 kAttrExternalExcitationNegTerminal  strings:
//                                   "extexN+" and "extexN-", or "name_extex+" and "name_extex-"
//   6349 kAttrExcitationWireMode    int32, 4 (wires of an LVDT or RVDT); 5 also accepted
//   8656 kAttrGroundTerminal        string, a 5-wire sensor's ground: "aignd", or "name_gnd"
//   8901 kAttrDeviceLimitLow, 8902 kAttrDeviceLimitHigh  double, the input limits of the kind's
//                                   widest range (-10 and 10 V on a voltage channel)
// Enumerations refuse any value outside their set with -200077 listing the set. Acquired samples
// saturate at the coerced range.
class QZHOST_API tSimulatedAnalogInputChannel : public tSimulatedChannelExpert {
public:
    ~tSimulatedAnalogInputChannel() override;

protected:
    tSimulatedAnalogInputChannel(const tKindTraits& traits, nQZHLX200::iDeviceExpertAccessor* owner,
                                 const tText& deviceName, const tText& channelName,
                                 const tText& physicalChannelName, uint32_t rawIndex);

private:
    // Checks the excitation source against what the channel offers and coerces the excitation
    // value to a level of the kind in use.
    class tExcitationStrategy : public nQZHLX200::iAttributeCommittalStrategy {
    public:
        explicit tExcitationStrategy(tSimulatedAnalogInputChannel& channel) : _channel(channel) {}
        int32_t commit(nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status) override;

    private:
        tSimulatedAnalogInputChannel& _channel;
    };

    // What the strategy reads, made from the rows.
    nQZHLX200::tAttribute<uint32_t>* _internalExcitationOffered = nullptr;
    nQZHLX200::tAttribute<int32_t>* _excitationSource = nullptr;
    nQZHLX200::tAttribute<int32_t>* _excitationKind = nullptr;
    nQZHLX200::tAttribute<double>* _excitationValue = nullptr;
    tExcitationStrategy _excitationStrategy;
};

} // namespace nQZHOST
