// TEDS bit streams as they come from a sensor's memory: the chain walk, every length rule, the
// template lookup, every template reader, and the calibration table and curve over arbitrary
// bytes. Beyond what the sanitizers catch, the outcomes are checked: the walk gives 0 or -200753,
// each reader 0 or -200753, chain offsets increase and lie within the data, the lookup finds the
// first entry of an ID or reports -200756, lists stay within their counts, the calibration
// objects give 0, -200753 or -200756 and on success finite scale data of consistent shape, and
// nothing stays allocated afterwards, on the host allocator or the fit's heap.
//
// Every sensor decoder reads the same bytes and configures a stub expert (tests/support) that has
// the range initializers' defaults and ranges, some attributes set by the user, one attribute that
// refuses every commit and perhaps one attribute missing, all chosen by the basic TEDS (which no
// decoder reads). Decoding gives 0 or -200753 to -200756; configureExpert 0, -89000, -200756 or
// -200077; the linear scale 0, -200815 (ranges) or -200753 (sensitivities) and, on success, a scale
// kind of at most 7 and a finite slope and offset; the user's attributes and the refusing one keep
// their values and states.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "analysis/analysisMemory.h"
#include "iTedsSensor.h"
#include "qzcaba/namedConstants.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qztrax/tStatus2.h"
#include "support/tedsReaderTable.h"
#include "support/tedsStubExpert.h"
#include "tAIcustomScaleAttributeRangeInitializer.h"
#include "tAccelerometerAttributeRangeInitializer.h"
#include "tBridgeAttributeRangeInitializer.h"
#include "tCustomVoltageAttributeRangeInitializer.h"
#include "tIEPEForceSensorAttributeRangeInitializer.h"
#include "tMicrophoneAttributeRangeInitializer.h"
#include "tRTDAttributeRangeInitializer.h"
#include "tStrainGageAttributeRangeInitializer.h"
#include "tTedsAccelerometerSensor.h"
#include "tTedsBridgeSensor.h"
#include "tTedsCalibrationPolynomial.h"
#include "tTedsCalibrationTable.h"
#include "tTedsCurrentLoopSensor.h"
#include "tTedsCustomVoltageWithExcitationSensor.h"
#include "tTedsIEPEForceSensor.h"
#include "tTedsLVDT_RVDTSensor.h"
#include "tTedsLegacyAccelerometerSensor.h"
#include "tTedsLegacyMicrophoneSensor.h"
#include "tTedsMicrophoneSensor.h"
#include "tTedsRTDSensor.h"
#include "tTedsResistanceSensor.h"
#include "tTedsStrainGageSensor.h"
#include "tTedsThermistorSensor.h"
#include "tTedsThermocoupleSensor.h"
#include "tTedsVoltageSensor.h"
#include "tThermistorAttributeRangeInitializer.h"
#include "tThermocoupleAttributeRangeInitializer.h"
#include "tedsBitStream.h"
#include "tedsTemplateReaders.h"

using namespace nQZTOVK100;
using nQZTRAX100::tStatus2;

// The range initializers are compiled in without the module's registration table: their class
// records are unbound here, and nothing asks for them.
nQZKOB100::tClass nQZTOVK100::registeredClass(const nQZKOB100::tClassID*) {
    return {};
}

namespace {

constexpr int32_t kMalformed = nQZCABA100::kErrorTedsMalformed;
// Where the first template's ID stands after the basic TEDS and its selector.
constexpr uint32_t kFirstTemplate = 66;

void require(bool condition, const char* what, long long detail = 0) {
    if (condition)
        return;
    std::fprintf(stderr, "TEDS fuzz invariant broken: %s (%lld)\n", what, detail);
    std::abort();
}

bool cleanOrMalformed(const tStatus2& status) {
    return status.getCode() == 0 || status.getCode() == kMalformed;
}

bool calibrationOutcome(const tStatus2& status) {
    return cleanOrMalformed(status) || status.getCode() == nQZCABA100::kErrorTedsTemplateMissing;
}

void checkChain(const tTedsBytes& bytes, const tTedsTemplateList& list) {
    const uint64_t total = uint64_t{bytes.size()} * 8;
    uint64_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const tTedsTemplateEntry& entry = list[i];
        require(entry.bitOffset > previous && entry.bitOffset >= kFirstTemplate, "chain offsets increase",
                entry.bitOffset);
        require(uint64_t{entry.bitOffset} + 8 <= total, "template ID within the data", entry.bitOffset);
        previous = entry.bitOffset;

        tStatus2 status;
        const uint32_t end = templateEndOffset(bytes, entry, status);
        require(cleanOrMalformed(status), "length rule outcome", status.getCode());
        if (status.isFatal()) {
            require(end == entry.bitOffset, "failed length rule keeps the offset", end);
            continue;
        }
        require(end > entry.bitOffset + 8, "a template ends after its ID", end);
        if (i + 1 < list.size())
            require(list[i + 1].bitOffset == uint64_t{end} + 2, "next template follows its selector", end);
    }
}

