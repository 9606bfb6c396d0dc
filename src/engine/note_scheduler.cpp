/*
 * Queues time-stamped note events and hands them out one at a time as voice starts and stops.
 * putEvent files events in a fixed pool of slots; getEvent takes the earliest due one and updates
 * the list of held notes, whose order decides which voice is stolen or restored. Held notes sit at
 * the back of that list, newest last, with free nodes in front. The caller repeats getEvent until
 * it returns note -1, because that final call also shifts the waiting event times to the next run.
 */
#include "engine/note_scheduler.h"

#include "foundation/ZQ_Log.h"

#include <algorithm>

namespace
{
template <size_t N> void chain(std::array<note_scheduler::Node, N>& nodes)
{
    for (size_t i = 0; i < N; ++i)
    {
        nodes[i].prev = i > 0 ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < N ? &nodes[i + 1] : nullptr;
    }
}

// Free slots also have state -1, so the note test is what tells a waiting event from an empty
// slot.
bool isPending(const note_scheduler::Node* node)
{
    return node->note >= 0 && node->state == -1;
}
} // namespace

note_scheduler::note_scheduler()
{
    chain(noteNodes);
    chain(eventNodes);
    noteList = {&noteNodes.front(), &noteNodes.back()};
    eventQueue = {&eventNodes.front(), &eventNodes.back()};
    // reset walks both lists from their first node, so the ends must be set before it. It also
    // gives sustainedNote its first values.
    reset();
}

// Leaves the links alone, so a node can be freed in place without breaking its list.
void note_scheduler::freeNode(Node* node)
{
    node->note = -1;
    node->velocity = 0;
    node->time = -1;
    node->state = -1;
}

void note_scheduler::repairEnds(List& list, int limit, const char* message)
{
    Node* node = list.first;
    int steps = 0;
    // A sound list of N nodes takes N - 1 steps; the bound ends the walk if the links form a loop.
    while (node->next && steps <= limit)
    {
        node = node->next;
        ++steps;
    }
    if (steps > limit) ZQ_STD::logPrintf("%s", message);
    list.last = node;
}

void note_scheduler::reset()
{
    std::fill(std::begin(voiceAge), std::end(voiceAge), 0);
    std::fill(std::begin(voiceBusy), std::end(voiceBusy), 0);
    ageClock = 0;
    timeOffset = 0;
    sustainState = 0;
    pendingEvents = 0;
    for (Node& node : noteNodes)
        freeNode(&node);
    for (Node& node : eventNodes)
        freeNode(&node);
    freeNode(&output);
    repairEnds(eventQueue, eventNodeCount, "circular queue - tweak for thread safety");
    repairEnds(noteList, noteNodeCount, "circular, again! -");
    std::fill(std::begin(sustainedNote), std::end(sustainedNote), -1);
    std::fill(std::begin(soundingCount), std::end(soundingCount), 0);
    std::fill(std::begin(lastVelocity), std::end(lastVelocity), 0);
    std::fill(std::begin(receivedCount), std::end(receivedCount), 0);
}

void note_scheduler::unlink(List& list, Node* node)
{
    (node->prev ? node->prev->next : list.first) = node->next;
    (node->next ? node->next->prev : list.last) = node->prev;
    node->prev = node->next = nullptr;
}

void note_scheduler::insertBefore(List& list, Node* node, Node* before)
{
    node->next = before;
    node->prev = before->prev;
    (before->prev ? before->prev->next : list.first) = node;
    before->prev = node;
}

void note_scheduler::insertAfter(List& list, Node* node, Node* after)
{
    node->prev = after;
    node->next = after->next;
    (after->next ? after->next->prev : list.last) = node;
    after->next = node;
}

void note_scheduler::moveToFront(List& list, Node* node)
{
    if (node == list.first)
    {
        ZQ_STD::logPrintf("self referencing insert_before...\n");
        return;
    }
    unlink(list, node);
    insertBefore(list, node, list.first);
}

void note_scheduler::moveToBack(List& list, Node* node)
{
    if (node == list.last)
    {
        ZQ_STD::logPrintf("self referencing insert_after...\n");
        return;
    }
    unlink(list, node);
    insertAfter(list, node, list.last);
}

void note_scheduler::putEvent(int32_t note, int32_t velocity, int32_t timeStamp)
{
    // An earlier stamp than the previous one is only logged. The event is still queued, since
    // findDueEvent searches by time and not by arrival.
    if (lastTimeSlice > timeStamp)
        ZQ_STD::logPrintf("note_scheduler::putEvent lastTimeSlice %d > inTimeStamp %d", lastTimeSlice,
                          timeStamp);
    lastTimeSlice = timeStamp;
    // The per-note tables have 128 entries; anything else is not a MIDI note.
    if (note < 0 || note > 127) return;
    int32_t t = timeStamp + timeOffset;

    Node* candidate = nullptr;
    for (Node& slot : eventNodes)
    {
        // Taken slots are recycled here and not in getEvent, which still reads the event after
        // marking it. The last free slot wins, so an empty queue fills from the back.
        if (slot.note >= 0 && slot.state == 0) freeNode(&slot);
        if (slot.note < 0) candidate = &slot;
    }

    if (velocity > 0)
    {
        if (receivedCount[note] < 255) ++receivedCount[note];
        if (candidate)
        {
            *candidate = {note, velocity, t, -1, candidate->next, candidate->prev};
            ++pendingEvents;
        }
        return;
    }
    if (receivedCount[note] > 0) --receivedCount[note];
    putNoteOff(note, t, candidate);
}

