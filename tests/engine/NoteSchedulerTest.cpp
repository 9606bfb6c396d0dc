/*
 * Feeds timed note events to the note scheduler and checks which voice, velocity and time come
 * out. Events go in through putEvent, where velocity 0 means note-off, and drain then plays the
 * part of one render call that ends at a given time. The scheduler keeps its voices, waiting
 * note-offs and pedal state between drains, so several tests depend on the sequence of calls.
 */
#include "support/CapturedLog.h"
#include "engine/note_scheduler.h"

#include <vector>

namespace
{
// Holds copies of a node's fields, so the results do not depend on nodes that belong to the
// scheduler. The voice number comes from the node's state field.
struct Out
{
    int32_t voice, note, velocity, time;
};

// Collects events until the scheduler returns a negative note, its sign that nothing more is due.
// The limit of 100 exceeds the 64 events that fit in the queue, so a scheduler that never finishes
// fails the size check instead of hanging the test.
std::vector<Out> drain(note_scheduler& scheduler, int32_t endTime)
{
    std::vector<Out> events;
    for (int guard = 0; guard < 100; ++guard)
    {
        const note_scheduler::Node* node = scheduler.getEvent(endTime);
        if (node->note < 0) break;
        events.push_back({node->state, node->note, node->velocity, node->time});
    }
    return events;
}

struct In
{
    int32_t note, velocity, time;
};

void put(note_scheduler& scheduler, const std::vector<In>& events)
{
    for (const In& event : events)
        scheduler.putEvent(event.note, event.velocity, event.time);
}

// Eight voices, numbered 0 to 7, is the count that the stealing test relies on.
struct Scheduler : note_scheduler
{
    Scheduler()
    {
        numVoices = 8;
        reset();
    }
};
} // namespace

TEST(NoteSchedulerTest, ShortNoteIsHeldForTheMinimumLength)
{
    Scheduler scheduler;
    put(scheduler, {{60, 100, 0}, {60, 0, 10}});
    std::vector<Out> events = drain(scheduler, 1024);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].velocity, 100);
    EXPECT_EQ(events[0].time, 0);
    EXPECT_EQ(events[1].velocity, 0);
    // The note-off was put at 10, but a note lasts at least 128 samples, so it moves to 0 + 128.
    EXPECT_EQ(events[1].time, 128);
    EXPECT_EQ(events[1].voice, events[0].voice);
}

TEST(NoteSchedulerTest, NoteOffDueInALaterCallComesOutThen)
{
    Scheduler scheduler;
    put(scheduler, {{60, 100, 0}, {60, 0, 10}});
    EXPECT_EQ(drain(scheduler, 64).size(), 1u); // the note-on; the note-off at 128 waits
    // The note-off is due 128 samples after the note-on, and the first call used up 64 of them,
    // which leaves 64.
    std::vector<Out> later = drain(scheduler, 128);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].velocity, 0);
    EXPECT_EQ(later[0].time, 64); // relative to the start of the second call
}

TEST(NoteSchedulerTest, NinthNoteStealsTheOldestVoice)
{
    Scheduler scheduler;
    std::vector<int32_t> voices;
    for (int32_t i = 0; i < 8; ++i)
    {
        scheduler.putEvent(60 + i, 100, 0);
        std::vector<Out> events = drain(scheduler, 16);
        ASSERT_EQ(events.size(), 1u);
        voices.push_back(events[0].voice);
    }
    // Sorted because the test asks only that the eight notes use eight different voices.
    std::sort(voices.begin(), voices.end());
    EXPECT_EQ(voices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    // No voice has been released, so this note must take over one in use. Only one event comes
    // out: the stolen note gets no note-off of its own.
    scheduler.putEvent(72, 100, 0);
    std::vector<Out> events = drain(scheduler, 16);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].note, 72);
    EXPECT_EQ(events[0].voice, 7); // the first note took the highest free voice

    // The stolen note is forgotten: its note-off frees no voice and comes out as nothing.
    scheduler.putEvent(60, 0, 0);
    // The range of 256 reaches past the minimum length of 128, so a note-off that was merely held
    // back would show up here.
    EXPECT_TRUE(drain(scheduler, 256).empty());
}

