/*
 * Shows a chain of child frames as one picture, selecting by a value from 0 to 1 spread over the
 * frame count. Frames are inserted in name order, and that order is what drawing and the index
 * lookups count by. Markers found when the name is set choose the way of drawing: LED strips blend
 * neighbours by a value stored earlier through setValue, rotating strips turn and blend
 * neighbours, and others show the nearest frame. LED wins when both markers are present.
 */
#include "gui/graphics/ZQ_MultiFrameGraphic.h"

#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/graphics/ZQ_PngGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

ZQ_MultiFrameGraphic::ZQ_MultiFrameGraphic(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Graphic(owner, themeIndex)
{
}

// "_rot270" gives a span of 270; a missing number or 0 leaves the span alone. A later name without
// a marker does not clear what an earlier one set.
void ZQ_MultiFrameGraphic::setName(const char* text)
{
    ZQ_Graphic::setName(text);
    if (const char* rotation = std::strstr(name, "_rot"))
    {
        int span = 0;
        if (ZQ_STD::SScanf(rotation, "_rot%d", &span) == 1 && span != 0) rotationSpan = float(span);
    }
    if (std::strstr(name, "_LED")) led = true;
}

// The first frame and anything that is not a graphic go to the base, which refuses the latter. The
// count is raised here and not in addFrameSorted.
void ZQ_MultiFrameGraphic::add(ZQ_Tree* node)
{
    auto* frame = dynamic_cast<ZQ_Graphic*>(node);
    if (frame && getFirstChild())
        addFrameSorted(frame);
    else
        ZQ_Graphic::add(node);
    if (frame) ++frameCount;
}

// Only the script message is held back for an unused strip; the others pass.
void ZQ_MultiFrameGraphic::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_WriteScript && getUseCount() == 0) return;
    ZQ_Graphic::receiveMessage(sender, message, param, data);
}

void ZQ_MultiFrameGraphic::retain(ZQ_ViewControl* user, int32_t slot)
{
    ZQ_Graphic::retain(user, slot);
    // This stored size is what getWidth and getHeight fall back on while no frame is loaded.
    if (auto* first = dynamic_cast<ZQ_Graphic*>(getFirstChild()))
    {
        setWidth(first->getWidth());
        setHeight(first->getHeight());
    }
}

const ZQ_Graphic* ZQ_MultiFrameGraphic::firstLoadedFrame() const
{
    for (const ZQ_Tree* child = getFirstChild(); child; child = child->getNext())
        if (auto* image = dynamic_cast<const ZQ_PngGraphic*>(child); image && image->isLoaded()) return image;
    return nullptr;
}

float ZQ_MultiFrameGraphic::getWidth() const
{
    const ZQ_Graphic* frame = firstLoadedFrame();
    return frame ? frame->getWidth() : ZQ_Graphic::getWidth();
}

float ZQ_MultiFrameGraphic::getHeight() const
{
    const ZQ_Graphic* frame = firstLoadedFrame();
    return frame ? frame->getHeight() : ZQ_Graphic::getHeight();
}

void ZQ_MultiFrameGraphic::setValue(float value)
{
    if (led)
    {
        broadcastGraphicChanged(*this, int32_t(flagControl), this);
        ledValue = value;
    }
    ZQ_Graphic::setValue(value);
}

// A k of 0 or below gives the first frame. With clamp the result is null only when there are no
// frames.
ZQ_Graphic* ZQ_MultiFrameGraphic::frameAt(int32_t k, bool clamp) const
{
    ZQ_Tree* frame = getFirstChild();
    for (int32_t step = 0; frame && step < k; ++step)
    {
        if (!frame->getNext() && clamp) break;
        frame = frame->getNext();
    }
    return dynamic_cast<ZQ_Graphic*>(frame);
}

