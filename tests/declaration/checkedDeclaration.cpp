// An expert declaration the base must refuse as it compiles, with the fault QZ_FAULT chooses (none
// by default: the declaration then compiles, so the refusals are the checks' and nothing else's).
#include "tTransducerExpert.h"

#ifndef QZ_FAULT
#define QZ_FAULT 0
#endif

namespace {

using namespace nQZTOVK100;

struct tCheckedExpert {
    static const nQZKOB100::tClassID classID;
    static const tOwnAttribute kAttributes[];
    nQZHLX200::tAttribute<int32_t> _first{1};
    nQZHLX200::tAttribute<int32_t> _second{2};
    nQZHLX200::tAttribute<int32_t> _third{3};
    nQZHLX200::tAttribute<int32_t> _fourth{4};
    nQZHLX200::tAttribute<int32_t> _fifth{5};
    nQZHLX200::tAttribute<double> _number{6};
};

constexpr tOwnAttribute tCheckedExpert::kAttributes[] = {
#if QZ_FAULT == 1
    // A rank given twice, and none left for the second place.
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _first),
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _second).ranked(0),
#elif QZ_FAULT == 2
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _number).with(kRoleNamesConnection),
#elif QZ_FAULT == 3
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _first).with(kRoleNamesConnection),
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _second).with(kRoleNamesConnection),
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _third).with(kRoleNamesConnection),
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _fourth).with(kRoleNamesConnection),
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _fifth).with(kRoleNamesConnection),
#elif QZ_FAULT == 4
// One limit setting more than a refused limit's trial keeps (the same row will do).
#define QZ_LIMIT_SETTING QZ_OWN_ATTRIBUTE(tCheckedExpert, _number).with(kRoleEntersConversion)
#define QZ_FOUR_LIMIT_SETTINGS QZ_LIMIT_SETTING, QZ_LIMIT_SETTING, QZ_LIMIT_SETTING, QZ_LIMIT_SETTING
    QZ_FOUR_LIMIT_SETTINGS, QZ_FOUR_LIMIT_SETTINGS, QZ_FOUR_LIMIT_SETTINGS,
    QZ_FOUR_LIMIT_SETTINGS, QZ_LIMIT_SETTING,
#else
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _first).with(kRoleNamesConnection).ranked(1),
    QZ_OWN_ATTRIBUTE(tCheckedExpert, _number).without(kRoleExport).ranked(0),
#endif
};

[[maybe_unused]] constexpr tExpertDeclaration kDeclaration =
    declareExpert<tCheckedExpert>(nullptr, tCheckedExpert::kAttributes);

} // namespace
