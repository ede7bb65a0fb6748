/*
 * Hands out scalers that replay a stored list of samples. setSamples fills the list, and
 * createScaler copies it into a new scaler, so a later setSamples reaches only scalers created
 * after it. Failures are reported through the status.
 */
#include "tInputDummyScaleExpression.h"
#include "origin.h"
#include "qzcaba/namedConstants.h"

#include <new>

#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "tInputDummyScaler.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/tInputDummyScaleExpression";

using nQZCABA100::kErrorOutOfMemory;

} // namespace

tInputDummyScaleExpression::~tInputDummyScaleExpression() = default;

nQZBRIV100::iScaler* tInputDummyScaleExpression::createScaler(const nQZVRQL200::tScalerContext&,
                                                              nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The allocator reports its own failure into the status.
    void* memory = _memNewUsingCRT(sizeof(tInputDummyScaler), 0, &status);
    if (!memory)
        return nullptr;
    tInputDummyScaler* scaler = new (memory) tInputDummyScaler();
    // Both calls do nothing once the status is fatal, so the one check after them covers a failed
    // copy of the samples too.
    scaler->setSamples(_samples, status);
    scaler->setInputScaler(nullptr, status);
    if (status.isFatal()) {
        // Nobody would hold a scaler handed back with an error.
        scaler->removeReference();
        return nullptr;
    }
    return scaler;
}

nQZVRQL200::iInputExpression* tInputDummyScaleExpression::getAuxiliaryExpression() const {
    return nullptr;
}

void tInputDummyScaleExpression::setSamples(const nQZCABS100::tVector<double>& samples,
                                            nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    // The copy is built aside because a failed assign must not touch _samples; after the swap the
    // local vector frees the old list.
    nQZCABS100::tVector<double> copy;
    if (!copy.assign(samples.begin(), samples.end())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _samples.swap(copy);
}

} // namespace nQZTOVK100
