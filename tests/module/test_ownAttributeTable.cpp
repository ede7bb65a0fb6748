// The table service of own attributes for experts that do not stand on the transducer base: one on
// tTovkan and one on no base at all (as the calculated-measurement experts are). The same rows give
// the look-up, owners, resets in the order of the ranks, export in the order of the rows, valid
// marks and the naming check.
#include <gtest/gtest.h>

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/objectRecorder.h"
#include "tOwnAttributeTable.h"
#include "tTovkan.h"

using namespace nQZCABA100;
using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::kAttributeStateUser;
using nQZHLX200::tAttribute;
using nQZTEST::tObjectRecorder;
using nQZTOVK100::kRoleEntersScale;
using nQZTOVK100::kRoleExport;
using nQZTOVK100::kRoleMarkValid;
using nQZTOVK100::kRoleNamesConnection;
using nQZTOVK100::kRoleReset;
using nQZTOVK100::tConnectionKeys;
using nQZTOVK100::tOwnAttribute;
using nQZTOVK100::tOwnAttributeTable;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

// An expert on no base: three attributes, one not exported and reset second, one never reset.
struct tGaugeOnNoBase {
    static const tOwnAttribute kAttributes[];
    tAttribute<double> _gain{kAttrRtdR0};
    tAttribute<int32_t> _mode{kAttrResistanceConfiguration};
    tAttribute<double> _offset{kAttrLeadWireResistance};
};

constexpr tOwnAttribute tGaugeOnNoBase::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tGaugeOnNoBase, _gain).with(kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tGaugeOnNoBase, _mode).with(kRoleNamesConnection).without(kRoleReset).ranked(2),
    QZ_OWN_ATTRIBUTE(tGaugeOnNoBase, _offset).without(kRoleExport | kRoleMarkValid).ranked(1),
};
constexpr tOwnAttributeTable kGaugeTable(tGaugeOnNoBase::kAttributes);

// An expert on tTovkan that serves its attributes, export and resets through the same service.
class tGaugeOnTovkan : public nQZTOVK100::tTovkan {
public:
    static const tOwnAttribute kAttributes[];

    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    void initializeAttributes(tStatus2& status) override {
        if (status.isFatal())
            return;
        if (_initialized == 1) {
            kTable.reset(this, status);
            return;
        }
        kTable.checkAllocations(this, status);
        if (status.isNotFatal())
            kTable.bindOwners(this, _accessor);
        _initialized = status.isNotFatal() ? 1 : 0;
    }
    void convertToPhysical(double&, int32_t, int32_t, int32_t&, tStatus2&) override {}
    void convertToElectrical(double&, int32_t, int32_t, int32_t&, tStatus2&) override {}
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString&) override {}
    nQZKOB100::tClass getClass(int32_t&) const override { return nQZKOB100::tClass(); }
    nQZKOB100::tObject* ___KOBGetTObject() override { return static_cast<nQZKOB100::tObject*>(this); }
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        if (nQZHLX200::tAttributeBase* own = kTable.find(this, attributeID))
            return own;
        return tTovkan::getAttribute(attributeID, status);
    }
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
        return getAttribute(attributeID, status);
    }
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) override {
        kTable.exportDesired(this, writer, status);
    }
    // Nothing to check or build: a chain built marks the attributes valid.
    void verifyConfiguration(tStatus2&) override {}
    void buildScalingChain(tStatus2& status) override {
        if (status.isNotFatal())
            kTable.markValid(this);
    }

    static const tOwnAttributeTable kTable;
    tAttribute<double> _gain{kAttrRtdR0};
    tAttribute<int32_t> _mode{kAttrResistanceConfiguration};
};

constexpr tOwnAttribute tGaugeOnTovkan::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tGaugeOnTovkan, _mode).with(kRoleNamesConnection),
    QZ_OWN_ATTRIBUTE(tGaugeOnTovkan, _gain),
};
constexpr tOwnAttributeTable tGaugeOnTovkan::kTable(tGaugeOnTovkan::kAttributes);

