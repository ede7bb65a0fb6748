/*
 * Defines the scaler factory's sensor creators inside the test executable, so that calls bound to
 * these definitions pass through them on the way to the host. Each creator first stores its name,
 * numbers and scaler pointers in one per-thread slot, then calls the host's definition, found by
 * its mangled name, and returns that result. A later call on the same thread overwrites the slot,
 * so a test takes the record before it triggers another creator. A listener empties the slot after
 * each test.
 */
#include "factoryRecorder.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qzbriv/tScalerFactory.h"

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZTRAX100::tStatus2;

namespace {

// One slot per thread: a creator run on another thread leaves nothing for the test's thread to
// take. The scaler pointers in it are plain copies that own nothing.
thread_local tFactoryCall lastCall;

// A call a test records but never takes holds its buffers, which come from the module's allocator
// in this executable, into the next test, whose count of live allocations then drops when it takes
// its own: every test starts with nothing recorded. Taken, not assigned over: an assigned string
// keeps its buffer.
class tForgetUntakenCall : public ::testing::EmptyTestEventListener {
    // Discarding the returned call frees its buffers. Only the slot of the thread that runs this
    // event is emptied.
    void OnTestEnd(const ::testing::TestInfo&) override { takeFactoryCall(); }
};

// The bool exists only for its initializer, which registers the listener during static
// initialization, before the tests run. The listener list takes ownership of the object, so
// nothing here deletes it.
const bool forgetsUntakenCalls = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new tForgetUntakenCall);
    return true;
}();

void record(const char* creator, std::initializer_list<double> parameters,
            std::initializer_list<iScaler*> scalers) {
    // The integers that creators convert to double are 32 bits wide, so they are held exactly.
    lastCall = tFactoryCall{creator, parameters, scalers};
}

// The host library's definition, the next one after this executable's.
template <class tFunction> tFunction hostCreator(const char* mangledName) {
    // RTLD_NEXT skips this executable. Calling the creator by its ordinary name would reach the
    // recording definition again and recurse without end.
    void* symbol = dlsym(RTLD_NEXT, mangledName);
    // A null result would be called as a function by the creators, so the run stops here and
    // prints the name that was not found.
    if (!symbol) {
        std::fprintf(stderr, "factoryRecorder: the host has no %s\n", mangledName);
        std::abort();
    }
    // Nothing checks this cast: tFunction must agree with the function that the mangled name
    // denotes. A plain function's mangled name leaves out the return type, so a wrong one there
    // would not make the lookup fail.
    return reinterpret_cast<tFunction>(symbol);
}

} // namespace

tFactoryCall takeFactoryCall() {
    // The slot is left with an empty creator and empty lists, so a second take without a creator
    // call in between returns an empty record.
    return std::exchange(lastCall, tFactoryCall{});
}

