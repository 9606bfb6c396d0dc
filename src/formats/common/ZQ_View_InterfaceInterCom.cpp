// InterCom between the editor and its instance: sending through "iCom":"iMSG", polling the queue.
#include "formats/common/ZQ_View_Interface.h"

#include "audioman/ZQ_InterComObject.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IViewControl.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Object.h"

#include <cstring>
#include <mutex>

void ZQ_View_Interface::sendInterComMessage(const char* addressee, const char* subject, const char* text)
{
    const ZQ_ParameterInfo* message = findParameter("iCom", "iMSG");
    if (!addressee) addressee = "";
    if (!subject) subject = "";
    if (!text) text = "";
    if (std::strlen(subject) > maxInterComField)
    {
        ZQ_STD::logPrintf(
            "this subject string will explode in your face (32 chars max). will return instead.. "
            "it's for your own good. trust me.");
        return;
    }
    if (std::strlen(addressee) > maxInterComField)
    {
        ZQ_STD::logPrintf("this addressee string will explode in your face (32 chars max). will return "
                          "instead.. it's for your own good. trust me.");
        return;
    }
    if (!message)
    {
        ZQ_STD::logPrintf("CAN'T FIND iCom:iMSG");
        return;
    }
    char buffer[interComBufferSize];
    ZQ_STD::snprintf(buffer, sizeof buffer, "\\@%s\\#%s\\+%s", addressee, subject, text);
    view_setParameter(message->ParamID, buffer);
}

void ZQ_View_Interface::pollInterComMessages()
{
    if (!viewMan) return;
    if (!interComQueued)
    {
        interComQueued = findParameter("iCom", "MSGqd");
        interComNext = findParameter("iCom", "iMSGt");
    }
    const ZQ_ParameterInfo* queued = interComQueued;
    if (!queued)
    {
        ZQ_STD::logPrintf("can't find InterCom message queue parameter");
        return;
    }
    const ZQ_ParameterInfo* next = interComNext;

    // The messages are copied out under the process-wide lock and dispatched after it is released, so
    // the audio side never waits for a receiver.
    constexpr int32_t maxMessages = ZQ_InterComObject::slotCount;
    constexpr size_t messageSize = ZQ_InterComObject::slotSize;
    char messages[maxMessages][messageSize];
    int32_t taken = 0;
    {
        std::lock_guard guard(ZQ_InterComObject::processLock());
        const void* count = getParameterValuePtr(queued->ParamID);
        if (!count)
        {
            ZQ_STD::logPrintf("can't get InterCom message queue value");
            return;
        }
        float waiting;
        std::memcpy(&waiting, count, sizeof waiting);
        int32_t pending = int32_t(waiting);
        if (pending > maxMessages) pending = maxMessages;
        for (; taken < pending; ++taken)
        {
            if (!next)
            {
                ZQ_STD::logPrintf("CAN'T FIND iCom:iMSG");
                break;
            }
            const char* text = static_cast<const char*>(getParameterValuePtr(next->ParamID));
            if (!text) break;
            size_t length = strnlen(text, messageSize - 1);
            std::memcpy(messages[taken], text, length);
            messages[taken][length] = 0;
        }
    }
    for (int32_t i = 0; i < taken; ++i)
        dispatchInterComMessage(messages[i]);
}

void ZQ_View_Interface::dispatchInterComMessage(const char* message)
{
    ZQ_InterComObject::Parsed parsed;
    ZQ_InterComObject::parse(message, parsed);
    currentMessageSubject = parsed.subject;
    currentMessageText = parsed.text;

    int32_t mask = 0;
    bool toViewMan = false;
    bool byClass[ZQ_InterComObject::maxAddressees] = {};
    for (int32_t i = 0; i < parsed.numAddressees; ++i)
        if (int32_t bit = ZQ_InterComObject::typeBit(parsed.addressees[i]))
        {
            mask |= bit;
            byClass[i] = true;
            if (std::strcmp(parsed.addressees[i], "ViewMan") == 0) toViewMan = true;
        }
    if (mask != 0)
    {
        if (toViewMan)
            viewMan->receiveCom(parsed.subject, parsed.text);
        else if (ZQ_Object* tree = viewMan->getTreeObject())
            tree->broadcast(mask, ZQ_Message_InterCom, 0, nullptr);
    }
    for (int32_t i = 0; i < parsed.numAddressees; ++i)
        if (!byClass[i])
            if (ZQ_IViewControl* control = viewMan->findControl(parsed.addressees[i]))
                control->receiveCom(parsed.subject, parsed.text);
    currentMessageSubject = nullptr;
    currentMessageText = nullptr;
}
