// The in-memory storage session on several threads: one writer replaces the host address and a
// stored scale and adds devices while readers read them as the module's experts do. Every read
// sees each entry as one write left it. Run under ThreadSanitizer (the tsan preset) it shows any
// write made outside the session's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "qzkob/tGUID.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZTRAX100::tStatus2;

namespace {

constexpr int kWrites = 400;
constexpr int kReaders = 3;
const char16_t* const kURLs[] = {u"tcp://10.0.0.1:5000/", u"tcp://192.168.200.201:31415/"};

// Write i: slope i, intercept -i, and i % 7 + 1 raw and scaled values, all i.
nQZYOT100::tScaleSpecification scaleOfWrite(int i) {
    nQZYOT100::tScaleSpecification scale;
    scale.name = u"psiScale";
    scale.slope = i;
    scale.intercept = -i;
    scale.rawValues.resize(static_cast<size_t>(i % 7 + 1), i);
    scale.scaledValues = scale.rawValues;
    return scale;
}

bool isWhole(const nQZYOT100::tScaleSpecification& scale) {
    const size_t count = static_cast<size_t>(static_cast<int>(scale.slope) % 7 + 1);
    if (scale.intercept != -scale.slope || scale.rawValues.size() != count ||
        scale.scaledValues.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (scale.rawValues[i] != scale.slope || scale.scaledValues[i] != scale.slope)
            return false;
    return true;
}

nQZKOB100::tGUID componentOf(int i) {
    nQZKOB100::tGUID component;
    component.bytes[0] = 1;
    component.bytes[14] = static_cast<uint8_t>(i >> 8);
    component.bytes[15] = static_cast<uint8_t>(i);
    return component;
}

TEST(StorageThreads, ReadersSeeEachEntryWholeWhileOneThreadWrites) {
    nQZYOT100::tMemoryStorageSession session;
    ASSERT_TRUE(session.addScale(scaleOfWrite(0)));
    ASSERT_TRUE(session.addDevice(componentOf(0), u"Dev0"));
    ASSERT_TRUE(session.setHostURL(kURLs[0]));

    std::atomic<bool> writing{true};
    std::atomic<int> started{0};
    std::vector<int> torn(kReaders, 0);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&, r] {
            started.fetch_add(1);
            // A few reads at least, however soon the writer is done.
            for (int n = 0; writing.load() || n < 20; ++n) {
                tStatus2 status;
                nQZYOT100::tURL url;
                tCaseInsensitiveBasicString device;
                {
                    nQZYOT100::tStorageSessionReaderWithLock reader(&session, status);
                    reader.getHostURL(url, status);
                    reader.getName(componentOf(0), device, status);
                }
                nQZYOT100::tScaleManagerForTOVK manager(&session, status);
                nQZYOT100::tScaleSpecification scale;
                manager.retrieveScale(u"PSISCALE", scale, status);
                const bool whole = status.getCode() == 0 &&
                                   (url.getText() == kURLs[0] || url.getText() == kURLs[1]) &&
                                   device == u"Dev0" && isWhole(scale);
                if (!whole)
                    ++torn[static_cast<size_t>(r)];
            }
        });
    while (started.load() != kReaders)
        std::this_thread::yield();
    int refused = 0;
    for (int i = 1; i <= kWrites; ++i) {
        refused += session.setHostURL(kURLs[i % 2]) ? 0 : 1;
        refused += session.addScale(scaleOfWrite(i)) ? 0 : 1;
        if (i % 4 == 0)
            refused += session.addDevice(componentOf(i), u"DevN") ? 0 : 1;
    }
    writing.store(false);
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(refused, 0);
    for (int r = 0; r < kReaders; ++r)
        EXPECT_EQ(torn[static_cast<size_t>(r)], 0) << "reader " << r;
    EXPECT_EQ(session.readersHoldingLock(), 0);
    tStatus2 status;
    nQZYOT100::tScaleSpecification last;
    session.findScale(u"psiScale", last, status);
    EXPECT_EQ(last.slope, kWrites) << nQZTRAX100::renderStatus(status);
}

} // namespace
