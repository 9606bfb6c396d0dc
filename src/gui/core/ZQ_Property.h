#pragma once
// The rows of control property tables, each made in one line. A class lists its rows in a static array
// (its initializer may name private members) and hands it to its description:
//
//   const ZQ_PropertyRow ZQ_View_Dial::propertyRows[] = {
//       ZQ_Property::include(ZQ_FontControl::properties),
//       ZQ_Property::record<&ZQ_View_Dial::sweep>("sweep", 0, 360, 300, 1),
//       ZQ_Property::number<&ZQ_View_Dial::travel>("travel", ZQ_Property::Place::withControl, "%d").unless(0),
//       ZQ_Property::flag<&ZQ_View_Dial::inverted>("inverted", ZQ_Property::Place::withControl, "YES"),
//       ZQ_Property::line<&ZQ_View_Dial::readTarget, &ZQ_View_Dial::writeTarget>("target", Place::afterRecords),
//   };
//
// A member of a class that is no control (a mix-in) names the control class as Self; a field may also be
// a variable all controls of the type share.
#include "gui/core/ZQ_PropertyRow.h"
#include "gui/core/ZQ_PropertyTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace ZQ_Property
{
using Place = ZQ_PropertyRow::Place;
using Match = ZQ_PropertyRow::Match;

// The generic line kinds of number and setting rows.
bool readNumber(ZQ_ViewControl& control, const ZQ_PropertyRow& row, const ZQ_PropertyLine& line);
void writeNumber(ZQ_ViewControl& control, const ZQ_PropertyRow& row, ZQ_PropertyWriter& out);
bool readFlag(ZQ_ViewControl& control, const ZQ_PropertyRow& row, const ZQ_PropertyLine& line);
void writeFlag(ZQ_ViewControl& control, const ZQ_PropertyRow& row, ZQ_PropertyWriter& out);

namespace detail
{
template <auto member, class Self> void* fieldOf(ZQ_ViewControl& control)
{
    if constexpr (std::is_member_object_pointer_v<decltype(member)>)
        return &(static_cast<Self&>(control).*member);
    else
        return member;
}

template <auto maker> int recordsOf(ZQ_ViewControl& control, ZQ_ViewProperty* out, int room)
{
    return std::invoke(maker, static_cast<ZQ_PropertyDetail::ControlOf<maker>&>(control), out, room);
}

template <class Value> constexpr int typeOf()
{
    if constexpr (std::is_same_v<Value, float>)
        return ZQ_ViewProperty::typeFloat;
    else if constexpr (std::is_same_v<Value, bool>)
        return ZQ_ViewProperty::typeBool;
    else if constexpr (std::is_array_v<Value>)
    {
        static_assert(std::is_same_v<std::remove_extent_t<Value>, char>, "a text field is a char array");
        return ZQ_ViewProperty::typeText;
    }
    else
    {
        static_assert(std::is_integral_v<Value> && sizeof(Value) == 4, "a number field is a 32-bit integer");
        return ZQ_ViewProperty::typeInt;
    }
}

template <class Value, class Owner> std::type_identity<Value> fieldType(Value Owner::*);
template <class Value> std::type_identity<Value> fieldType(Value*);
template <auto member> using FieldType = typename decltype(fieldType(member))::type;

// A member's class; a variable shared by all controls of a type belongs to none.
template <auto member> struct FieldOwner
{
    using Class = ZQ_ViewControl;
};
template <auto member>
    requires std::is_member_object_pointer_v<decltype(member)>
struct FieldOwner<member>
{
    using Class = ZQ_PropertyDetail::ClassOf<member>;
};
template <auto member> using OwnerOf = typename FieldOwner<member>::Class;
} // namespace detail

// A row of the field: its name, type and, for text, capacity.
template <auto member, class Self = detail::OwnerOf<member>>
constexpr ZQ_PropertyRow field(const char* name)
{
    using Value = detail::FieldType<member>;
    ZQ_PropertyRow row;
    row.name = name;
    row.field = &detail::fieldOf<member, Self>;
    row.type = detail::typeOf<Value>();
    if constexpr (std::is_array_v<Value>) row.capacity = sizeof(Value);
    return row;
}

// A published record: the inspector shows it, clones copy it, the writer writes it among the records
// when it differs from its default, and lines of its name are read into it.
template <auto member, class Self = detail::OwnerOf<member>>
constexpr ZQ_PropertyRow record(const char* name, float minimum, float maximum, float defaultValue, float step,
                                const char (*choices)[ZQ_ViewProperty::nameSize] = nullptr)
{
    return field<member, Self>(name).published(minimum, maximum, defaultValue, step, choices);
}

// A number line: written with the printf format at its place ("%X" reads hexadecimal), read as a float
// with its exponent or with "%d"; a float that is not finite leaves the value as it was, and so does a
// line without a value.
template <auto member, class Self = detail::OwnerOf<member>>
constexpr ZQ_PropertyRow number(const char* name, Place place, const char* format)
{
    ZQ_PropertyRow row = field<member, Self>(name);
    row.read = &readNumber;
    row.write = &writeNumber;
    row.place = place;
    row.text = format;
    return row;
}

// A setting line: written as onText while the field holds `on` (true for a flag; an integer's off is
// 0), as offText while it does not (either may be null: no line); the match says which lines change it
// (anyLine and everyLine take a line without a value).
template <auto member, auto on = true, class Self = detail::OwnerOf<member>>
constexpr ZQ_PropertyRow flag(const char* name, Place place, const char* onText, const char* offText = nullptr,
                              Match match = Match::onText)
{
    ZQ_PropertyRow row = field<member, Self>(name);
    static_assert(std::is_same_v<decltype(on), bool> || !std::is_same_v<detail::FieldType<member>, bool>,
                  "a flag's on value is true");
    row.read = &readFlag;
    row.write = &writeFlag;
    row.place = place;
    row.text = onText;
    row.offText = offText;
    row.match = match;
    row.onValue = int32_t(on);
    return row;
}

// A line the control reads (and writes, at its place) itself: reader takes the line (answering false
// lets it go on to the slots and the base's names), writer the property writer; either may be nullptr.
template <auto reader, auto writer = nullptr> constexpr ZQ_PropertyRow line(const char* name, Place place = Place::none)
{
    ZQ_PropertyRow row;
    row.name = name;
    if constexpr (!std::is_same_v<decltype(reader), std::nullptr_t>) row = row.readBy<reader>();
    if constexpr (!std::is_same_v<decltype(writer), std::nullptr_t>) row = row.writtenBy<writer>(place);
    return row;
}

// Records the control makes at run time (for parts it holds): maker(records, room) fills at most room.
template <auto maker> constexpr ZQ_PropertyRow records()
{
    ZQ_PropertyRow row;
    row.records = &detail::recordsOf<maker>;
    return row;
}

// The rows of another table, in this place.
constexpr ZQ_PropertyRow include(const ZQ_PropertyTable& table)
{
    ZQ_PropertyRow row;
    row.included = &table;
    return row;
}
} // namespace ZQ_Property