void ZQ_MultiFrameGraphic::draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, float, float,
                                const ZQ_Colour*, const ZQ_Colour*)
{
    const int32_t n = frameCount;
    const int32_t m = std::max(n, 1);
    if (led)
    {
        // Here value is the opacity and ledValue the position. With 5 frames and ledValue 0.6, p
        // is 2.4: frame 2 is drawn at full value and frame 3 over it at 0.4 of that.
        const float p = float(m - 1) * ledValue;
        const auto k = int32_t(std::floor(p));
        const float f = p - float(k);
        ZQ_Graphic* frame = frameAt(k, true);
        if (!frame) return;
        frame->draw(context, rectangle, 1.0f, 0.0f, value, nullptr, nullptr);
        if (ZQ_Graphic* next = frameAt(k + 1, false))
            next->draw(context, rectangle, 1.0f, 0.0f, f * value, nullptr, nullptr);
        return;
    }
    // At exactly 0 and 1 the end frames are drawn unturned below. The test n > 1 also keeps the
    // division by n - 1 from being one by zero.
    if (n > 1 && rotationSpan != 0.0f && value != 0.0f && value != 1.0f)
    {
        const float p = float(n - 1) * value;
        const auto k = int32_t(std::floor(p));
        const float f = p - float(k);
        // With 11 frames, span 300 and value 0.25, p is 2.5 and a is -30: frame 2 is turned by -15
        // and frame 3 by 15 at opacity 0.5, one frame step apart.
        const float a = -rotationSpan / float(n - 1);
        ZQ_Graphic* frame = frameAt(k, true);
        if (!frame) return;
        frame->draw(context, rectangle, value, a * f, 1.0f, nullptr, nullptr);
        if (ZQ_Graphic* next = frameAt(k + 1, false))
            next->draw(context, rectangle, value, a * f - a, f, nullptr, nullptr);
        return;
    }
    // Adding 0.5 before truncation rounds to the nearest frame: 5 frames at 0.3 give 1.7, so frame
    // 1.
    if (ZQ_Graphic* frame = frameAt(int32_t(float(m - 1) * value + 0.5f), true))
        frame->drawSimple(context, rectangle, value);
}

void ZQ_MultiFrameGraphic::addFrameSorted(ZQ_Graphic* frame)
{
    auto* at = dynamic_cast<ZQ_Graphic*>(getFirstChild());
    if (!frame || !at)
    {
        ZQ_Graphic::add(frame);
        return;
    }
    const char* newName = frame->getName();
    // Stops at the first name not below the new one, or at the last child. strcmp goes by bytes,
    // so "f10" sorts before "f2" and numbered frames need leading zeros.
    while (at->getNext() && std::strcmp(at->getName(), newName) < 0)
        at = static_cast<ZQ_Graphic*>(at->getNext());
    if (std::strcmp(newName, at->getName()) < 0)
        frame->moveBefore(at);
    else if (at->getNext())
        frame->moveBefore(at->getNext());
    else
    {
        // After the last child: in front of it, then the two swap.
        frame->moveBefore(at);
        at->moveBefore(frame);
    }
    // Frames placed by moveBefore do not pass through ZQ_Graphic::add, so the host is handed on
    // here.
    if (getHost()) frame->setHost(getHost());
}

// Looks at direct children only, unlike findGraphic, and takes the first of equal names.
ZQ_Graphic* ZQ_MultiFrameGraphic::findFrame(const char* frameName) const
{
    if (!frameName) return nullptr;
    for (ZQ_Tree* child = getFirstChild(); child; child = child->getNext())
        if (std::strcmp(child->getName(), frameName) == 0) return dynamic_cast<ZQ_Graphic*>(child);
    return nullptr;
}

int32_t ZQ_MultiFrameGraphic::indexOfFrame(const char* frameName) const
{
    int32_t index = 0;
    for (ZQ_Tree* child = getFirstChild(); frameName && child; child = child->getNext(), ++index)
        if (std::strcmp(child->getName(), frameName) == 0) return index;
    return -1;
}

// The answer is 0 in every case, so the result must be read from buffer, which needs room for
// nameSize bytes.
int32_t ZQ_MultiFrameGraphic::getFrameName(int32_t index, char* buffer) const
{
    if (!buffer) return 0;
    const ZQ_Graphic* frame = frameAt(index, true);
    std::snprintf(buffer, nameSize, "%s", frame ? frame->getName() : "");
    return 0;
}
