/*
 * Drives the host's task one step at a time, each with a fresh status, so that a failure prints
 * the status of that step alone. The usual order is device, channel defaults, channel, attributes,
 * verification and conversion; the device pointer and the current channel name carry over between
 * calls. Steps that return nothing check with ASSERT, which leaves the step but not the test that
 * called it. Those that return a checked value use EXPECT, since ASSERT needs a void function.
 */
#include "support/expertTask.h"

#include <limits>
#include <variant>

#include "qztrax/renderStatus.h"

using nQZHOST::tAttributeValue;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace nQZTEST {

nQZHOST::tSimulatedDevice* ExpertTaskTest::addDevice(const char16_t* name) {
    tStatus2 status;
    device = task.addDevice(name, status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    return device;
}

void ExpertTaskTest::setDeviceDefault(const char16_t* physical, int32_t attributeID,
                                      const tAttributeValue& value) {
    ASSERT_NE(device, nullptr);
    tStatus2 status;
    device->setPhysicalChannelDefault(physical, attributeID, value, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
}

void ExpertTaskTest::addChannel(const std::vector<std::string>& expertClasses, const char16_t* physical,
                                const char16_t* channel) {
    // Stored before the task is asked, so later steps default to this name even when adding the
    // channel fails.
    _channel = channel;
    tStatus2 status;
    task.addChannel(channel, physical, expertClasses, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // A calculated channel (no physical channel) has no device channel.
    ASSERT_EQ(deviceChannel() != nullptr, *physical != 0);
}

void ExpertTaskTest::set(int32_t attributeID, const tAttributeValue& value, const char16_t* channel) {
    tStatus2 status;
    task.setAttribute(channel ? channel : _channel.c_str(), attributeID, value, status);
    ASSERT_EQ(status.getCode(), 0) << attributeID << ": " << renderStatus(status);
}

tAttributeValue ExpertTaskTest::get(int32_t attributeID, const char16_t* channel) {
    tStatus2 status;
    tAttributeValue value = task.getAttribute(channel ? channel : _channel.c_str(), attributeID, status);
    EXPECT_EQ(status.getCode(), 0) << attributeID << ": " << renderStatus(status);
    return value;
}

void ExpertTaskTest::verify() {
    tStatus2 status;
    task.verify(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
}

// Hands the status back unchecked, success included, so the caller has to test the code itself.
nQZTRAX100::tStatus2 ExpertTaskTest::verifyFailure() {
    tStatus2 status;
    task.verify(status);
    return status;
}

void expectNames(const tStatus2& status, const char* text, const char* channel) {
    const std::string rendered = renderStatus(status);
    // The quotes are part of the search: ch0 is not found in a status that names only "ch01".
    EXPECT_NE(rendered.find("\"" + std::string(channel) + "\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find(text), std::string::npos) << rendered;
}

std::vector<double> ExpertTaskTest::convert(const std::vector<double>& samples, const char16_t* channel) {
    tStatus2 status;
    std::vector<double> values = task.convertSamples(channel ? channel : _channel.c_str(), samples, status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    return values;
}

double ExpertTaskTest::convertOne(double sample) {
    const std::vector<double> values = convert({sample});
    // NaN equals no number, so an empty result makes the caller's comparison fail instead of
    // reading a missing element.
    return values.empty() ? std::numeric_limits<double>::quiet_NaN() : values[0];
}

const nQZHLX200::tContinuousRangeErrorDescription<double>* rangeErrorOf(const tStatus2& status) {
    return nQZKOB100::kobCast<nQZHLX200::tContinuousRangeErrorDescription<double>>(
        static_cast<const nQZKOB100::tObject*>(status.getDescription()));
}

// std::get does not convert: it throws std::bad_variant_access when the value holds another type,
// so an integer attribute must be read with integerOf even if a whole double would compare equal.
double doubleOf(const tAttributeValue& value) {
    return std::get<double>(value);
}
int64_t integerOf(const tAttributeValue& value) {
    return std::get<int64_t>(value);
}
std::u16string textOf(const tAttributeValue& value) {
    return std::get<std::u16string>(value);
}
std::vector<std::u16string> textsOf(const tAttributeValue& value) {
    return std::get<std::vector<std::u16string>>(value);
}

} // namespace nQZTEST
