#pragma once
// The editor's numbered path slots: the folders and scripts it reads and writes (scripts, images, fonts,
// the main script and the set-up scripts), each set or not.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

class ZQ_PathSlots
{
  public:
    static constexpr int32_t numSlots = 10;

    // A slot outside the table is left alone.
    void set(int32_t slot, const std::filesystem::path& path)
    {
        if (slot >= 0 && slot < numSlots) paths[size_t(slot)] = path;
    }
    void clear(int32_t slot)
    {
        if (slot >= 0 && slot < numSlots) paths[size_t(slot)].reset();
    }
    // Empty for a slot that is not set or outside the table.
    std::optional<std::filesystem::path> get(int32_t slot) const
    {
        if (slot < 0 || slot >= numSlots) return std::nullopt;
        return paths[size_t(slot)];
    }

  private:
    std::array<std::optional<std::filesystem::path>, numSlots> paths;
};