// Every ID of the chain is found at its first entry; the lowest absent ID is missing.
void checkLookup(const tTedsTemplateList& list) {
    bool present[256] = {};
    for (size_t i = 0; i < list.size(); ++i) {
        const uint8_t id = list[i].templateID;
        tStatus2 status;
        const tTedsTemplateEntry found = findTemplate(list, id, 1, status);
        require(status.getCode() == 0, "lookup of a present template", status.getCode());
        if (!present[id])
            require(found.bitOffset == list[i].bitOffset, "lookup finds the first entry", found.bitOffset);
        present[id] = true;
    }
    for (int id = 0; id < 256; ++id) {
        if (present[id])
            continue;
        tStatus2 status;
        const tTedsTemplateEntry found = findTemplate(list, static_cast<uint8_t>(id), 1, status);
        require(status.getCode() == nQZCABA100::kErrorTedsTemplateMissing, "lookup of a missing template",
                status.getCode());
        require(found.templateID == 0 && found.bitOffset == 0, "a missing template reads as none",
                found.bitOffset);
        break;
    }
}

void readEverything(const tTedsBytes& bytes, const tTedsTemplateList& list) {
    for (const nQZTEST::tTedsReader& reader : nQZTEST::kTedsReaders) {
        // At the first template's place whatever the chain says, and at every entry of its ID.
        tStatus2 status;
        reader.read(bytes, {reader.templateID, kFirstTemplate}, status);
        require(cleanOrMalformed(status), reader.name, status.getCode());
        for (const tTedsTemplateEntry& entry : list) {
            if (entry.templateID != reader.templateID)
                continue;
            tStatus2 fresh;
            reader.read(bytes, entry, fresh);
            require(cleanOrMalformed(fresh), reader.name, fresh.getCode());
        }
    }

    uint32_t domain = 0;
    tTedsCalibrationPoints points;
    tTedsCalibrationSegments segments;
    tStatus2 table, curve;
    readCalibrationTableTemplate(bytes, {40, kFirstTemplate}, domain, points, table);
    require(points.size() <= 127, "calibration points", points.size());
    readCalibrationCurveTemplate(bytes, {41, kFirstTemplate}, domain, segments, curve);
    require(segments.size() <= 255, "calibration segments", segments.size());
    for (const tTedsCalibrationSegment& segment : segments)
        require(segment.terms.size() <= 127, "segment terms", segment.terms.size());
}

// The ranges a decoder would copy into a calibration object: those of the first template of the
// chain that has both, else 0 to 10 and 0 to 100.
void decoderRanges(const tTedsBytes& bytes, const tTedsTemplateList& list, tTedsRange& electrical,
                   tTedsRange& physical) {
    for (const tTedsTemplateEntry& entry : list) {
        tStatus2 status;
        uint32_t select = 0, other = 0;
        double value = 0.0;
        switch (entry.templateID) {
        case 30:
            readVoltageTemplate(bytes, entry, physical, electrical, status);
            break;
        case 31:
            readCurrentLoopTemplate(bytes, entry, physical, electrical, status);
            break;
        case 32:
            readResistanceTemplate(bytes, entry, physical, electrical, select, status);
            break;
        case 33:
            readBridgeTemplate(bytes, entry, physical, electrical, select, value, status);
            break;
        case 36:
            readThermocoupleTemplate(bytes, entry, physical, electrical, select, other, status);
            break;
        default:
            continue;
        }
        if (status.getCode() == 0)
            return;
    }
    electrical = {0.0, 10.0, 41};
    physical = {0.0, 100.0, 0};
}