// Counts the held notes and the pending events of the same note up to t, and drops the note-off
// when no note-on is left for it to end.
void note_scheduler::putNoteOff(int32_t note, int32_t t, Node* candidate)
{
    int heldCount = 0;
    Node* voiceless = nullptr;
    for (Node* node = noteList.first; node; node = node->next)
    {
        if (node->note != note) continue;
        ++heldCount;
        if (!voiceless && node->state == -1) voiceless = node;
    }

    int offCount = 1;
    int onCount = 0;
    bool anyQueuedOn = false;
    Node* latestOn = nullptr;
    for (Node* node = eventQueue.first; node; node = node->next)
    {
        if (!isPending(node) || node->note != note) continue;
        if (node->velocity > 0) anyQueuedOn = true;
        if (node->time > t) continue;
        if (node->velocity == 0)
            ++offCount;
        else
        {
            ++onCount;
            if (!latestOn || node->time >= latestOn->time) latestOn = node;
        }
    }
    // A note-on at 100 with a note-off at 150 moves the note-off to 228.
    if (latestOn && t - latestOn->time < minNoteLength) t = latestOn->time + minNoteLength;

    // A held note without a voice makes no sound, so it is forgotten at once and no event is
    // queued. Its node joins the free ones at the front.
    if (voiceless)
    {
        freeNode(voiceless);
        if (voiceless != noteList.first) moveToFront(noteList, voiceless);
        if (soundingCount[note] > 0) --soundingCount[note];
        return;
    }

    // offCount starts at 1 for this note-off. With one held note, no queued note-on and one
    // note-off already waiting, it is 2 against 1 and the new one is dropped.
    bool needed = (heldCount > 0 || anyQueuedOn) && offCount <= onCount + heldCount;
    if (!needed) return;
    if (candidate)
    {
        *candidate = {note, 0, t, -1, candidate->next, candidate->prev};
        ++pendingEvents;
        return;
    }
    if (!takeSlotForNoteOff(note, t)) ZQ_STD::logPrintf("You have to play slower for me!");
}

// A full queue: cancel the note's own latest note-on, else overwrite some note-on,
// else reuse the slot of a voiceless held note's event.
bool note_scheduler::takeSlotForNoteOff(int32_t note, int32_t t)
{
    Node* latestOwnOn = nullptr;
    Node* firstOn = nullptr;
    for (Node* node = eventQueue.first; node; node = node->next)
    {
        if (!isPending(node) || node->velocity == 0) continue;
        if (!firstOn) firstOn = node;
        if (node->note == note && (!latestOwnOn || node->time >= latestOwnOn->time)) latestOwnOn = node;
    }
    if (latestOwnOn)
    {
        // Removing the note-on also settles its note-off, so nothing is queued in its place.
        freeNode(latestOwnOn);
        --pendingEvents;
        return true;
    }
    if (firstOn)
    {
        // The slot stays pending, now as a note-off, so pendingEvents must not change.
        firstOn->note = note;
        firstOn->velocity = 0;
        firstOn->time = t;
        return true;
    }
    Node* held = noteList.first;
    while (held && held->note < 0)
        held = held->next;
    if (!held || held->state != -1) return false;
    for (Node& slot : eventNodes)
    {
        if (slot.note != held->note) continue;
        freeNode(held);
        if (held != noteList.first) moveToFront(noteList, held);
        if (!isPending(&slot)) ++pendingEvents;
        slot.note = note;
        slot.velocity = 0;
        slot.time = t;
        slot.state = -1;
        return true;
    }
    return false;
}

note_scheduler::Node* note_scheduler::findDueEvent(int32_t endTime)
{
    if (pendingEvents == 0) return nullptr;
    Node* best = nullptr;
    int steps = 0;
    for (Node* node = eventQueue.last; node; node = node->prev)
    {
        if (++steps > eventNodeCount)
        {
            ZQ_STD::logPrintf("circular, this is circular!\n");
            reset();
            return nullptr;
        }
        // An event at endTime itself is not due yet. The strict comparison gives equal times to
        // the slot nearer the back, which putEvent fills first in an empty queue.
        if (isPending(node) && node->time < endTime && (!best || node->time < best->time)) best = node;
    }
    return best;
}

// Makes waiting times relative to the next run: after a run of 512, an event at 700 is due at 188.
void note_scheduler::ageQueue(int32_t endTime)
{
    // Taken slots are freed by the next putEvent before any of their times is read again.
    if (pendingEvents > 0)
        for (Node& slot : eventNodes)
            if (slot.note >= 0 && slot.time >= 0) slot.time -= endTime;
    timeOffset = std::max(timeOffset - endTime, 0);
}

