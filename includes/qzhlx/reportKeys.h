#pragma once

#include <cstdint>

namespace nQZHLX200 {

// Keys under which the module files report items in a report-item description
// (nQZTRAX100::tStatus2Description::addReportItem), with what each item carries.
enum tReportKey : int32_t {
    kReportKeyChannelName = 0,            // wide-string reportable: the channel name
    kReportKeyValue = 36,                 // enumeration property (attribute, value), a double or a time
    kReportKeyPropertyID = 43,            // property ID: the attribute concerned
    kReportKeyRelatedPropertyValue = 143, // enumeration property (attribute, value) bearing on the error
    kReportKeyBoundingPropertyID = 169,   // property ID of the attribute that bounds the value
    kReportKeyAllowedValues = 171,        // enumeration property (attribute, allowed values)
    kReportKeyValidRange = 197,           // bounded-range reportable
    kReportKeyTedsPropertyValue = 240,    // enumeration property (attribute, value) read from a TEDS
};

} // namespace nQZHLX200