bool allFinite(const nQZCABS100::tVector<double>& values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

void checkTable(const tTedsBytes& bytes, const tTedsRange& electrical, const tTedsRange& physical) {
    tStatus2 status;
    tTedsCalibrationTable table(bytes, nQZCABA100::kUsageBridge, status);
    require(calibrationOutcome(status), "calibration table construction", status.getCode());
    table.setElectricalRange(electrical);
    table.setPhysicalRange(physical);
    nQZCABS100::tVector<double> x, y;
    uint32_t domain = 0;
    toScalingVectors(table, x, y, domain, status);
    require(calibrationOutcome(status), "table conversion", status.getCode());
    if (status.isFatal())
        return;
    require(!x.empty() && x.size() == y.size(), "table lists of one length",
            static_cast<long long>(x.size()));
    require(allFinite(x) && allFinite(y), "finite table lists");
}

void checkCurve(const tTedsBytes& bytes, const tTedsRange& electrical, const tTedsRange& physical) {
    tStatus2 status;
    tTedsCalibrationPolynomial curve(bytes, nQZCABA100::kUsageBridge, status);
    require(calibrationOutcome(status), "calibration curve construction", status.getCode());
    curve.setElectricalRange(electrical);
    curve.setPhysicalRange(physical);
    nQZCABS100::tVector<double> breakpoints;
    tTedsCurveLists forward, reverse;
    buildPiecewisePolynomial(curve, breakpoints, forward, reverse, status);
    require(calibrationOutcome(status), "piecewise polynomial", status.getCode());
    if (status.isFatal())
        return;
    require(!forward.empty() && forward.size() == reverse.size() && breakpoints.size() == forward.size() + 1,
            "one breakpoint more than segments", static_cast<long long>(breakpoints.size()));
    require(allFinite(breakpoints), "finite breakpoints");
    const bool rising = breakpoints[1] > breakpoints[0];
    for (size_t i = 1; i < breakpoints.size(); ++i)
        require(rising ? breakpoints[i] > breakpoints[i - 1] : breakpoints[i] < breakpoints[i - 1],
                "monotone breakpoints", static_cast<long long>(i));
    for (const tTedsCurveLists* lists : {&forward, &reverse}) {
        for (const tTedsCurvePairs& pairs : *lists) {
            require(!pairs.empty(), "a polynomial per segment");
            for (const nQZBRIV100::tScalerPair& pair : pairs)
                require(std::isfinite(pair.first) && std::isfinite(pair.second), "finite coefficients");
        }
    }
}

// --- the sensor decoders ---

template <class T> std::unique_ptr<iTedsSensor> decode(const tTedsBytes& bytes, tStatus2& status) {
    return std::make_unique<T>(bytes, status);
}
template <class T, uint32_t kMeasurementType>
std::unique_ptr<iTedsSensor> decodeAs(const tTedsBytes& bytes, tStatus2& status) {
    return std::make_unique<T>(bytes, kMeasurementType, status);
}

struct tDecoder {
    const char* name;
    std::unique_ptr<iTedsSensor> (*decode)(const tTedsBytes&, tStatus2&);
};

using namespace nQZCABA100;

const tDecoder kDecoders[] = {
    {"thermocouple", decode<tTedsThermocoupleSensor>},
    {"accelerometer", decodeAs<tTedsAccelerometerSensor, kUsageAcceleration>},
    {"accelerometer, second type", decodeAs<tTedsAccelerometerSensor, kUsageAccelerationSecond>},
    {"strain gage", decode<tTedsStrainGageSensor>},
    {"LVDT", decodeAs<tTedsLVDT_RVDTSensor, kUsagePositionLvdt>},
    {"RVDT", decodeAs<tTedsLVDT_RVDTSensor, kUsagePositionRvdt>},
    {"resistance", decode<tTedsResistanceSensor>},
    {"RTD", decode<tTedsRTDSensor>},
    {"thermistor", decode<tTedsThermistorSensor>},
    {"current loop", decode<tTedsCurrentLoopSensor>},
    {"force bridge", decodeAs<tTedsBridgeSensor, kUsageForceBridge>},
    {"pressure bridge", decodeAs<tTedsBridgeSensor, kUsagePressureBridge>},
    {"torque bridge", decodeAs<tTedsBridgeSensor, kUsageTorqueBridge>},
    {"bridge", decodeAs<tTedsBridgeSensor, kUsageBridge>},
    {"microphone", decode<tTedsMicrophoneSensor>},
    {"voltage with excitation", decode<tTedsCustomVoltageWithExcitationSensor>},
    {"voltage", decode<tTedsVoltageSensor>},
    {"legacy accelerometer", decodeAs<tTedsLegacyAccelerometerSensor, kUsageAcceleration>},
    {"legacy microphone", decode<tTedsLegacyMicrophoneSensor>},
    {"IEPE force", decodeAs<tTedsIEPEForceSensor, kUsageForceIepe>},
};

// The stub's attributes take the module's defaults and ranges.
void initializeRanges(nQZTEST::tTedsStubExpert& stub, tStatus2& status) {
    static tThermocoupleAttributeRangeInitializer thermocouple;
    static tAccelerometerAttributeRangeInitializer accelerometer;
    static tIEPEForceSensorAttributeRangeInitializer force;
    static tStrainGageAttributeRangeInitializer strainGage;
    static tRTDAttributeRangeInitializer rtd;
    static tThermistorAttributeRangeInitializer thermistor;
    static tMicrophoneAttributeRangeInitializer microphone;
    static tCustomVoltageAttributeRangeInitializer customVoltage;
    static tBridgeAttributeRangeInitializer bridge;
    static tAIcustomScaleAttributeRangeInitializer customScale;
    // The order of the stub's list of names.
    nQZHLX200::iAttributeRangeInitializer* initializers[] = {
        &thermocouple, &accelerometer, &force,         &strainGage, &rtd,
        &thermistor,   &microphone,    &customVoltage, &bridge,     &customScale};
    for (nQZHLX200::iAttributeRangeInitializer* initializer : initializers)
        stub.initializeRanges(*initializer, status);
}

// The range factory keeps the ranges it made; they are made once, before any allocation is counted.
bool cacheRanges() {
    nQZTEST::tTedsStubExpert stub;
    tStatus2 status;
    initializeRanges(stub, status);
    require(status.getCode() == 0, "stub ranges", status.getCode());
    return true;
}

// What an attribute of the stub holds.
struct tHeld {
    int32_t state;
    double value;
    bool operator==(const tHeld& other) const {
        return state == other.state &&
               (value == other.value || (std::isnan(value) && std::isnan(other.value)));
    }
};

tHeld heldBy(nQZTEST::tTedsStubExpert& stub, int32_t attributeID) {
    if (auto* real = stub.attribute<nQZHLX200::tAttribute<double>>(attributeID))
        return {real->getState(), real->getCurrentValue()};
    if (auto* integer = stub.attribute<nQZHLX200::tAttribute<int32_t>>(attributeID))
        return {integer->getState(), double(integer->getCurrentValue())};
    auto* flag = stub.attribute<nQZHLX200::tAttribute<uint32_t>>(attributeID);
    require(flag != nullptr, "stub attribute type", attributeID);
    return {flag->getState(), double(flag->getCurrentValue())};
}

// The user sets the attribute to the value it holds, so that any range takes it.
void setByUser(nQZTEST::tTedsStubExpert& stub, int32_t attributeID, tStatus2& status) {
    if (auto* real = stub.attribute<nQZHLX200::tAttribute<double>>(attributeID))
        real->setAttributeValue(nQZHLX200::kAttributeStateUser, real->getCurrentValue(), status);
    else if (auto* integer = stub.attribute<nQZHLX200::tAttribute<int32_t>>(attributeID))
        integer->setAttributeValue(nQZHLX200::kAttributeStateUser, integer->getCurrentValue(), status);
    else if (auto* flag = stub.attribute<nQZHLX200::tAttribute<uint32_t>>(attributeID))
        flag->setAttributeValue(nQZHLX200::kAttributeStateUser, flag->getCurrentValue(), status);
}

// The bridge's units attributes take the data sheet's units as their default, and no committal
// strategy runs for that, so one that refuses every commit would not keep its value: they are
// never the refusing one here (a user's choice of them stays, and is checked).
bool unitsAttribute(int32_t attributeID) {
    return attributeID == kAttrForceUnits || attributeID == kAttrPressureUnits ||
           attributeID == kAttrTorqueUnits;
}

// The stub's set-up from the basic TEDS: bytes 0 to 3 choose the user's attributes (one bit each),
// byte 4 the refusing one, byte 5 one to leave out (odd values only).
struct tStubSetup {
    std::vector<int32_t> byUser;
    int32_t refusing = 0;
};

tStubSetup setUp(nQZTEST::tTedsStubExpert& stub, const tTedsBytes& bytes) {
    const auto byte = [&bytes](size_t i) -> uint32_t { return i < bytes.size() ? bytes[i] : 0u; };
    const uint32_t mask = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const std::vector<int32_t> ids = stub.attributeIDs();
    tStubSetup setup;
    tStatus2 status;
    initializeRanges(stub, status);
    for (size_t i = 0; i < ids.size() && i < 32; ++i) {
        if ((mask >> i & 1u) == 0)
            continue;
        setByUser(stub, ids[i], status);
        setup.byUser.push_back(ids[i]);
    }
    require(status.getCode() == 0, "stub set-up", status.getCode());
    if (byte(4) % (ids.size() + 1) != 0 && !unitsAttribute(ids[byte(4) % (ids.size() + 1) - 1])) {
        setup.refusing = ids[byte(4) % (ids.size() + 1) - 1];
        stub.refuseCommitsOf(setup.refusing);
    }
    if (byte(5) % 2 == 1) {
        const int32_t missing = ids[byte(5) / 2 % ids.size()];
        if (missing != setup.refusing &&
            std::find(setup.byUser.begin(), setup.byUser.end(), missing) == setup.byUser.end())
            stub.removeAttribute(missing);
    }
    return setup;
}

void checkDecoder(const tDecoder& decoder, const tTedsBytes& bytes) {
    tStatus2 status;
    const std::unique_ptr<iTedsSensor> sensor = decoder.decode(bytes, status);
    const int32_t decoded = status.getCode();
    require(decoded == 0 || (decoded <= kMalformed && decoded >= kErrorTedsTemplateMissing), decoder.name,
            decoded);
    require(!(sensor->getCalibrationTable() && sensor->getCalibrationPolynomial()) ||
                decoded == kErrorTedsTableAndCurve,
            "a table and a curve kept", decoded);
    if (status.isFatal())
        return;
    require(sensor->getScaleType() <= 7, "scale kind", sensor->getScaleType());

    nQZTEST::tTedsStubExpert stub;
    const tStubSetup setup = setUp(stub, bytes);
    std::vector<int32_t> kept = setup.byUser;
    if (setup.refusing != 0)
        kept.push_back(setup.refusing);
    std::vector<tHeld> before;
    for (int32_t id : kept)
        before.push_back(heldBy(stub, id));
    sensor->configureExpert(stub, status);
    const int32_t configured = status.getCode();
    require(configured == 0 || configured == kErrorRequiredObjectMissing ||
                configured == kErrorTedsTemplateMissing || configured == kErrorValueOutOfRange,
            "configureExpert outcome", configured);
    for (size_t i = 0; i < kept.size(); ++i)
        require(heldBy(stub, kept[i]) == before[i], "the user's or a refused attribute changed", kept[i]);

    tStatus2 scaleStatus;
    const tTedsLinearScale scale = sensor->getLinearScale(scaleStatus);
    const int32_t scaled = scaleStatus.getCode();
    require(scaled == 0 || scaled == kErrorTedsPhysicalRangeEmpty || scaled == kMalformed,
            "linear scale outcome", scaled);
    if (scaled == 0)
        require(std::isfinite(scale.slope) && std::isfinite(scale.offset), "finite linear scale");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool rangesCached = cacheRanges();
    require(rangesCached, "ranges cached");
    const int64_t baseline = kepLiveAllocationCount();
    const int64_t fitBaseline = analysisLiveBlocks();
    {
        // Exactly as many bytes as given, so that the sanitizer sees any read past them.
        tTedsBytes bytes;
        require(bytes.reserve(size), "input copy", static_cast<long long>(size));
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(data[i]);

        tTedsTemplateList list;
        tStatus2 status;
        parseTemplateChain(bytes, list, status);
        require(cleanOrMalformed(status), "chain walk outcome", status.getCode());
        checkChain(bytes, list);
        checkLookup(list);
        readEverything(bytes, list);

        tTedsRange electrical, physical;
        decoderRanges(bytes, list, electrical, physical);
        checkTable(bytes, electrical, physical);
        checkCurve(bytes, electrical, physical);

        for (const tDecoder& decoder : kDecoders)
            checkDecoder(decoder, bytes);
    }
    require(kepLiveAllocationCount() == baseline, "allocations released",
            kepLiveAllocationCount() - baseline);
    require(analysisLiveBlocks() == fitBaseline, "fit memory released", analysisLiveBlocks() - fitBaseline);
    return 0;
}
