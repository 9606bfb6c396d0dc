#pragma once
// One property of a control type as the type's table declares it, once for every walker: the inspector
// and cloning see its published record (name, type, range, default, step, choices, the field), the
// GUI-script reader hands it the PROPERTY lines of its name, and the writer asks it for its own lines at
// its place. The rows are made by the functions of ZQ_Property.h.
#include "gui/base/ZQ_ViewProperty.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <functional>
#include <utility>

class ZQ_ViewControl;
class ZQ_PropertyWriter;
struct ZQ_PropertyTable;

// One PROPERTY line as the reader hands it on; value is null when the line has none.
struct ZQ_PropertyLine
{
    int32_t id;
    const char* value;
};

namespace ZQ_PropertyDetail
{
template <class Member> struct MemberOf;
template <class Owner, class Type> struct MemberOf<Type Owner::*>
{
    using Class = Owner;
};
// The class a member pointer names.
template <auto member> using ClassOf = typename MemberOf<decltype(member)>::Class;

// The control class a reader, writer or predicate works on: a member function's class, or the class a
// function takes by reference first.
template <class Callable> struct CallOf : MemberOf<Callable>
{
};
template <class Result, class Owner, class... Arguments> struct CallOf<Result (*)(Owner&, Arguments...)>
{
    using Class = Owner;
};
template <auto callable> using ControlOf = std::remove_const_t<typename CallOf<decltype(callable)>::Class>;
} // namespace ZQ_PropertyDetail

struct ZQ_PropertyRow
{
    // Where the writer puts the row's own lines: nowhere, after the PARAMETER lines of the control's
    // CONTROL line, or among the control's properties before or after its published records.
    enum class Place : uint8_t
    {
        none,
        withControl,
        beforeRecords,
        afterRecords,
    };
    // Which lines switch a setting: its "on" text (and its "off" text back), any line at all, every
    // line with a value (to on for the "on" text, to off for any other), or every line (one without a
    // value switches it off).
    enum class Match : uint8_t
    {
        onText,
        offText,
        anyLine,
        exactly,
        everyLine,
    };

    using Field = void* (*)(ZQ_ViewControl&);
    // Fills at most room records and answers how many.
    using Records = int (*)(ZQ_ViewControl&, ZQ_ViewProperty*, int room);
    // Answers whether the line was taken; a line no row takes goes on to the slots and the base's names.
    using Read = bool (*)(ZQ_ViewControl&, const ZQ_PropertyRow&, const ZQ_PropertyLine&);
    using Write = void (*)(ZQ_ViewControl&, const ZQ_PropertyRow&, ZQ_PropertyWriter&);
    using Shown = bool (*)(ZQ_ViewControl&, const ZQ_PropertyRow&);
    using Hook = void (*)(ZQ_ViewControl&);

    // A copy whose field is also a published record.
    constexpr ZQ_PropertyRow published(float low, float high, float initial, float increment,
                                       const char (*names)[ZQ_ViewProperty::nameSize] = nullptr) const
    {
        ZQ_PropertyRow changed = *this;
        changed.isRecord = true;
        changed.minimum = low;
        changed.maximum = high;
        changed.defaultValue = initial;
        changed.step = increment;
        changed.choices = names;
        return changed;
    }
    // The id its lines are written with.
    constexpr ZQ_PropertyRow withId(int32_t written) const
    {
        ZQ_PropertyRow changed = *this;
        changed.id = written;
        return changed;
    }
    // A number line is left out while the field holds this value.
    constexpr ZQ_PropertyRow unless(float value) const
    {
        ZQ_PropertyRow changed = *this;
        changed.quietValue = value;
        changed.shown = &differsFromQuiet;
        return changed;
    }
    // A number line read from text that does not scan leaves 0 instead of the value before.
    constexpr ZQ_PropertyRow zeroUnlessScanned() const
    {
        ZQ_PropertyRow changed = *this;
        changed.zeroFirst = true;
        return changed;
    }
    // A number line is read with the C library's sscanf (exponents, no decimal comma).
    constexpr ZQ_PropertyRow libraryScan() const
    {
        ZQ_PropertyRow changed = *this;
        changed.cScan = true;
        return changed;
    }
    // The row's lines are written only while the control's predicate holds.
    template <auto predicate> constexpr ZQ_PropertyRow writtenIf() const
    {
        ZQ_PropertyRow changed = *this;
        changed.shown = &holds<predicate>;
        return changed;
    }
    // The control's own reader (a member function, or a function of the control, given the line and,
    // if it asks, the row) takes the row's lines instead of the kind's.
    template <auto reader> constexpr ZQ_PropertyRow readBy() const
    {
        ZQ_PropertyRow changed = *this;
        changed.read = &readWith<reader>;
        return changed;
    }
    // The record is not written among the records: another row of its name writes its lines, and a
    // saved script names it once.
    constexpr ZQ_PropertyRow leftToItsLines() const
    {
        ZQ_PropertyRow changed = *this;
        changed.recordsWritten = false;
        return changed;
    }
    // The row only writes its lines; the lines of its name are read by another row.
    constexpr ZQ_PropertyRow writtenOnly() const
    {
        ZQ_PropertyRow changed = *this;
        changed.read = nullptr;
        return changed;
    }
    // The control's member function runs after the row read a line.
    template <auto hook> constexpr ZQ_PropertyRow afterReading() const
    {
        ZQ_PropertyRow changed = *this;
        changed.after = &runHook<hook>;
        return changed;
    }
    // The control's own writer writes the row's lines at that place.
    template <auto writer> constexpr ZQ_PropertyRow writtenBy(Place at) const
    {
        ZQ_PropertyRow changed = *this;
        changed.write = &writeWith<writer>;
        changed.place = at;
        return changed;
    }

