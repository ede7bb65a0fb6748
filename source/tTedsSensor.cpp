/*
 * Holds what the decoders share: finding and reading an optional calibration table or curve,
 * owning it, and computing the default linear scale from the two ranges. A decoder fills its
 * ranges first and then calls readCalibration, which copies them into the new object.
 */
#include "tTedsSensor.h"

#include <new>

#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "tTedsCalibrationPolynomial.h"
#include "tTedsCalibrationTable.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;

constexpr uint8_t kTableTemplate = 40;
constexpr uint8_t kCurveTemplate = 41;

// Probes leave the caller's status alone.
bool holds(const tTedsTemplateList& list, uint8_t templateID) {
    tStatus2 probe;
    // The 0 is the measurement type for the error text, which is thrown away with the probe.
    findTemplate(list, templateID, 0, probe);
    return probe.isNotFatal();
}

// From the platform allocator, which reports its own failure (-50352) into the status. Null when
// the object could not be made or read; its ranges are copied in otherwise.
template <class T>
T* readCalibrationObject(const tTedsBytes& bytes, uint32_t measurementType, const tTedsRange& electrical,
                         const tTedsRange& physical, tStatus2& status) {
    void* memory = _memNewUsingCRT(sizeof(T), 0, &status);
    if (!memory)
        return nullptr;
    // Placement new on the platform's memory means plain delete must not be used: destructor and
    // _memDelete are called separately, here and in destroy. The constructor tells of failure
    // through the status, so it is tested before the object is kept.
    T* object = new (memory) T(bytes, measurementType, status);
    if (status.isFatal()) {
        object->~T();
        _memDelete(memory);
        return nullptr;
    }
    object->setElectricalRange(electrical);
    object->setPhysicalRange(physical);
    return object;
}

template <class T> void destroy(T*& object) {
    if (!object)
        return;
    object->~T();
    _memDelete(object);
    object = nullptr;
}

} // namespace

tTedsSensor::~tTedsSensor() {
    destroy(_table);
    destroy(_curve);
}

tTedsLinearScale tTedsSensor::getLinearScale(tStatus2& status) const {
    return computeLinearScale(_electrical, _physical, 0, status);
}

bool tTedsSensor::readCalibration(const tTedsBytes& bytes, const tTedsTemplateList& list,
                                  uint32_t measurementType, tStatus2& status) {
    if (status.isFatal())
        return false;
    // The table wins when both are present; the curve is then not read at all.
    if (holds(list, kTableTemplate))
        _table = readCalibrationObject<tTedsCalibrationTable>(bytes, measurementType, _electrical, _physical,
                                                              status);
    else if (holds(list, kCurveTemplate))
        _curve = readCalibrationObject<tTedsCalibrationPolynomial>(bytes, measurementType, _electrical,
                                                                   _physical, status);
    // True only on a good status, so the decoder does not raise the table-and-curve error on top
    // of a failed reading.
    return status.isNotFatal() && holds(list, kTableTemplate) && holds(list, kCurveTemplate);
}

} // namespace nQZTOVK100
