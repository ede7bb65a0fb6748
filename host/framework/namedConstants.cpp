/*
 * Expands a .def list into a constant table and searches it both ways, from name to entry and from
 * kind and value to name. Both searches walk the same half-open range in list order and give null
 * when nothing matches.
 */
#include "qzcaba/namedConstants.h"

#include <cstring>

namespace nQZCABA100 {

namespace {

constexpr tNamedConstant namedConstants[] = {
#define QZ_CONSTANT(kind, name, value) {tConstantKind::kind, #name, value},
#include "qzcaba/namedConstants.def"
#undef QZ_CONSTANT
};

} // namespace

const tNamedConstant* namedConstantsBegin() {
    return namedConstants;
}

const tNamedConstant* namedConstantsEnd() {
    return namedConstants + sizeof(namedConstants) / sizeof(namedConstants[0]);
}

// The list is small and looked up rarely (status reports, tools), so a linear scan is enough.
const tNamedConstant* findConstantByName(const char* name) {
    if (!name)
        return nullptr;
    for (const tNamedConstant* c = namedConstantsBegin(); c != namedConstantsEnd(); ++c) {
        if (std::strcmp(c->name, name) == 0)
            return c;
    }
    return nullptr;
}

// Comparing the kind too keeps equal numbers of different kinds apart; of entries sharing both,
// the first listed wins.
const char* nameOfConstant(tConstantKind kind, int32_t value) {
    for (const tNamedConstant* c = namedConstantsBegin(); c != namedConstantsEnd(); ++c) {
        if (c->kind == kind && c->value == value)
            return c->name;
    }
    return nullptr;
}

} // namespace nQZCABA100