    // The control's maker (maker(records, room), answering how many it filled) publishes the row's
    // records at run time for the inspector and clones; the writer leaves them to the row's own lines.
    template <auto maker> constexpr ZQ_PropertyRow inspectedAs() const
    {
        ZQ_PropertyRow changed = *this;
        changed.records = &makeWith<maker>;
        changed.recordsWritten = false;
        return changed;
    }

    bool isPublished() const { return isRecord || records; }
    // The published record of the control's field.
    ZQ_ViewProperty record(ZQ_ViewControl& control) const;

    const char* name = nullptr;
    // The published record, when isRecord: type, range, default, step, value names and text capacity.
    bool isRecord = false;
    int type = ZQ_ViewProperty::typeFloat;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    float step = 0.0f;
    const char (*choices)[ZQ_ViewProperty::nameSize] = nullptr;
    size_t capacity = 0;
    Field field = nullptr;
    // Records the control makes at run time, for parts it holds; the writer writes them, and the row's
    // own record, unless told not to.
    Records records = nullptr;
    bool recordsWritten = true;
    // The row's own lines. A reader (the row's kind, or the control's own) replaces the record's read.
    Read read = nullptr;
    Hook after = nullptr;
    Write write = nullptr;
    Shown shown = nullptr;
    Place place = Place::none;
    int32_t id = 0;
    // A number's printf format, a setting's "on" text.
    const char* text = nullptr;
    // A setting's "off" text, its match and the value that is "on" (a flag's true).
    const char* offText = nullptr;
    Match match = Match::onText;
    int32_t onValue = 1;
    float quietValue = 0.0f;
    bool zeroFirst = false;
    bool cScan = false;
    // The rows of another table, walked in this row's place.
    const ZQ_PropertyTable* included = nullptr;

  private:
    static bool differsFromQuiet(ZQ_ViewControl& control, const ZQ_PropertyRow& row);

    template <auto predicate> static bool holds(ZQ_ViewControl& control, const ZQ_PropertyRow&)
    {
        return std::invoke(predicate, static_cast<ZQ_PropertyDetail::ControlOf<predicate>&>(control));
    }
    template <auto hook> static void runHook(ZQ_ViewControl& control)
    {
        std::invoke(hook, static_cast<ZQ_PropertyDetail::ControlOf<hook>&>(control));
    }
    template <auto reader>
    static bool readWith(ZQ_ViewControl& control, const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
    {
        auto& self = static_cast<ZQ_PropertyDetail::ControlOf<reader>&>(control);
        using Self = decltype(self);
        if constexpr (std::is_invocable_v<decltype(reader), Self, const ZQ_PropertyRow&, const ZQ_PropertyLine&>)
        {
            if constexpr (std::is_same_v<decltype(std::invoke(reader, self, row, line)), bool>)
                return std::invoke(reader, self, row, line);
            else
                std::invoke(reader, self, row, line);
        }
        else if constexpr (std::is_same_v<decltype(std::invoke(reader, self, line)), bool>)
            return std::invoke(reader, self, line);
        else
            std::invoke(reader, self, line);
        return true;
    }
    template <auto maker> static int makeWith(ZQ_ViewControl& control, ZQ_ViewProperty* out, int room)
    {
        return std::invoke(maker, static_cast<ZQ_PropertyDetail::ControlOf<maker>&>(control), out, room);
    }
    template <auto writer> static void writeWith(ZQ_ViewControl& control, const ZQ_PropertyRow&, ZQ_PropertyWriter& out)
    {
        std::invoke(writer, static_cast<ZQ_PropertyDetail::ControlOf<writer>&>(control), out);
    }
};
