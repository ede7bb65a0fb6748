/*
 * Hands out the module's two version constants and tests a caller's range against the span between
 * them. The test is for overlap, not containment, so one shared version is enough to pass. On a
 * mismatch the error goes into the caller's status first and a warning trace naming both ranges
 * may follow, so the outcome does not depend on tracing.
 */
#include "qztovk/version.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "qztrax/trace.h"

namespace nQZTOVK100 {

using nQZCABA100::kErrorVersionRangeInverted;
using nQZCABA100::kErrorVersionTooNew;
using nQZCABA100::kErrorVersionTooOld;

tZRVersion getCurrentVersion(int32_t&) {
    return tZRVersion(kCurrentVersion);
}

tZRVersion getOldestCompatibleVersion(int32_t&) {
    return tZRVersion(kOldestCompatibleVersion);
}

void compareVersion(const tZRVersion& desiredNewest, const tZRVersion& desiredOldest, int32_t& status,
                    const char* component) {
    if (status < 0)
        return;

    const uint32_t newest = desiredNewest.getValue();
    const uint32_t oldest = desiredOldest.getValue();
    int32_t result = 0;
    // Inversion is tested first because the overlap tests assume oldest is not above newest. A
    // newest of 0x01004205 is one short of 0x01004206 and too old; an oldest of 0x0220C001 is one
    // past 0x0220C000 and too new; 0x01000000 to 0x03000000 passes although it reaches beyond both
    // ends.
    if (newest < oldest)
        result = kErrorVersionRangeInverted;
    else if (newest < kOldestCompatibleVersion)
        result = kErrorVersionTooOld;
    else if (oldest > kCurrentVersion)
        result = kErrorVersionTooNew;
    nQZTRAX100::raiseBare(status, result);
    // From here on the failure is already in the status, so the trace prints the code just raised.
    if (status >= 0)
        return;

    char oldestText[32], newestText[32], installedOldest[32], installedNewest[32];
    desiredOldest.toString(oldestText, sizeof oldestText);
    desiredNewest.toString(newestText, sizeof newestText);
    tZRVersion(kOldestCompatibleVersion).toString(installedOldest, sizeof installedOldest);
    tZRVersion(kCurrentVersion).toString(installedNewest, sizeof installedNewest);

    const nQZTRAX100::tCheckSite site{nQZTRAX100::kCheckLevelWarning, "CHECK(kepStatusIsNonfatal(status))",
                                      "qztovku", "objects/codegen/qztovk/version", __LINE__};
    if (!nQZTRAX100::evalCheck(site))
        return;
    nQZTRAX100::notificationAction(site);
    nQZTRAX100::tTrace& trace = nQZTRAX100::tTrace::getInstance();
    trace.putPrefix(site);
    // A null pointer must not reach %s, so a caller without a component name gets its own wording.
    if (component)
        trace.putf(
            "version check failed with status = %d. Component '%s' desires the range %s - %s however the "
            "installed range is %s - %s",
            status, component, oldestText, newestText, installedOldest, installedNewest);
    else
        trace.putf("version check failed with status = %d. The calling component desires the range %s - %s "
                   "however the installed range is %s - %s",
                   status, oldestText, newestText, installedOldest, installedNewest);
    trace.endl();
    nQZTRAX100::continuationAction(site);
}

} // namespace nQZTOVK100
