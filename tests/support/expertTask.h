#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qzhlx/tAttribute.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhost/tAttributeValue.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzhost/tTask.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZTEST {

// Experts stacked on the simulated device in the host's task, driven as a user drives them: the
// host creates the experts by class name (top first) over a device channel, writes attributes in
// state 1 (committed, the observer told), verifies top-down, builds bottom-up and converts raw
// samples with the channel's scaler. Each step asserts that it succeeded; the task itself is
// there for what a test does otherwise. SetUp adds the device Dev1; a fixture that needs other
// devices replaces SetUp.
class ExpertTaskTest : public ::testing::Test {
protected:
    void SetUp() override { addDevice(u"Dev1"); }

    nQZHOST::tSimulatedDevice* addDevice(const char16_t* name);
    // A setting of a physical channel ("ai0" of the device last added); before its channel.
    void setDeviceDefault(const char16_t* physical, int32_t attributeID,
                          const nQZHOST::tAttributeValue& value);
    // The channel becomes the one the other steps work on; an empty physical channel makes a
    // calculated one.
    void addChannel(const std::vector<std::string>& expertClasses, const char16_t* physical = u"Dev1/ai0",
                    const char16_t* channel = u"ch0");

    // Without a channel, on the channel last added.
    void set(int32_t attributeID, const nQZHOST::tAttributeValue& value, const char16_t* channel = nullptr);
    void set(const char16_t* channel, int32_t attributeID, const nQZHOST::tAttributeValue& value) {
        set(attributeID, value, channel);
    }
    nQZHOST::tAttributeValue get(int32_t attributeID, const char16_t* channel = nullptr);
    nQZHOST::tAttributeValue get(const char16_t* channel, int32_t attributeID) {
        return get(attributeID, channel);
    }
    void verify();
    // The verification's status, for a test that expects it to fail.
    nQZTRAX100::tStatus2 verifyFailure();
    std::vector<double> convert(const std::vector<double>& samples, const char16_t* channel = nullptr);
    double convertOne(double sample);

    // The attribute the top expert finds, as the host's attribute class A (null when it is none).
    template <class A> A* attribute(int32_t attributeID, const char16_t* channel = nullptr) {
        nQZTRAX100::tStatus2 status;
        return nQZHLX200::attributeCast<A>(
            task.findAttribute(channel ? channel : _channel.c_str(), attributeID, status));
    }
    // The channel's module expert at the index (top first) as T, or null.
    template <class T> T* expertAt(size_t index = 0, const char16_t* channel = nullptr) {
        const std::vector<nQZKOB100::tObject*> experts =
            task.getModuleExperts(channel ? channel : _channel.c_str());
        return index < experts.size() ? nQZKOB100::kobCast<T>(experts[index]) : nullptr;
    }
    // The first module expert of the channel that is a T.
    template <class T> T* findExpert(const char16_t* channel = nullptr) {
        for (nQZKOB100::tObject* object : task.getModuleExperts(channel ? channel : _channel.c_str()))
            if (T* found = nQZKOB100::kobCast<T>(object))
                return found;
        return nullptr;
    }
    nQZHOST::tSimulatedChannelExpert* deviceChannel(const char16_t* channel = nullptr) {
        return task.getDeviceChannelExpert(channel ? channel : _channel.c_str());
    }
    // The top expert's attribute of a value type T (it must be there).
    template <class T> nQZHLX200::tAttribute<T>& own(int32_t attributeID) {
        auto* found = attribute<nQZHLX200::tAttribute<T>>(attributeID);
        EXPECT_NE(found, nullptr) << attributeID;
        return *found;
    }
    // The device channel's own attribute of a value type T (it must be there).
    template <class T> nQZHLX200::tAttribute<T>& onDevice(int32_t attributeID) {
        nQZTRAX100::tStatus2 status;
        auto* found = nQZHLX200::attributeCast<nQZHLX200::tAttribute<T>>(
            deviceChannel()->getAttribute(attributeID, status));
        EXPECT_NE(found, nullptr) << attributeID;
        return *found;
    }

    nQZHOST::tTask task;
    nQZHOST::tSimulatedDevice* device = nullptr;

private:
    std::u16string _channel = u"ch0";
};

// Expects the rendered status to name the channel and to hold the text.
void expectNames(const nQZTRAX100::tStatus2& status, const char* text, const char* channel = "ch0");

// The range description of a -200077, or null.
const nQZHLX200::tContinuousRangeErrorDescription<double>* rangeErrorOf(const nQZTRAX100::tStatus2& status);

// Cases of a table print as what they are about; a test file takes it with using nQZTEST::PrintTo
// in the namespace of its cases.
template <class T>
requires requires(const T& c) {
    c.what;
}
void PrintTo(const T& c, std::ostream* out) {
    *out << c.what;
}

// The values of an attribute value, for comparisons.
double doubleOf(const nQZHOST::tAttributeValue& value);
int64_t integerOf(const nQZHOST::tAttributeValue& value);
std::u16string textOf(const nQZHOST::tAttributeValue& value);
std::vector<std::u16string> textsOf(const nQZHOST::tAttributeValue& value);

} // namespace nQZTEST
