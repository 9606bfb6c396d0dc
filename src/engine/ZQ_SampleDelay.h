#pragma once
// A float ring whose length is a power of two, so positions wrap with a mask, read at a whole-sample
// delay. Either owns its ring (tracked allocation) or lives over memory another object owns.

class ZQ_SampleDelay
{
  public:
    // Allocates and zeroes a ring of n samples; n must be a power of two. The delay starts at n - 1.
    explicit ZQ_SampleDelay(int n);
    // Over borrowed memory of n samples (a power of two); the memory is left as it is and never freed.
    ZQ_SampleDelay(float* borrowed, int n);
    ~ZQ_SampleDelay();
    ZQ_SampleDelay(const ZQ_SampleDelay&) = delete;
    ZQ_SampleDelay& operator=(const ZQ_SampleDelay&) = delete;

    // More than n - 1 is logged and clamped to n - 1.
    void setDelay(int d);

    // The read comes before the write: with delay d this returns the input of d + 1 calls earlier.
    float process(float x)
    {
        const float out = buffer[(mask + writePos - delay) & mask];
        push(x);
        return out;
    }

    // The write comes before the read: with delay d this returns the input of exactly d calls earlier
    // (d = 0 passes the input through).
    float writeThenRead(float x)
    {
        push(x);
        return buffer[(writePos + mask - delay) & mask];
    }

    void push(float x)
    {
        buffer[writePos] = x;
        writePos = (writePos + 1) & mask;
    }

    // Pushes count samples at once, or count zeros when x is null.
    void pushBlock(const float* x, int count);

    // Zeroes the ring and restarts the write position.
    void clear();

    float* getBuffer() const { return buffer; }
    int getDelay() const { return delay; }
    int getLength() const { return length; }
    int getMask() const { return mask; }
    int getWritePos() const { return writePos; }
    bool ownsRing() const { return ownsBuffer; }

  private:
    float* buffer = nullptr;
    int delay = 0;
    int length = 0;
    int mask = 0;
    int writePos = 0;
    bool ownsBuffer = false;
};
