#pragma once
// A mostly transparent picture kept as the runs of its non-transparent pixels, row by row.
#include <memory>
#include <vector>

class ZQ_Context;
class ZQ_ViewPixelRun;

class ZQ_ViewCompressedImageData
{
  public:
    ZQ_ViewCompressedImageData();
    virtual ~ZQ_ViewCompressedImageData();
    ZQ_ViewCompressedImageData(const ZQ_ViewCompressedImageData&) = delete;
    ZQ_ViewCompressedImageData& operator=(const ZQ_ViewCompressedImageData&) = delete;

    // Appends the runs of the context's device area (pixels with alpha not 0; positions outside the
    // pixel buffer count as transparent) to those already held.
    void build(const ZQ_Context& context);
    // Drops every run: the picture is empty and not built.
    void clear();
    // Writes the runs back into the context's pixels at their positions; pixels outside it are skipped.
    void writeInto(ZQ_Context& context) const;

    const std::vector<std::unique_ptr<ZQ_ViewPixelRun>>& getRuns() const { return runs; }
    bool isBuilt() const { return built; }

  private:
    std::vector<std::unique_ptr<ZQ_ViewPixelRun>> runs;
    bool built = false;
};
