/*
 * Holds the part of an attribute that does not depend on its value type: its ID, its owner, the
 * optional strategies for retrieving and committing, and the status reports that name the
 * attribute. Methods that take a status do no work once it is fatal, so calls can be chained and
 * the status tested at the end. Export writes the attribute ID and import reads it back and
 * compares it, so the two must stay in step.
 */
#include "qzhlx/tAttributeBase.h"

#include <utility>

#include "qzhlx/expertInterfaces.h"
#include "qzkob/interfaces.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHLX200 {

namespace {
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tAttributeBase";
// Report usage of the attribute a status is about.
constexpr int32_t kUsageAttributeID = 43;
} // namespace

const tClassID tAttributeBase::classID{"nQZHLX200::tAttributeBase"};

const void* tAttributeBase::___CPPVOXDynamicCast(const tClassID* id) const {
    return const_cast<tAttributeBase*>(this)->___CPPVOXDynamicCast(id);
}

// Matches by address, not by name; an ID other than this class's own gives null.
void* tAttributeBase::___CPPVOXDynamicCast(const tClassID* id) {
    return id == &classID ? this : nullptr;
}

tAttributeBase::~tAttributeBase() = default;

int32_t tAttributeBase::getID() const {
    return _attributeID;
}

// Consumes the ID from the stream, so whatever is read next starts just after it. A mismatch is
// reported through setStatusAndDescription and leaves the attribute unchanged.
void tAttributeBase::importUserDesiredValue(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    int32_t id = 0;
    reader.readInt32(id, status);
    // A value stored for another attribute must not land here.
    if (status.isNotFatal() && id != _attributeID)
        setStatusAndDescription(nQZKOB100::kErrorStreamTypeMismatch, status);
}

void tAttributeBase::exportUserDesiredValue(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    writer.writeInt32(_attributeID, status);
}

void tAttributeBase::_invokeRetrievalStrategy(nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || !_retrievalStrategy)
        return;
    _retrievalStrategy->retrieve(*this, status);
}

// Returns 0 without committing when the status is already fatal, 1 when there is no strategy, and
// otherwise the strategy's own result.
int32_t tAttributeBase::_invokeCommittalStrategy(nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return 0;
    if (!_committalStrategy)
        return 1;
    return _committalStrategy->commit(*this, status);
}

// False also covers a fatal status and a missing owner, so a caller has to look at the status as
// well.
bool tAttributeBase::ownerRefusesChanges(nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || !_owner)
        return false;
    return _owner->refusesAttributeChanges(status) != 0;
}

void tAttributeBase::setStatusAndDescription(int32_t code, nQZTRAX100::tStatus2& status) const {
    // Skips building the description when the status would not take this code.
    if (!nQZTRAX100::statusTakes(status.getCode(), code))
        return;
    // A description that cannot be filled must not hide the code itself.
    nQZPLOV100::tGenericStatusDescription description;
    nQZTRAX100::tStatus2 scratch;
    description.setWithAttributeID(kUsageAttributeID, _attributeID, scratch);
    QZ_RAISE(status, code, &description);
}

// A base field left out of this list would stay with its old object while the others change
// places.
void tAttributeBase::_swapBaseFields(tAttributeBase& other) {
    std::swap(_attributeID, other._attributeID);
    std::swap(_owner, other._owner);
    std::swap(_committalStrategy, other._committalStrategy);
    std::swap(_retrievalStrategy, other._retrievalStrategy);
    std::swap(_validMark, other._validMark);
    std::swap(_state, other._state);
}

} // namespace nQZHLX200
