#pragma once
// Hands one instance's module tree between a state load and everything else that runs or writes it
// (audio blocks, parameter sets, MIDI controllers, program changes), whatever threads they come from.
// The others never wait: a use that begins while a load runs on another thread is told so and leaves
// the tree alone. The load waits only for the uses that were already inside when it began, at most one
// audio block. A thread that holds the gate already (a load that sets parameters, a block that loads)
// passes again without counting or waiting.
#include <atomic>
#include <cstdint>

class ZQ_TreeGate
{
  public:
    ZQ_TreeGate() = default;
    ZQ_TreeGate(const ZQ_TreeGate&) = delete;
    ZQ_TreeGate& operator=(const ZQ_TreeGate&) = delete;

    // What a thread holds of which gate; kept on the holder's stack, innermost first.
    struct Hold
    {
        const ZQ_TreeGate* gate;
        bool load;
        bool counted; // a use the loads of other threads wait for
        bool held;    // a use that must leave the tree alone
        Hold* outer;
    };

    // A block, a parameter set or a MIDI message on any thread; allocates nothing, never waits.
    class Use
    {
      public:
        explicit Use(ZQ_TreeGate& gate);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        // A load on another thread owns the tree: do not run it, do not write it.
        bool held() const { return hold.held; }

      private:
        ZQ_TreeGate& gate;
        Hold hold;
    };

    // A state load: from its construction to its destruction it owns the tree. Construction marks the
    // load, so that uses beginning from then on keep off, calls `marked` (with whether another load
    // was already in flight), then waits until the uses of other threads that were inside have left.
    class Load
    {
      public:
        template <typename Marked> Load(ZQ_TreeGate& gate, Marked&& marked) : gate(gate)
        {
            marked(mark());
            awaitUses();
        }
        ~Load();
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;

      private:
        bool mark();
        void awaitUses() const;

        ZQ_TreeGate& gate;
        Hold hold{};
    };

    bool loading() const { return loads.load(std::memory_order_acquire) > 0; }

  private:
    // The calling thread's innermost hold of this gate, or null.
    const Hold* heldHere() const;

    std::atomic<int32_t> users{0}; // counted uses
    std::atomic<int32_t> loads{0};
};
