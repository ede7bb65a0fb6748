// TEDS bit streams as they come from a sensor's memory: the chain walk, every length rule, the
// template lookup, every template reader, and the calibration table and curve over arbitrary
// bytes. Beyond what the sanitizers catch, the outcomes are checked: the walk gives 0 or -200753,
// each reader 0 or -200753, chain offsets increase and lie within the data, the lookup finds the
// first entry of an ID or reports -200756, lists stay within their counts, the calibration
// objects give 0, -200753 or -200756 and on success finite scale data of consistent shape, and
// nothing stays allocated afterwards, on the host allocator or the fit's heap.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "analysis/analysisMemory.h"
#include "iTedsSensor.h"
#include "qzcaba/namedConstants.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/tedsReaderTable.h"
#include "tTedsCalibrationPolynomial.h"
#include "tTedsCalibrationTable.h"
#include "tedsBitStream.h"
#include "tedsTemplateReaders.h"

using namespace nQZTOVK100;
using nQZTRAX100::tStatus2;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    }
    require(kepLiveAllocationCount() == baseline, "allocations released",
            kepLiveAllocationCount() - baseline);
    require(analysisLiveBlocks() == fitBaseline, "fit memory released", analysisLiveBlocks() - fitBaseline);
    return 0;
}