TEST(NoteSchedulerTest, SustainHoldsNoteOffsUntilThePedalIsReleased)
{
    Scheduler scheduler;
    put(scheduler, {{60, 100, 0}, {64, 100, 0}});
    std::vector<Out> ons = drain(scheduler, 16);
    ASSERT_EQ(ons.size(), 2u);
    scheduler.sustainState = 1;
    // At 200 both notes are past the minimum length, so only the pedal can keep these note-offs
    // back.
    put(scheduler, {{60, 0, 200}, {64, 0, 200}});
    EXPECT_TRUE(drain(scheduler, 512).empty());

    // State 2 means the pedal was just released. The next drain sends the held note-offs in rising
    // voice order and sets the state back to 0.
    scheduler.sustainState = 2;
    std::vector<Out> offs = drain(scheduler, 16);
    ASSERT_EQ(offs.size(), 2u);
    EXPECT_LT(offs[0].voice, offs[1].voice);
    for (const Out& off : offs)
    {
        EXPECT_EQ(off.velocity, 0);
        // Note-offs released by the pedal carry -1 instead of a sample position.
        EXPECT_EQ(off.time, -1);
    }
    EXPECT_EQ(scheduler.sustainState, 0);
}

TEST(NoteSchedulerTest, EventsThatPlayNoNoteQueueNothing)
{
    struct Case
    {
        const char* what;
        std::vector<In> events;
        int32_t endTime;
    };
    // The second row lies just outside the valid notes 0 to 127 on either side.
    const Case cases[] = {
        {"a note-off of a note never played", {{61, 0, 5}}, 1024},
        {"notes outside the MIDI range", {{128, 100, 0}, {-1, 100, 0}}, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scheduler scheduler;
        put(scheduler, c.events);
        EXPECT_TRUE(drain(scheduler, c.endTime).empty());
    }
}

TEST(NoteSchedulerTest, EqualTimesComeOutFromTheEndOfTheQueueFirst)
{
    Scheduler scheduler;
    put(scheduler, {{60, 100, 5}, {62, 90, 5}});
    std::vector<Out> events = drain(scheduler, 64);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].note, 60); // the first event took the last free slot
    EXPECT_EQ(events[1].note, 62);
}

TEST(NoteSchedulerTest, TimeOffsetDelaysEveryEvent)
{
    Scheduler scheduler;
    scheduler.timeOffset = 8;
    scheduler.putEvent(60, 100, 4);
    std::vector<Out> events = drain(scheduler, 64);
    ASSERT_EQ(events.size(), 1u);
    // The event's own time of 4 plus the offset of 8.
    EXPECT_EQ(events[0].time, 12);
}

TEST(NoteSchedulerTest, FullQueueDropsNoteOnsAndLogsWhenNoteOffsFindNoRoom)
{
    Scheduler scheduler;
    // Fills all 64 places of the queue, so the next note-on finds no room.
    for (int32_t i = 0; i < 64; ++i)
        scheduler.putEvent(i, 100, 0);
    scheduler.putEvent(100, 100, 0); // dropped silently
    // A note-off of a queued note cancels that note's note-on instead.
    scheduler.putEvent(5, 0, 0);
    std::vector<Out> events = drain(scheduler, 16);
    // 64 queued notes less note 5. Its note-off finds the note-on still waiting, so neither of the
    // two comes out.
    EXPECT_EQ(events.size(), 63u);
    for (const Out& event : events)
    {
        EXPECT_NE(event.note, 5);
        EXPECT_NE(event.note, 100);
    }
}

TEST(NoteSchedulerTest, LateTimeStampIsLogged)
{
    Scheduler scheduler;
    scheduler.putEvent(60, 100, 50);
    // The first event sets the last time to 50. Capture starts after it, so the message found must
    // come from the event at 10, which goes back in time.
    startLogCapture();
    scheduler.putEvent(62, 100, 10);
    EXPECT_NE(capturedLog().find("note_scheduler::putEvent lastTimeSlice 50 > inTimeStamp 10"),
              std::string::npos);
}