const note_scheduler::Node* note_scheduler::getEvent(int32_t endTime)
{
    for (;;)
    {
        freeNode(&output);
        lastTimeSlice = 0;

        // After a pedal release each call stops one sustained voice, with velocity 0 and time -1
        // from the cleared record. Queued events wait until none is left.
        if (sustainState == 2)
        {
            for (int v = 0; v < voiceCount(); ++v)
            {
                if (sustainedNote[v] < 0) continue;
                output.state = v;
                output.note = sustainedNote[v];
                sustainedNote[v] = -1;
                return &output;
            }
            sustainState = 0;
        }

        Node* event = findDueEvent(endTime);
        if (!event)
        {
            ageQueue(endTime);
            return &output;
        }
        event->state = 0;
        --pendingEvents;
        if (event->velocity == 0)
        {
            if (handleNoteOff(*event)) return &output;
            continue;
        }
        handleNoteOn(*event);
        return &output;
    }
}

// Returns true when the output record holds an event to return.
bool note_scheduler::handleNoteOff(const Node& event)
{
    int32_t note = event.note;
    if (soundingCount[note] > 0) --soundingCount[note];
    lastVelocity[note] = 0;

    Node* held = noteList.first;
    while (held && held->note != note)
        held = held->next;
    if (!held) return false;
    // A voiceless note has nothing to stop. Its freed node goes ahead of the other nodes without a
    // voice, so handleNoteOn reuses it before any kept note.
    if (held->state == -1)
    {
        freeNode(held);
        Node* firstVoiceless = noteList.first;
        while (firstVoiceless && firstVoiceless->state != -1)
            firstVoiceless = firstVoiceless->next;
        if (firstVoiceless && firstVoiceless != held)
        {
            unlink(noteList, held);
            insertBefore(noteList, held, firstVoiceless);
        }
        return false;
    }

    int32_t r = held->state;
    output.state = r;
    output.note = note;
    output.velocity = 0;
    moveToFront(noteList, held);
    freeNode(held);

    // The newest kept note inherits the voice and the output turns into its note-on, so the voice
    // is not marked free.
    if (keepStolenNotes)
    {
        for (Node* node = noteList.last; node; node = node->prev)
        {
            if (node->note < 0 || node->state != -1) continue;
            node->state = r;
            output.note = node->note;
            output.velocity = node->velocity;
            break;
        }
    }
    // The growing age ranks this voice behind those released earlier. With the pedal down the
    // note-off is held back, yet the voice already counts as free for a new note.
    if (output.velocity == 0)
    {
        voiceAge[r] = ++ageClock;
        voiceBusy[r] = 0;
        if (sustainState == 1)
        {
            sustainedNote[r] = note;
            return false;
        }
    }
    output.time = event.time;
    return true;
}

void note_scheduler::handleNoteOn(const Node& event)
{
    int32_t note = event.note;
    if (soundingCount[note] < 255) ++soundingCount[note];
    lastVelocity[note] = uint8_t(std::clamp(event.velocity, 0, 255));

    Node* oldest = noteList.last;
    // With 24 voices this takes 23 steps, to the 24th newest node. Voiced notes gather at the
    // back, so that node has a voice only when all are in use.
    for (int i = 0; i < voiceCount() - 1; ++i)
    {
        if (!oldest->prev)
        {
            ZQ_STD::logPrintf("myNoteEvent->prev was NULL!\n");
            break;
        }
        oldest = oldest->prev;
    }

    int32_t r = 0;
    if (oldest->state >= 0)
    {
        r = oldest->state;
        oldest->state = -1;
        if (!keepStolenNotes) freeNode(oldest);
        ageClock = 0;
    }
    else
    {
        int32_t bestAge = 0;
        bool found = false;
        for (int v = 0; v < voiceCount(); ++v)
        {
            if (voiceBusy[v] || voiceAge[v] > ageClock) continue;
            // The lowest age was released longest ago, and <= lets the higher index win a tie:
            // after a reset with 24 voices, the first two notes get voices 23 and 22.
            if (!found || voiceAge[v] <= bestAge)
            {
                r = v;
                bestAge = voiceAge[v];
                found = true;
            }
        }
    }
    voiceAge[r] = 0;
    voiceBusy[r] = 1;
    output.state = r;
    output.note = note;
    output.velocity = event.velocity;
    output.time = event.time;

    // The front node is free or, once all 128 are in use, the oldest kept note; either way it is
    // overwritten and becomes the newest.
    Node* slot = noteList.first;
    if (!slot->next)
        ZQ_STD::logPrintf("Queue Fault, firstMemory == NULL\n");
    else
        moveToBack(noteList, slot);
    slot->note = note;
    slot->velocity = event.velocity;
    slot->state = r;
    // Otherwise a later pedal release would stop the new note on this voice.
    sustainedNote[r] = -1;
}
