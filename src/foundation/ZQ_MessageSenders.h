#pragma once
// Typed senders of the object messages that carry data: each names the type its receivers cast the data
// back to. Apart from ZQ_Messages.h, because ZQ_Object.h needs the numbers and these need ZQ_Object.
#include "foundation/ZQ_Object.h"

#include <cstdint>
#include <cstdio>

class ZQ_Colour;
class ZQ_Graphic;

// One of the engage counts (ZQ_Message_NumberRows, NumberSources, NumberModules, NumberCircuits):
// every module taking part adds itself to the counter.
inline void broadcastCount(ZQ_Object& from, ZQ_Message count, int32_t& counter)
{
    from.broadcast(0, count, 0, &counter);
}

// A name that became selected (or, with selected false, stopped being so).
inline void broadcastSelectedName(ZQ_Object& from, int32_t mask, const char* name, bool selected)
{
    from.broadcast(mask, ZQ_Message_SelectedName, selected ? 1 : 0, const_cast<char*>(name));
}

inline void sendPresetName(ZQ_Object& to, ZQ_Object* from, const char* name)
{
    to.receiveMessage(from, ZQ_Message_PresetName, 0, const_cast<char*>(name));
}

// A pass of the script writer: ZQ_Message_WriteScript, then ZQ_Message_WriteProperties.
inline void broadcastScriptPass(ZQ_Object& from, int32_t mask, ZQ_Message pass, FILE* file)
{
    from.broadcast(mask, pass, 0, file);
}

inline void sendScriptPass(ZQ_Object& to, ZQ_Object* from, ZQ_Message pass, FILE* file)
{
    to.receiveMessage(from, pass, 0, file);
}

inline void sendLoadImages(ZQ_Object& graphic, ZQ_Object* from, int32_t& loads)
{
    graphic.receiveMessage(from, ZQ_Message_LoadImages, 0, &loads);
}

inline void broadcastGraphicChanged(ZQ_Object& from, int32_t mask, ZQ_Graphic* graphic)
{
    from.broadcast(mask, ZQ_Message_GraphicChanged, 0, graphic);
}

inline void broadcastColourChanged(ZQ_Object& from, ZQ_Colour* colour)
{
    from.broadcast(0, ZQ_Message_ColourChanged, 0, colour);
}

// A prototype's new graphic or colour for the controls that repeat it.
inline void broadcastRepeatGraphic(ZQ_Object& from, int32_t mask, int32_t slot, ZQ_Graphic* graphic)
{
    from.broadcast(mask, ZQ_Message_RepeatGraphic, slot, graphic);
}

inline void broadcastRepeatColour(ZQ_Object& from, int32_t mask, int32_t slot, ZQ_Colour* colour)
{
    from.broadcast(mask, ZQ_Message_RepeatColour, slot, colour);
}

// The colour every following colour view shows (slot -1).
inline void broadcastFollowColour(ZQ_Object& from, int32_t mask, ZQ_Colour* colour)
{
    from.broadcast(mask, ZQ_Message_ColourViewSelectColour, -1, colour);
}

// A colour view is to show the colour of the sender's slot; it answers with ZQ_Message_ColourChosen.
inline void sendSelectColour(ZQ_Object& view, ZQ_Object* from, int32_t slot, ZQ_Colour* colour)
{
    view.receiveMessage(from, ZQ_Message_ColourViewSelectColour, slot, colour);
}

inline void sendColourChosen(ZQ_Object& requester, ZQ_Object* from, int32_t slot, ZQ_Colour* colour)
{
    requester.receiveMessage(from, ZQ_Message_ColourChosen, slot, colour);
}
