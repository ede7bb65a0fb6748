// TEDS bit streams as they come from a sensor's memory: the chain walk, every length rule and
// every template reader over arbitrary bytes. Beyond what the sanitizers catch, the outcomes are
// checked: the walk gives 0 or -200753, each reader 0 or -200753, chain offsets increase and lie
// within the data, lists stay within their counts, and nothing stays allocated afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qzcaba/namedConstants.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/tedsReaderTable.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int64_t baseline = kepLiveAllocationCount();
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
        readEverything(bytes, list);
    }
    require(kepLiveAllocationCount() == baseline, "allocations released",
            kepLiveAllocationCount() - baseline);
    return 0;
}