template <class A, class T> void setByUser(A& attribute, const T& value) {
    tStatus2 status;
    attribute.setDefaultValue(T{}, status);
    attribute.setAttributeValue(kAttributeStateUser, value, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
}

TEST(OwnAttributeTableTest, AnExpertOnNoBaseFindsExportsMarksAndResetsThroughItsRows) {
    tGaugeOnNoBase gauge;
    setByUser(gauge._gain, 2.5);
    setByUser(gauge._mode, int32_t{3});
    setByUser(gauge._offset, 0.5);

    EXPECT_EQ(kGaugeTable.find(&gauge, kAttrLeadWireResistance), &gauge._offset);
    EXPECT_EQ(kGaugeTable.find(&gauge, kAttrRtdA), nullptr);

    // Exported in the order of the rows, the offset left out.
    tStatus2 status;
    tObjectRecorder exported;
    kGaugeTable.exportDesired(&gauge, exported, status);
    tObjectRecorder expected;
    gauge._gain.exportUserDesiredValue(expected, status);
    gauge._mode.exportUserDesiredValue(expected, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(exported.values, expected.values);

    EXPECT_TRUE(kGaugeTable.isAnyUnprocessed(&gauge, kRoleEntersScale));
    kGaugeTable.markValid(&gauge);
    EXPECT_EQ(gauge._gain.getValidMark(), 1);
    EXPECT_EQ(gauge._mode.getValidMark(), 1);
    EXPECT_EQ(gauge._offset.getValidMark(), 0);
    EXPECT_FALSE(kGaugeTable.isAnyUnprocessed(&gauge, kRoleEntersScale));
    EXPECT_TRUE(kGaugeTable.isAnyUnprocessed(&gauge, kRoleReset));

    // The rows marked for it go back to their defaults; the mode is not one of them.
    kGaugeTable.reset(&gauge, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(gauge._gain.getState(), kAttributeStateDefault);
    EXPECT_DOUBLE_EQ(gauge._gain.getCurrentValue(), 0.0);
    EXPECT_EQ(gauge._offset.getState(), kAttributeStateDefault);
    EXPECT_EQ(gauge._mode.getState(), kAttributeStateUser);
    EXPECT_EQ(gauge._mode.getCurrentValue(), 3);
}

TEST(OwnAttributeTableTest, TheNamingRowsAreComparedWithTheirValuesAtTheLastCall) {
    tGaugeOnNoBase gauge;
    setByUser(gauge._mode, int32_t{3});
    tConnectionKeys keys;
    EXPECT_TRUE(kGaugeTable.namedForOtherValues(&gauge, keys));
    EXPECT_FALSE(kGaugeTable.namedForOtherValues(&gauge, keys));
    setByUser(gauge._mode, int32_t{2});
    EXPECT_TRUE(kGaugeTable.namedForOtherValues(&gauge, keys));
    // A change of a row that names nothing is no change of the connection.
    setByUser(gauge._gain, 7.0);
    EXPECT_FALSE(kGaugeTable.namedForOtherValues(&gauge, keys));
}

TEST(OwnAttributeTableTest, AnExpertOnTovkanServesItsRowsBesideTovkansAttributes) {
    tGaugeOnTovkan gauge;
    tStatus2 status;
    gauge.initializeAttributes(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(gauge.getAttribute(kAttrRtdR0, status), &gauge._gain);
    EXPECT_NE(gauge.getAttribute(kAttrConnectionName, status), nullptr);
    EXPECT_EQ(gauge.getAttribute(kAttrRtdA, status), nullptr);

    setByUser(gauge._mode, int32_t{2});
    setByUser(gauge._gain, 4.0);
    tObjectRecorder exported;
    gauge.exportUserDesiredValues(exported, status);
    tObjectRecorder expected;
    gauge._mode.exportUserDesiredValue(expected, status);
    gauge._gain.exportUserDesiredValue(expected, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(exported.values, expected.values);

    gauge.buildScalingChain(status);
    EXPECT_EQ(gauge._mode.getValidMark(), 1);
    // A later initialisation resets both.
    gauge.initializeAttributes(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(gauge._mode.getState(), kAttributeStateDefault);
    EXPECT_EQ(gauge._gain.getState(), kAttributeStateDefault);
}

} // namespace
