/*
 * Builds the set of named formatters as one chain hanging from the "generic" object. Each call
 * allocates a new set, so two callers share no formatter and each must delete its own.
 */
#include "params/ZQ_StandardValueToStrings.h"

#include "params/ZQ_BalanceValueToStringObject.h"
#include "params/ZQ_BtnValueToStringObject.h"
#include "params/ZQ_DBValueToStringObject.h"
#include "params/ZQ_EmptyValueToStringObject.h"
#include "params/ZQ_HertzValueToStringObject.h"
#include "params/ZQ_IpsValueToStringObject.h"
#include "params/ZQ_MixValueToStringObject.h"
#include "params/ZQ_MsecValueToStringObject.h"
#include "params/ZQ_PercentValueToStringObject.h"
#include "params/ZQ_RatioValueToStringObject.h"

ZQ_ValueToStringObject* createStandardValueToStrings()
{
    // The caller receives just this object and reaches the others through it, so each further
    // formatter has to be added to it.
    auto* first = new ZQ_ValueToStringObject("generic");
    first->addSibling(new ZQ_RatioValueToStringObject("ratio"));
    first->addSibling(new ZQ_HertzValueToStringObject("hertz"));
    first->addSibling(new ZQ_MsecValueToStringObject("msec"));
    first->addSibling(new ZQ_PercentValueToStringObject("percent"));
    first->addSibling(new ZQ_MixValueToStringObject("mix"));
    first->addSibling(new ZQ_BalanceValueToStringObject("balance"));
    first->addSibling(new ZQ_DBValueToStringObject("dbval"));
    first->addSibling(new ZQ_IpsValueToStringObject("ips"));
    // One class serves this and the two other two-state names below; they differ only in the pair
    // of texts given, so a new pair needs no new class.
    first->addSibling(new ZQ_BtnValueToStringObject("onoff", "Off", "On"));
    first->addSibling(new ZQ_EmptyValueToStringObject("empty"));
    first->addSibling(new ZQ_BtnValueToStringObject("onetwo", "1", "2"));
    first->addSibling(new ZQ_BtnValueToStringObject("bipolarUnipolar", "Bipolar", "Unipolar"));
    return first;
}
