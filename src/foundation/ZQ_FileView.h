#pragma once
// Read-only bytes of a file without the reader knowing where they live: the whole file mapped into
// memory (FileMap), or a buffer already in memory such as an unpacked zip entry (Buffered).
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace boost::iostreams
{
class mapped_file_source;
}

// The handle: owns at most one implementation; empty when a file could not be opened.
class ZQ_FileView
{
  public:
    class Buffer
    {
      public:
        class Impl
        {
          public:
            virtual ~Impl() = default;
            virtual const std::uint8_t* data() const = 0;
            virtual std::uint64_t size() const = 0;
        };
    };
    class FileMap;
    class Buffered;

    ZQ_FileView() = default;
    explicit ZQ_FileView(std::unique_ptr<Buffer::Impl> impl) : impl(std::move(impl)) {}
    ZQ_FileView(ZQ_FileView&&) noexcept = default;
    ZQ_FileView& operator=(ZQ_FileView&&) noexcept = default;
    ZQ_FileView(const ZQ_FileView&) = delete;
    ZQ_FileView& operator=(const ZQ_FileView&) = delete;
    ~ZQ_FileView() = default;

    // The first byte, valid while the handle lives and is not moved from; null for an empty handle.
    const std::uint8_t* data() const { return impl ? impl->data() : nullptr; }
    // The byte count; 0 for an empty handle.
    std::uint64_t size() const { return impl ? impl->size() : 0; }

  protected:
    std::unique_ptr<Buffer::Impl> impl;
};

// A whole file mapped read-only; the handle stays empty (with a log message) when it cannot be mapped.
class ZQ_FileView::FileMap : public ZQ_FileView
{
  public:
    class Impl final : public Buffer::Impl
    {
      public:
        Impl();
        ~Impl() override;
        bool load(const boost::filesystem::path& path);
        const std::uint8_t* data() const override;
        std::uint64_t size() const override;

      private:
        std::shared_ptr<boost::iostreams::mapped_file_source> file;
    };

    explicit FileMap(const boost::filesystem::path& path);
};

// Bytes taken over from a vector without copying.
class ZQ_FileView::Buffered : public ZQ_FileView
{
  public:
    class Impl final : public Buffer::Impl
    {
      public:
        explicit Impl(std::vector<std::uint8_t> bytes);
        const std::uint8_t* data() const override { return first; }
        std::uint64_t size() const override { return length; }

      private:
        std::vector<std::uint8_t> bytes;
        const std::uint8_t* first;
        std::uint64_t length;
    };

    explicit Buffered(std::vector<std::uint8_t> bytes);
};
