/*
 * Merges waiting values of one parameter and drains the queue in order.
 */
#include "formats/clap/ZQ_CLAP_EditorBacklog.h"

void ZQ_CLAP_EditorBacklog::add(const Entry& entry)
{
    // Searches from the newest entry back: values 0.2 then 0.5 leave one entry of 0.5, but a
    // gesture between them keeps both.
    if (entry.kind == ZQ_CLAP_ParameterRing::Kind::Value)
        for (auto waiting = entries.rbegin(); waiting != entries.rend(); ++waiting)
        {
            if (waiting->publishedIndex != entry.publishedIndex) continue;
            if (waiting->kind != ZQ_CLAP_ParameterRing::Kind::Value) break;
            waiting->value = entry.value;
            return;
        }
    entries.push_back(entry);
}

bool ZQ_CLAP_EditorBacklog::moveInto(ZQ_CLAP_ParameterRing& ring)
{
    while (!entries.empty() && ring.tryPush(entries.front()))
        entries.pop_front();
    return entries.empty();
}
