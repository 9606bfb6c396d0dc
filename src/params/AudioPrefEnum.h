#pragma once
// The choices of the audio preferences. Each preference is a kind (its key and the engine setting it
// drives); every choice of a kind is one AudioPrefEnum that knows its siblings, so the current value
// of a preference is simply a pointer to one choice. Choices live until library unload.
#include "foundation/SmartEnum.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

class AudioPrefKind;

class AudioPrefEnum : public SmartEnum
{
  public:
    AudioPrefEnum(const char* name, int32_t value) : SmartEnum(name), value(value) {}

    AudioPrefEnum* find(std::string_view wanted) override
    {
        return static_cast<AudioPrefEnum*>(SmartEnum::find(wanted));
    }
    virtual const char* getKey() const = 0;
    // The audio manager's override this choice is handed to, or -1.
    virtual int32_t getOverrideIndex() const = 0;

    // The number the engine uses for this choice.
    int32_t value;
};

// One choice of a kind; answers the kind's key and override.
class AudioPrefChoice final : public AudioPrefEnum
{
  public:
    AudioPrefChoice(const AudioPrefKind& kind, const char* name, int32_t value)
        : AudioPrefEnum(name, value), kind(kind)
    {
    }

  protected:
    void registerValues() override;
    const char* getKey() const override;
    int32_t getOverrideIndex() const override;

  private:
    const AudioPrefKind& kind;
};

class AudioPrefKind
{
  public:
    AudioPrefKind(const char* key, int32_t overrideIndex,
                  std::initializer_list<std::pair<const char*, int32_t>> choices);
    AudioPrefKind(const AudioPrefKind&) = delete;
    AudioPrefKind& operator=(const AudioPrefKind&) = delete;

    void addChoice(const char* name, int32_t value);
    // The choice at a position of the table, or null.
    AudioPrefEnum* choice(size_t position) const;
    AudioPrefEnum* find(const char* name) const;
    size_t size() const { return choices.size(); }

    const char* const key;
    const int32_t overrideIndex;

  private:
    friend class AudioPrefChoice;
    std::vector<std::unique_ptr<AudioPrefChoice>> choices;
};

// The framework's preference kinds, each built on first use.
namespace AudioPrefKinds
{
AudioPrefKind& MidiControlSmoothing();
AudioPrefKind& BaseLatency();
// "none" and one choice per entry of the MIDI controller name table.
AudioPrefKind& ControlADefaultCC();
AudioPrefKind& ControlBDefaultCC();
AudioPrefKind& RT_LatencyCompensation();
AudioPrefKind& OutputClipperAlgorithm();
AudioPrefKind& OutputClipperThreshold();
AudioPrefKind& XY_AutoSetup();
AudioPrefKind& NKS_AutoMap();
AudioPrefKind& NKS_ColourFit();
AudioPrefKind& AutoTag_Features();
AudioPrefKind& Sequencer_AutoRootNote();
AudioPrefKind& Multicore_NumberOfThreads();
AudioPrefKind& HQ_On_By_Default();
AudioPrefKind& Sleepy_On_By_Default();
} // namespace AudioPrefKinds
