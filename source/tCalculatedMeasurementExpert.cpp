#include "tCalculatedMeasurementExpert.h"

#include "attributeRangeTable.h"
#include "misc.h"
#include "origin.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qzvrql/iInputExpression.h"
#include "rangeConstants.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/tCalculatedMeasurementExpert";

using nQZCABA100::kErrorOperationNotSupported;
using nQZCABA100::kErrorOutOfMemory;
using nQZCABA100::kErrorValueOutOfRange;
using nQZHLX200::iChannelExpert;
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;

// How deep the look for channels that use each other goes: deeper chains of calculated channels
// are refused as the cycles they most likely are.
constexpr uint32_t kMaxCalculationDepth = 16;

// A resolution is a positive number of bits: never NaN or infinite, which the copy from the first
// input would otherwise take in as any user's write.
const tAttributeRangeRow kResolutionRange[] = {
    doubleRow(nQZCABA100::kAttrCalculatedResolution, 16.0, kRangePositive),
};

} // namespace

const nQZKOB100::tClassID tCalculatedMeasurementExpert::classID{"nQZTOVK100::tCalculatedMeasurementExpert"};

// Export order first; binding and resets in the ranks' order (12283 first, telling the task).
// The build marks the four exported attributes processed.
constexpr tOwnAttribute tCalculatedMeasurementExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _channelType).ranked(2),
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _calculatedText).ranked(1),
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _usageType).ranked(3),
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _inputChannels).ranked(0),
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _sampleSize).without(kRoleExport | kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _resolution).without(kRoleExport | kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tCalculatedMeasurementExpert, _dataJustification).without(kRoleExport | kRoleMarkValid),
};
constexpr tOwnAttributeTable tCalculatedMeasurementExpert::kTable(tCalculatedMeasurementExpert::kAttributes);

void* tCalculatedMeasurementExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tCalculatedMeasurementExpert, id);
    QZ_CAST_AS(nQZHLX200::iDeviceExpert, id);
    QZ_CAST_AS(nQZHLX200::iDeviceExpertAccessor, id);
    QZ_CAST_AS(tObject, id);
    QZ_CAST_AS(nQZHLX200::iInputProviderExpert, id);
    return nullptr;
}

void tCalculatedMeasurementExpert::attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor,
                                                  nQZHLX200::tSessionReference session, tStatus2& status) {
    if (status.isFatal())
        return;
    _accessor = accessor;
    _session = session;
    _storageSessionAccessor =
        accessor ? nQZKOB100::kobCast<nQZHLX200::iStorageSessionAccessor>(accessor) : nullptr;
    onAttach(status);
}

void tCalculatedMeasurementExpert::setDeviceExpert(nQZHLX200::iDeviceExpert* deviceExpert, tStatus2& status) {
    if (status.isNotFatal())
        _deviceExpert = deviceExpert;
}

void tCalculatedMeasurementExpert::setUpperExpert(iChannelExpert* upperExpert, tStatus2& status) {
    if (status.isNotFatal())
        _upperExpert = upperExpert;
}

iChannelExpert* tCalculatedMeasurementExpert::createChannel(const tText& channelName,
                                                            nQZHLX200::tPhysicalChannelConfigurationItr&,
                                                            tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (!_channelName.empty()) {
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
        return nullptr;
    }
    if (!copyText(_channelName, channelName, status))
        return nullptr;
    initializeAttributes(status);
    if (status.isFatal()) {
        tStatus2 fresh;
        deleteChannel(tText(_channelName), fresh);
        return nullptr;
    }
    return static_cast<iChannelExpert*>(this);
}

void tCalculatedMeasurementExpert::deleteChannel(tText, tStatus2&) {
    _channelName = tText();
}

void tCalculatedMeasurementExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_initialized != 1) {
        _facade = _accessor ? nQZKOB100::kobCast<nQZHLX200::iChannelTaskFacade>(_accessor) : nullptr;
        if (!_facade) {
            reportRequiredObjectMissing(status);
            return;
        }
    }
    if (!kTable.beginInitialization(this, _initialized, _accessor, status))
        return;
    _inputChannels.setDefaultValueAndCommit(tTextList(), status);
    if (status.isNotFatal())
        _channelType.setDefaultValue(nQZCABA100::kChannelTypeCalculated, status);
    if (status.isNotFatal())
        _calculatedText.setDefaultValue(tText(), status);
    if (status.isNotFatal())
        _usageType.setDefaultValue(nQZCABA100::kUsageCalculated, status);
    if (status.isNotFatal())
        _sampleSize.setDefaultValue(16, status);
    applyAttributeRangeTable(kResolutionRange, *static_cast<nQZHLX200::iAttributeProvider*>(this), status);
    if (status.isNotFatal())
        _dataJustification.setDefaultValue(nQZCABA100::kDataJustificationDefault, status);
    _inputChannels.setObserver(this);
    _initialized = 1;
}

