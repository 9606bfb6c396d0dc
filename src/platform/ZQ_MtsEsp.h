#pragma once
// One client of the MTS-ESP microtuning master. The client library ("libMTS.so") is loaded only when it
// is installed; without it, or without a master, every note keeps 12-tone equal temperament.
// Construction registers the client and destruction deregisters it; nothing here takes a lock.
class ZQ_MtsEsp
{
  public:
    static constexpr const char* defaultLibrary = "libMTS.so";

    explicit ZQ_MtsEsp(const char* library = defaultLibrary);
    ~ZQ_MtsEsp();
    ZQ_MtsEsp(const ZQ_MtsEsp&) = delete;
    ZQ_MtsEsp& operator=(const ZQ_MtsEsp&) = delete;

    bool isLoaded() const { return handle != nullptr; }
    bool hasMaster() const;
    // Semitones to add to note (0..127, bounded) for the master's tuning; 0 without a master.
    double retuningInSemitones(int note) const;

  private:
    using VoidCall = void (*)();
    using BoolCall = bool (*)();
    using TableCall = const double* (*)();

    void* handle = nullptr;
    VoidCall deregisterClient = nullptr;
    BoolCall hasMasterCall = nullptr;
    TableCall tuningTable = nullptr;
};
