#include "audioman/ZQ_TreeGate.h"

#include <thread>

// A use announces itself (users) and then looks for a load; a load announces itself (loads) and then
// looks for uses. Both pairs are sequentially consistent, so of a use and a load that begin together at
// least one sees the other: the use keeps off, or the load waits for it.

namespace
{
// The holds of the calling thread, innermost first; each lives on its holder's stack and leaves the
// list when its holder is destroyed, so they come and go in stack order. Initial-exec: a library that
// a host loads at run time must not have its first access allocate on the audio thread.
__attribute__((tls_model("initial-exec"))) thread_local ZQ_TreeGate::Hold* innermost = nullptr;
} // namespace

const ZQ_TreeGate::Hold* ZQ_TreeGate::heldHere() const
{
    for (const Hold* h = innermost; h; h = h->outer)
        if (h->gate == this) return h;
    return nullptr;
}

ZQ_TreeGate::Use::Use(ZQ_TreeGate& gate) : gate(gate), hold{&gate, false, false, false, innermost}
{
    // Inside its own load a thread owns the tree; inside its own use it keeps the answer it had.
    if (const Hold* here = gate.heldHere())
        hold.held = !here->load && here->held;
    else
    {
        gate.users.fetch_add(1, std::memory_order_seq_cst);
        hold.held = gate.loads.load(std::memory_order_seq_cst) > 0;
        if (hold.held)
            gate.users.fetch_sub(1, std::memory_order_release);
        else
            hold.counted = true;
    }
    innermost = &hold;
}

ZQ_TreeGate::Use::~Use()
{
    innermost = hold.outer;
    if (hold.counted) gate.users.fetch_sub(1, std::memory_order_release);
}

bool ZQ_TreeGate::Load::mark()
{
    hold = {&gate, true, false, false, innermost};
    const bool another = gate.loads.fetch_add(1, std::memory_order_seq_cst) > 0;
    innermost = &hold;
    return another;
}

void ZQ_TreeGate::Load::awaitUses() const
{
    // A load from inside a use of its own thread (a block or a set that loads) does not wait for that.
    int32_t own = 0;
    for (const Hold* h = hold.outer; h; h = h->outer)
        if (h->gate == &gate && h->counted) ++own;
    while (gate.users.load(std::memory_order_seq_cst) > own)
        std::this_thread::yield();
}

ZQ_TreeGate::Load::~Load()
{
    innermost = hold.outer;
    // Release: a use that finds no load sees everything the load wrote.
    gate.loads.fetch_sub(1, std::memory_order_seq_cst);
}
