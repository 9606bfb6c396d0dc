#pragma once
// A two-head granular pitch shifter over its own ring: every input is written into the ring; two read
// heads move at the pitch ratio and are crossfaded with a raised-cosine window once per half grain,
// the new head starting near the write position each time. The ring is sized by the owner's set-up
// (constructor or resize); process calls allocate nothing and require a ring.
#include <cstdint>

class ZQ_Granulator final
{
  public:
    // A ring of n samples, cleared; n = 0 leaves no ring.
    explicit ZQ_Granulator(uint64_t n);
    virtual ~ZQ_Granulator();
    ZQ_Granulator(const ZQ_Granulator&) = delete;
    ZQ_Granulator& operator=(const ZQ_Granulator&) = delete;

    // Target grain of floor(ms * sr / 1000) samples, at least 1 and at most the ring length; returns
    // the ring length. The owner keeps grains of 2 samples or more while processing.
    virtual uint64_t setGrainSize(double milliseconds, double sampleRate);
    // The read step per sample; negative plays grains backwards.
    virtual void setRatio(double r);
    virtual float process(float x);
    // As process, but a fading head keeps the step it started with.
    virtual float processIndependent(float x);
    // Zeroes the ring; the next sample restarts the heads and takes the targets at once.
    virtual void clear();
    virtual void resetPhase();
    // Replaces the ring by a cleared one of n samples (none for 0). Set-up only.
    virtual void resize(uint64_t n);
    virtual uint64_t getLength() const;

    // The ring, which the owner may lend to other processors while the granulator is idle.
    float* getBuffer() const { return buffer; }
    double getGrainLength() const { return grainLength; }
    double getTargetGrainLength() const { return targetGrainLength; }
    double getRatio() const { return ratio; }
    double getPhase() const { return phase; }
    double getReadA() const { return readA; }
    double getReadB() const { return readB; }

  private:
    template <bool IndependentSteps> float step(float x);
    float readHead(double& position) const;
    void allocateRing(uint64_t n);

    float* buffer = nullptr; // length samples plus two spare zeros
    uint64_t length = 0;
    double grainLength = 128.0;
    double targetGrainLength = 128.0;
    int writePos = 0;
    double phase = 0.0; // within the half grain, 0 to 0.5
    double readA = 0.0; // the new head
    double readB = 0.0; // the old head
    double ratio = 1.0;
    double targetRatio = 1.0;
    double stepA = 1.0;
    double stepB = 1.0;
    int restart = 0;
};
