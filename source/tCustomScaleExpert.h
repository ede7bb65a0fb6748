#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzdunk/iStringResource.h"
#include "qzhlx/tAttribute.h"
#include "qzplov/tGenericStatusDescription.h"
#include "registeredObject.h"
#include "tOwnAttributeTable.h"
#include "tTovkan.h"

namespace nQZTOVK100 {

// What a concrete custom-scale expert tells its base: its class, its range initializer, the lower
// expert's attribute that says what the channel measures, and its attribute table (in the order of
// export, after the scale name and 6447).
struct tCustomScaleDeclaration {
    const nQZKOB100::tClassID* classID;
    const char* rangeInitializer;
    int32_t measurementTypeID;
    tOwnAttributeTable attributes;
};

// The declaration; its table is checked as it compiles (tOwnAttributeTable).
template <class E, uint32_t kCount>
consteval tCustomScaleDeclaration declareCustomScaleExpert(const char* rangeInitializer,
                                                           int32_t measurementTypeID,
                                                           const tOwnAttribute (&rows)[kCount]) {
    return {&E::classID, rangeInitializer, measurementTypeID, tOwnAttributeTable(rows)};
}

// Base of the experts that put a named stored custom scale on a channel. At verification it
// retrieves the scale named by the expert's scale-name attribute, checks it by kind and hands it
// to the expert's own scale expressions; it keeps the units bookkeeping the experts share (which
// units attribute applies, whether the units come from the scale, whether a units conversion runs
// first) and the units text 6447; at chain building it converts the device's coerced range back
// into scaled units. The derived expert owns the scale name, the units, the range, the scale
// expressions and the single-value conversions.
class tCustomScaleExpert : public tTovkan {
    QZ_REGISTERED_OBJECT(tCustomScaleExpert, tTovkan)

public:
    using tScaleNameAttribute =
        nQZHLX200::tAttribute<tText, nQZHLX200::tScaleNameAttributeSerializationStrategy>;
    using tDoubleList = nQZCABS100::tVector<double>;

    ~tCustomScaleExpert() override;

    // --- Own operations, after tTovkan's, in slot order ---
    // Reads the measurement type and checks every units attribute: sets the units attribute ID and
    // value, the from-scale and the pre-conversion flags.
    virtual void determineUnits(nQZTRAX100::tStatus2& status) = 0;
    virtual void setLinearScaling(double slope, double intercept, nQZTRAX100::tStatus2& status) = 0;
    // {minimum, maximum} of each, in the stored order.
    virtual void setMapRangesScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                                     nQZTRAX100::tStatus2& status) = 0;
    // Ascending powers; the forward polynomial maps pre-scaled to scaled values.
    virtual void setPolynomialScaling(const tDoubleList& reverse, const tDoubleList& forward,
                                      nQZTRAX100::tStatus2& status) = 0;
    // The pairs sorted by pre-scaled value.
    virtual void setTableScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                                 nQZTRAX100::tStatus2& status) = 0;
    // The lower expert's measurement-type attribute with the measurement type.
    virtual void describeMeasurementType(nQZPLOV100::tGenericStatusDescription& description);
    virtual tScaleNameAttribute& getScaleNameAttribute() = 0;
    // Nonzero when the channel may use the alternate units 12516; 0 on a failed status.
    virtual int32_t getAlternateUnitsFlag(nQZTRAX100::tStatus2& status) = 0;

    // --- tTovkan's ---
    // The expert's own attributes (prepareOwnAttributes), then the connection attributes and the
    // range initializer (initializeConnectionAndRanges).
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;
    // The scale retrieved when its name changed, the units determined and checked, 6447 written.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // While the range changed: the lower expert's coerced range converted into scaled units.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    // Also forgets the lower limits found at the last verification: they go with the channel.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    // Own attributes first (connection attributes only for voltage and frequency channels; the
    // others take the connection of the expert below), then the lower expert's; -200233 is absence.
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    // The scale name, 6447 and the rows of the declaration, then the lower expert's values.
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    // Its own attributes only: the connection is the lower expert's.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    int32_t getScaleType() const { return _scaleType; }
    int32_t getMeasurementType() const { return _measurementType; }
    int32_t getUnitsAttributeID() const { return _unitsAttributeID; }
    int32_t getUnitsValue() const { return _unitsValue; }
    int32_t getPreScaledUnits() const { return _preScaledUnits; }
    bool isFromScale() const { return _fromScale == 1; }
    bool isPreConverting() const { return _preConversion == 1; }
    bool isRangeReversed() const { return _rangeReversed == 1; }
    // A table or map ranges: the range lies within its scaled values.
    bool isTableScale() const {
        return _scaleType == nQZCABA100::kScaleTypeTable || _scaleType == nQZCABA100::kScaleTypeMapRanges;
    }

    // The value looked up in a scale table from the list `from` into `to`, over the stored pairs
    // whichever way they run; a value outside from's span is clamped to its nearer end with coerce,
    // else -200077 (no description) and false.
    static bool lookUpScaleTable(double& value, const tDoubleList& from, const tDoubleList& to,
                                 int32_t coerce, nQZTRAX100::tStatus2& status);
    // The code with a description naming the scale (145) and the channel; the report carries the
    // caller's origin.
    static void raiseNamingScale(int32_t code, const tText& scaleName, const tText& channelName,
                                 const char* component, const char* source, int32_t line,
                                 nQZTRAX100::tStatus2& status);