nQZKOB100::tObject* tCalculatedMeasurementExpert::findInterfaceBelow(const nQZKOB100::tClass& interfaceClass,
                                                                     tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    int32_t bare = 0;
    if (interfaceClass == nQZHLX200::iInputProviderExpert::staticGetClass(bare))
        return static_cast<tObject*>(this);
    return nullptr;
}

nQZKOB100::tObject* tCalculatedMeasurementExpert::findInterfaceAbove(const nQZKOB100::tClass& interfaceClass,
                                                                     tStatus2& status) {
    if (nQZKOB100::tObject* own = findInterfaceBelow(interfaceClass, status))
        return own;
    return _upperExpert && status.isNotFatal() ? _upperExpert->findInterfaceBelow(interfaceClass, status)
                                               : nullptr;
}

void tCalculatedMeasurementExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer,
                                                           tStatus2& status) {
    if (status.isNotFatal())
        kTable.exportDesired(this, writer, status);
}

nQZVRQL200::iInputExpression* tCalculatedMeasurementExpert::getInputExpression(int32_t&, tStatus2& status) {
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
    return nullptr;
}

tAttributeBase* tCalculatedMeasurementExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    return status.isFatal() ? nullptr : kTable.find(this, attributeID);
}

void tCalculatedMeasurementExpert::refuseInputChannels(const char* problem, tStatus2& status) const {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescription description;
    tStatus2 scratch;
    description.setWithAttributeID(nQZPLOV100::kUsagePropertyID, nQZCABA100::kAttrCalculatedInputChannels,
                                   scratch);
    tText text;
    for (const char* c = problem; *c; ++c)
        text.push_back(static_cast<char16_t>(*c));
    if (!text.allocationFailed())
        description.set(nQZPLOV100::kUsageProblem, text, scratch);
    description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
    QZ_RAISE(status, kErrorValueOutOfRange, scratch.isNotFatal() ? &description : nullptr);
}

bool tCalculatedMeasurementExpert::usesChannel(tCalculatedMeasurementExpert& expert, const tText& name,
                                               uint32_t depth, tStatus2& status) {
    if (depth == 0)
        return true;
    for (const tText& input : expert.getInputChannelNames()) {
        if (input == name)
            return true;
        iChannelExpert* found = _facade->getChannelExpert(input, status);
        auto* calculated = found ? nQZKOB100::kobCast<tCalculatedMeasurementExpert>(found) : nullptr;
        if (calculated && usesChannel(*calculated, name, depth - 1, status))
            return true;
    }
    return false;
}

void tCalculatedMeasurementExpert::resolveInputChannels(tStatus2& status) {
    if (status.isFatal())
        return;
    // Rebuilt in place from the list as it stands: a channel named before and since removed (or
    // deleted) must leave no pointer behind.
    size_t found = 0;
    const tTextList& names = _inputChannels.getAttributeValueRef(status);
    for (const tText& name : names) {
        if (status.isFatal())
            break;
        iChannelExpert* expert = _facade ? _facade->getChannelExpert(name, status) : nullptr;
        if (status.isFatal())
            break;
        if (!expert) {
            refuseInputChannels("names a channel the task does not have", status);
            break;
        }
        // Scaling this channel would ask the input's scaler, which asks this one's: never ending.
        auto* calculated = nQZKOB100::kobCast<tCalculatedMeasurementExpert>(expert);
        if (expert == static_cast<iChannelExpert*>(this) || name == _channelName ||
            (calculated && usesChannel(*calculated, _channelName, kMaxCalculationDepth, status))) {
            refuseInputChannels("names this channel, or a channel computed from it", status);
            break;
        }
        bool known = false;
        for (size_t i = 0; i < found; ++i)
            known = known || _inputExperts[i].item == expert;
        if (!known)
            keepAt(_inputExperts, found, expert, status);
    }
    shortenTo(_inputExperts, found);
}