namespace nQZBRIV100 {

iScaler* tScalerFactory::createInputRTDScaler(double excitationCurrent, double r0, double a, double b,
                                              double c, double leadWireResistance,
                                              int32_t resistanceConfiguration, iScaler* input,
                                              tStatus2& status) {
    // The resistance configuration comes last here, at parameters[6]; the thermistor creator
    // records it first.
    record("RTD", {excitationCurrent, r0, a, b, c, leadWireResistance, double(resistanceConfiguration)},
           {input});
    using tCreator =
        iScaler* (*)(double, double, double, double, double, double, int32_t, iScaler*, tStatus2&);
    // Looked up once, on the first call. A change to the parameter list has to be made in the
    // pointer type and in the mangled name as well.
    static const tCreator host = hostCreator<tCreator>(
        "_ZN10nQZBRIV10014tScalerFactory20createInputRTDScalerEddddddiPNS_7iScalerERN10nQZTRAX1008tStatus2E");
    return host(excitationCurrent, r0, a, b, c, leadWireResistance, resistanceConfiguration, input, status);
}

iScaler* tScalerFactory::createInputStrainScaler(uint32_t strainGageConfiguration, double poissonRatio,
                                                 double nominalGageResistance, double leadWireResistance,
                                                 double initialBridgeVoltage, double gageFactor,
                                                 double gainAdjustment, double excitationValue,
                                                 iScaler* input, tStatus2& status) {
    record("strain",
           {double(strainGageConfiguration), poissonRatio, nominalGageResistance, leadWireResistance,
            initialBridgeVoltage, gageFactor, gainAdjustment, excitationValue},
           {input});
    using tCreator =
        iScaler* (*)(uint32_t, double, double, double, double, double, double, double, iScaler*, tStatus2&);
    static const tCreator host = hostCreator<tCreator>("_ZN10nQZBRIV10014tScalerFactory23createInputStrainSca"
                                                       "lerEjdddddddPNS_7iScalerERN10nQZTRAX1008tStatus2E");
    return host(strainGageConfiguration, poissonRatio, nominalGageResistance, leadWireResistance,
                initialBridgeVoltage, gageFactor, gainAdjustment, excitationValue, input, status);
}

iScaler* tScalerFactory::createInputRosetteStrainScaler(uint32_t rosetteType, uint32_t measurementType,
                                                        double orientation, iScaler* first, iScaler* second,
                                                        iScaler* third, tStatus2& status) {
    // There are three scaler entries whatever is passed, since a null pointer is recorded as null.
    record("rosette", {double(rosetteType), double(measurementType), orientation}, {first, second, third});
    using tCreator = iScaler* (*)(uint32_t, uint32_t, double, iScaler*, iScaler*, iScaler*, tStatus2&);
    static const tCreator host =
        hostCreator<tCreator>("_ZN10nQZBRIV10014tScalerFactory30createInputRosetteStrainScalerEjjdPNS_"
                              "7iScalerES2_S2_RN10nQZTRAX1008tStatus2E");
    return host(rosetteType, measurementType, orientation, first, second, third, status);
}

iScaler* tScalerFactory::createInputThermistorScaler(int32_t resistanceConfiguration, uint32_t excitationKind,
                                                     double excitationValue, double r1,
                                                     double leadWireResistance, double a, double b, double c,
                                                     double extraParameter, iScaler* input,
                                                     tStatus2& status) {
    // The coefficients a, b and c are at parameters[5] to [7], and extraParameter is at [8].
    record("thermistor",
           {double(resistanceConfiguration), double(excitationKind), excitationValue, r1, leadWireResistance,
            a, b, c, extraParameter},
           {input});
    using tCreator = iScaler* (*)(int32_t, uint32_t, double, double, double, double, double, double, double,
                                  iScaler*, tStatus2&);
    static const tCreator host =
        hostCreator<tCreator>("_ZN10nQZBRIV10014tScalerFactory27createInputThermistorScalerEijdddddddPNS_"
                              "7iScalerERN10nQZTRAX1008tStatus2E");
    return host(resistanceConfiguration, excitationKind, excitationValue, r1, leadWireResistance, a, b, c,
                extraParameter, input, status);
}

// The lists flattened: the segment count, each segment's pair count and its pairs (coefficient,
// power), then the breakpoint count and the breakpoints.
iScaler* tScalerFactory::createInputTEDSPieceWisePolynomialScaler(
    const nQZCABS100::tVector<nQZCABS100::tVector<tScalerPair>>& segments,
    const nQZCABS100::tVector<double>& breakpoints, iScaler* input, tStatus2& status) {
    // Starts with one element, the segment count. Segments {(0.8, 1), (0.002, 2)} and {(1, 0)}
    // with the breakpoint 5 give 2, 2, 0.8, 1, 0.002, 2, 1, 1, 0, 1, 5. Two empty lists give 0, 0.
    std::vector<double> flat{double(segments.size())};
    for (const nQZCABS100::tVector<tScalerPair>& segment : segments) {
        flat.push_back(double(segment.size()));
        for (const tScalerPair& pair : segment) {
            flat.push_back(pair.first);
            flat.push_back(pair.second);
        }
    }
    flat.push_back(double(breakpoints.size()));
    flat.insert(flat.end(), breakpoints.begin(), breakpoints.end());
    // Assigned directly because record() takes an initializer list, which cannot be made from a
    // vector whose length is known only at run time.
    lastCall = tFactoryCall{"TEDS piecewise polynomial", flat, {input}};
    using tCreator = iScaler* (*)(const nQZCABS100::tVector<nQZCABS100::tVector<tScalerPair>>&,
                                  const nQZCABS100::tVector<double>&, iScaler*, tStatus2&);
    static const tCreator host =
        hostCreator<tCreator>("_ZN10nQZBRIV10014tScalerFactory40createInputTEDSPieceWisePolynomialScalerERKN1"
                              "0nQZCABS1007tVectorINS2_"
                              "INS_11tScalerPairEEEEERKNS2_IdEEPNS_7iScalerERN10nQZTRAX1008tStatus2E");
    return host(segments, breakpoints, input, status);
}

} // namespace nQZBRIV100