protected:
    explicit tCustomScaleExpert(const tCustomScaleDeclaration& declaration);

    // The units check of one units attribute served by the types firstType and secondType (0 for
    // none); alternateUnits is the alternate value the attribute may take (0 for none).
    void verifyUnitsAttribute(nQZHLX200::tAttribute<int32_t>& units, int32_t fromScaleValue,
                              int32_t measurementType, int32_t firstType, nQZTRAX100::tStatus2& status,
                              int32_t secondType = 0, int32_t alternateUnits = 0);
    // Whether the scale's pre-scaled units are a value the units attribute takes; sets the
    // pre-conversion flag when they are another one than its default.
    void verifyRawUnitsAttribute(nQZHLX200::tAttribute<int32_t>& units, nQZTRAX100::tStatus2& status);
    nQZDUNK100::iStringResource* newStringResource(const nQZKOB100::tClass& record, int32_t& code);

    // The scale name, 6447 and the rows of the declaration: at the first initialisation checked and
    // owned (true when that succeeded, for the derived expert's own defaults), at a later one reset
    // to their defaults (false).
    bool prepareOwnAttributes(nQZTRAX100::tStatus2& status);
    // First call: the connection attributes checked and owned, the range initializer applied; the
    // expert is initialised only when that succeeded (a failure runs the first call again). Later
    // calls reset the connection attributes.
    void initializeConnectionAndRanges(nQZTRAX100::tStatus2& status);
    // The scale name, 6447 or the declaration's row of that ID; null for any other.
    nQZHLX200::tAttributeBase* findOwnAttribute(int32_t attributeID);
    // The connection attributes as tTovkan serves them (8649, 8652, 8653); null for any other.
    nQZHLX200::tAttributeBase* getConnectionAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) {
        return tTovkan::getAttribute(attributeID, status);
    }
    // The lower expert's measurement type, with the units attribute ID cleared; false (-89000)
    // when the lower expert has no such attribute.
    bool readMeasurementType(nQZTRAX100::tStatus2& status);
    // The points a limit must lie within: those of the table while the units come from one; else null.
    const tDoubleList* limitPoints(const tDoubleList& points) const {
        return _fromScale == 1 && isTableScale() ? &points : nullptr;
    }
    // The range the chain step converted, written into the expert's limits, both marked valid.
    void takeScaledRange(nQZHLX200::tAttribute<double>& maximum, nQZHLX200::tAttribute<double>& minimum,
                         nQZTRAX100::tStatus2& status);
    // The range of an output or counter channel pushed down converted into the lower expert's
    // units (the lower limits of the same IDs, kept in _lowerMaximum and _lowerMinimum): -200082
    // when the minimum is not below the maximum; nothing is pushed while either is a default;
    // then (with table points) -200077 for a limit outside them. The reports carry the caller's
    // origin; false when one stopped the push.
    bool pushRangeWhenBothSet(nQZHLX200::tAttribute<double>& maximum, nQZHLX200::tAttribute<double>& minimum,
                              const tDoubleList* tablePoints, const char* component, const char* source,
                              int32_t line, nQZTRAX100::tStatus2& status);
    // A range refused while the units come from the scale names the scale: its numbers put the
    // limits where they were refused.
    void nameScaleInRefusedRange(nQZTRAX100::tStatus2& status);

    // While the conversion reverses the order of the limits, the caller's inverted flag toggles.
    void toggleWhenReversed(int32_t& inverted) const {
        if (_rangeReversed == 1)
            inverted = inverted == 0 ? 1 : 0;
    }

    // Whether the chain step converted the lower range into _scaledMaximum and _scaledMinimum.
    bool hasScaledRange() const { return _scaledRangeTaken; }
    // -200212 for a units attribute that does not serve the measurement type.
    void reportUnitsNotSupported(int32_t unitsAttributeID, int32_t unitsValue, nQZTRAX100::tStatus2& status);
    // -200077 naming the attribute, its rejected value and the values it takes.
    void reportUnitsOutOfRange(int32_t attributeID, int32_t value, const int32_t* allowed, uint32_t count,
                               nQZTRAX100::tStatus2& status);

    tTextAttribute _unitsText{nQZCABA100::kAttrScaleUnitsText};
    int32_t _preConversion = 0;
    int32_t _fromScale = 0;
    tText _scaleUnits;
    nQZDUNK100::iStringResource* _stringPack = nullptr;
    int32_t _rangeReversed = 0;
    int32_t _scaleType = 0;
    int32_t _measurementType = 0;
    int32_t _unitsAttributeID = 0;
    int32_t _unitsValue = 0;
    int32_t _preScaledUnits = 0;
    nQZHLX200::tAttribute<double>* _lowerMaximum = nullptr;
    nQZHLX200::tAttribute<double>* _lowerMinimum = nullptr;
    tScaleNameAttribute* _scaleNameAttribute = nullptr;
    double _scaledMaximum = 0.0;
    double _scaledMinimum = 0.0;
    int32_t _alternateUnits = 0;

private:
    // The scale of that name from the storage, checked and loaded; the kind, units and pre-scaled
    // units are taken only once it loaded.
    void retrieveScale(const tText& name, nQZTRAX100::tStatus2& status);
    // The body of verifyUnitsAttribute, once the attribute changed.
    void checkUnitsAttribute(nQZHLX200::tAttribute<int32_t>& units, int32_t fromScaleValue,
                             int32_t measurementType, int32_t firstType, int32_t secondType,
                             int32_t alternateUnits, nQZTRAX100::tStatus2& status);
    // 6447 from the scale or the string pack.
    void writeUnitsText(nQZTRAX100::tStatus2& status);
    // A description with the scale name (145) and the channel name.
    void raiseAboutScale(int32_t code, const tText& name, nQZTRAX100::tStatus2& status);
    // The derived object, as the declaration's table addresses it.
    void* declaredSelf();

    bool _scaledRangeTaken = false;
    const tCustomScaleDeclaration& _declaration;
    void* _self = nullptr;
};

} // namespace nQZTOVK100