template <class T>
void tCalculatedMeasurementExpert::keepAt(nQZCABS100::tVector<tInputLink<T>>& list, size_t& at, T* item,
                                          tStatus2& status) {
    if (at < list.size()) {
        if (list[at].item != item)
            _changed = 1;
        list[at++].item = item;
        return;
    }
    _changed = 1;
    if (list.push_back(tInputLink<T>{item}))
        ++at;
    else
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

template <class T>
void tCalculatedMeasurementExpert::shortenTo(nQZCABS100::tVector<tInputLink<T>>& list, size_t count) {
    if (count < list.size()) {
        _changed = 1;
        list.resize(count);
    }
}

void tCalculatedMeasurementExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    _changed = 0;
    if (_channelName.empty())
        return;
    resolveInputChannels(status);
    size_t collected = 0;
    for (const tInputLink<iChannelExpert>& link : _inputExperts) {
        if (status.isFatal())
            break;
        tAttributeBase* mark = link.item->findAttribute(nQZCABA100::kAttrCalculationInputFlag, status);
        if (auto* flag = nQZHLX200::attributeCast<nQZHLX200::tAttribute<uint32_t>>(mark))
            pushExpertValue(*flag, uint32_t{1}, status);
    }
    for (const tInputLink<iChannelExpert>& link : _inputExperts) {
        if (status.isFatal())
            break;
        int32_t bare = 0;
        nQZKOB100::tObject* found =
            link.item->findInterfaceBelow(nQZHLX200::iInputProviderExpert::staticGetClass(bare), status);
        nQZHLX200::iInputProviderExpert* provider = requireInputProviderExpert(found, status);
        if (!provider)
            break;
        int32_t changed = 0;
        nQZVRQL200::iInputExpression* expression = provider->getInputExpression(changed, status);
        if (changed)
            _changed = 1;
        if (status.isNotFatal())
            keepAt(_inputExpressions, collected, expression, status);
    }
    shortenTo(_inputExpressions, collected);
    // The first input's resolution and sample size; what this fails on never fails the verification.
    if (status.isNotFatal() && !_inputExperts.empty() && _inputExperts[0].item) {
        tStatus2 own;
        tAttributeBase* resolution =
            _inputExperts[0].item->findAttribute(nQZCABA100::kAttrCalculatedResolution, own);
        if (auto* value = nQZHLX200::attributeCast<nQZHLX200::tAttribute<double>>(resolution))
            pushExpertValue(_resolution, value->getDesiredValue(), own);
        tAttributeBase* size =
            _inputExperts[0].item->findAttribute(nQZCABA100::kAttrCalculatedSampleSize, own);
        if (auto* value = nQZHLX200::attributeCast<nQZHLX200::tAttribute<uint32_t>>(size))
            pushExpertValue(_sampleSize, value->getDesiredValue(), own);
    }
    nameChannelInFailure(_channelName, status);
}

void tCalculatedMeasurementExpert::buildSharedPart(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    resolveInputChannels(status);
    _calculatedText.resetAttributeToDefaultAndCommit(status);
    if (status.isNotFatal())
        kTable.markValid(this);
    nameChannelInFailure(_channelName, status);
}

void tCalculatedMeasurementExpert::attributeChanged(const tAttributeBase& before, tAttributeBase& attribute,
                                                    tStatus2& status) {
    if (status.isFatal() || attribute.getID() != nQZCABA100::kAttrCalculatedInputChannels)
        return;
    auto* list = nQZHLX200::attributeCast<nQZHLX200::tAttributeObservable<tTextList>>(&attribute);
    const auto* previous = nQZHLX200::attributeCast<nQZHLX200::tAttributeObservable<tTextList>>(&before);
    if (!list || !_facade) {
        reportRequiredObjectMissing(status);
        return;
    }
    // By reference: the task's answers leave the list alone, and a copy could fail unseen.
    const tTextList& names = list->getAttributeValueRef(status);
    // The channels it named before and names no longer: the task no longer verifies them first
    // or counts their scans for this one.
    if (previous)
        for (const tText& old : previous->getCurrentValue()) {
            bool kept = false;
            for (const tText& name : names)
                kept = kept || name == old;
            if (!kept)
                _facade->removeChannelUser(old, _channelName, status);
        }
    for (const tText& name : names) {
        if (status.isFatal())
            break;
        if (_facade->hasChannel(name, status) == 0)
            _facade->addRequiredChannel(name, _channelName, status);
        else
            _facade->addChannelUser(name, _channelName, status);
    }
}

} // namespace nQZTOVK100
