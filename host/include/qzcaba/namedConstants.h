#pragma once

#include <cstdint>

#include "qzkep/export.h"

namespace nQZCABA100 {

enum class tConstantKind { Attr, Value, Status, Usage };

// Keeps only the lines of the wanted kind when the list is expanded into one enumeration.
#define QZCABA_ENUMERATOR_Attr_Attr(name, value) name = value,
#define QZCABA_ENUMERATOR_Attr_Value(name, value)
#define QZCABA_ENUMERATOR_Attr_Status(name, value)
#define QZCABA_ENUMERATOR_Attr_Usage(name, value)
#define QZCABA_ENUMERATOR_Value_Attr(name, value)
#define QZCABA_ENUMERATOR_Value_Value(name, value) name = value,
#define QZCABA_ENUMERATOR_Value_Status(name, value)
#define QZCABA_ENUMERATOR_Value_Usage(name, value)
#define QZCABA_ENUMERATOR_Status_Attr(name, value)
#define QZCABA_ENUMERATOR_Status_Value(name, value)
#define QZCABA_ENUMERATOR_Status_Status(name, value) name = value,
#define QZCABA_ENUMERATOR_Status_Usage(name, value)
#define QZCABA_ENUMERATOR_Usage_Attr(name, value)
#define QZCABA_ENUMERATOR_Usage_Value(name, value)
#define QZCABA_ENUMERATOR_Usage_Status(name, value)
#define QZCABA_ENUMERATOR_Usage_Usage(name, value) name = value,
#define QZCABA_ENUMERATOR(wanted, kind, name, value) QZCABA_ENUMERATOR_##wanted##_##kind(name, value)

enum tNamedAttributeID : int32_t {
#define QZ_CONSTANT(kind, name, value) QZCABA_ENUMERATOR(Attr, kind, name, value)
#include "qzcaba/namedConstants.def"
#undef QZ_CONSTANT
};

enum tNamedValue : int32_t {
#define QZ_CONSTANT(kind, name, value) QZCABA_ENUMERATOR(Value, kind, name, value)
#include "qzcaba/namedConstants.def"
#undef QZ_CONSTANT
};

enum tNamedStatus : int32_t {
#define QZ_CONSTANT(kind, name, value) QZCABA_ENUMERATOR(Status, kind, name, value)
#include "qzcaba/namedConstants.def"
#undef QZ_CONSTANT
};

// Report usages (keys) of status descriptions.
enum tNamedUsage : int32_t {
#define QZ_CONSTANT(kind, name, value) QZCABA_ENUMERATOR(Usage, kind, name, value)
#include "qzcaba/namedConstants.def"
#undef QZ_CONSTANT
};

// The host's enumerations behind enumerated attributes, for tAttributeEnum; their values are the
// attribute values above (kThermocoupleTypeJ, kScaleTypeTable and so on).
enum tThermocoupleType : int32_t {};
enum tScaleType : int32_t {};

#undef QZCABA_ENUMERATOR
#undef QZCABA_ENUMERATOR_Attr_Attr
#undef QZCABA_ENUMERATOR_Attr_Value
#undef QZCABA_ENUMERATOR_Attr_Status
#undef QZCABA_ENUMERATOR_Attr_Usage
#undef QZCABA_ENUMERATOR_Value_Attr
#undef QZCABA_ENUMERATOR_Value_Value
#undef QZCABA_ENUMERATOR_Value_Status
#undef QZCABA_ENUMERATOR_Value_Usage
#undef QZCABA_ENUMERATOR_Status_Attr
#undef QZCABA_ENUMERATOR_Status_Value
#undef QZCABA_ENUMERATOR_Status_Status
#undef QZCABA_ENUMERATOR_Status_Usage
#undef QZCABA_ENUMERATOR_Usage_Attr
#undef QZCABA_ENUMERATOR_Usage_Value
#undef QZCABA_ENUMERATOR_Usage_Status
#undef QZCABA_ENUMERATOR_Usage_Usage

struct tNamedConstant {
    tConstantKind kind;
    const char* name;
    int32_t value;
};

// The whole list, in the order of namedConstants.def.
QZHOST_API const tNamedConstant* namedConstantsBegin();
QZHOST_API const tNamedConstant* namedConstantsEnd();

// Exact, case-sensitive match; null when the name is unknown (or null).
QZHOST_API const tNamedConstant* findConstantByName(const char* name);

// Null when no constant of that kind has the value; when several share it, the first in the list.
QZHOST_API const char* nameOfConstant(tConstantKind kind, int32_t value);

} // namespace nQZCABA100
