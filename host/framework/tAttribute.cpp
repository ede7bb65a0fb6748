/*
 * Defines the class ID object for each attribute type listed here, one explicit specialisation per
 * value type and serialization strategy. A cast in tAttributeBase compares the address of such an
 * object with the ID asked for, so what identifies a type is the single definition here and not
 * the text inside it. The text spells out the full template name of its type.
 */
#include "qzhlx/tAttribute.h"

// One class ID per attribute class in the process: attributes made in the module are cast here.
namespace nQZHLX200 {

using nQZCABS100::tVector;

template <> const tClassID tAttribute<int32_t>::classID{"nQZHLX200::tAttribute<int32_t>"};
template <> const tClassID tAttribute<uint32_t>::classID{"nQZHLX200::tAttribute<uint32_t>"};
template <> const tClassID tAttribute<double>::classID{"nQZHLX200::tAttribute<double>"};
template <>
const tClassID tAttribute<tCaseInsensitiveBasicString>::classID{
    "nQZHLX200::tAttribute<tCaseInsensitiveBasicString>"};
// The serialization strategy is part of the type, so string attributes that differ only in their
// strategy have separate IDs.
template <>
const tClassID tAttribute<tCaseInsensitiveBasicString, tScaleNameAttributeSerializationStrategy>::classID{
    "nQZHLX200::tAttribute<tCaseInsensitiveBasicString, tScaleNameAttributeSerializationStrategy>"};
template <>
const tClassID tAttribute<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy>::classID{
    "nQZHLX200::tAttribute<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy>"};
template <> const tClassID tAttribute<tVector<double>>::classID{"nQZHLX200::tAttribute<tVector<double>>"};
template <>
const tClassID tAttribute<tVector<tCaseInsensitiveBasicString>>::classID{
    "nQZHLX200::tAttribute<tVector<tCaseInsensitiveBasicString>>"};
template <> const tClassID tAttribute<tZRTimeAbsolute>::classID{"nQZHLX200::tAttribute<tZRTimeAbsolute>"};
// An observable attribute has its own ID, distinct from that of the tAttribute with the same value
// type.
template <> const tClassID tAttributeObservable<int32_t>::classID{"nQZHLX200::tAttributeObservable<int32_t>"};
template <>
const tClassID
    tAttributeObservable<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy>::classID{
        "nQZHLX200::tAttributeObservable<tCaseInsensitiveBasicString, "
        "tChannelNameAttributeSerializationStrategy>"};
template <>
const tClassID tAttributeObservable<tVector<tCaseInsensitiveBasicString>>::classID{
    "nQZHLX200::tAttributeObservable<tVector<tCaseInsensitiveBasicString>>"};

} // namespace nQZHLX200
