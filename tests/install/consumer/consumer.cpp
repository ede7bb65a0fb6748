// A program built against the installed package: it loads the module through the installed host
// and converts a type K thermocouple's voltages, as a driver would. QZ_PACKAGE_MODULE is the module
// the package names (its CMake variable or its pkg-config variable).
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhost/tModuleLoader.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"

int main() {
    const std::string module = nQZHOST::defaultModulePath();
    char packaged[PATH_MAX];
    if (!realpath(QZ_PACKAGE_MODULE, packaged) || module != packaged) {
        std::fprintf(stderr, "consumer: the host's default module %s is not the package's %s\n",
                     module.c_str(), QZ_PACKAGE_MODULE);
        return 1;
    }
    nQZHOST::tModuleLoader loader;
    if (loader.load(module) != 0) {
        std::fprintf(stderr, "consumer: %s\n", loader.getError().c_str());
        return 1;
    }
    int rc = 0;
    {
        using namespace nQZCABA100;
        nQZHOST::tTask task;
        nQZTRAX100::tStatus2 status;
        task.addDevice(u"Dev1", status);
        task.addChannel(u"temp0", u"Dev1/ai0", {"nQZTOVK100::tThermocoupleExpert"}, status);
        task.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        task.setAttribute(u"temp0", kAttrCjcSource, int64_t{kCjcSourceConstant}, status);
        task.setAttribute(u"temp0", kAttrCjcValue, 25.0, status);
        task.setAttribute(u"temp0", kAttrMin, 0.0, status);
        task.setAttribute(u"temp0", kAttrMax, 500.0, status);
        task.verify(status);
        const std::vector<double> degrees = task.convertSamples(u"temp0", {0.002, 0.02}, status);
        // The demo's table: 2 mV and 20 mV over a 25 degree cold junction.
        if (status.isFatal() || degrees.size() != 2 || std::fabs(degrees[0] - 73.582) > 1e-3 ||
            std::fabs(degrees[1] - 508.329) > 1e-3) {
            std::fprintf(stderr, "consumer: %s\n", nQZTRAX100::renderStatus(status).c_str());
            for (double d : degrees)
                std::fprintf(stderr, "consumer: got %.3f degC\n", d);
            rc = 1;
        } else {
            std::printf("type K: %.3f %.3f degC\n", degrees[0], degrees[1]);
        }
    }
    return rc;
}
