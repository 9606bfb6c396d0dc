#pragma once
// A Wire In's picture of its shaded wire: made on the painter thread, shown on the editor thread, each
// under the cache's own lock. Busy while a job for it is queued or running.
#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_ViewCompressedImageData.h"

#include <mutex>

class ZQ_Context;

class WireImageCache
{
  public:
    // The picture becomes the context's non-transparent pixels, not yet shown.
    void replace(const ZQ_Context& picture);
    void setBusy(bool on);
    bool isBusy() const;
    bool hasImage() const;
    bool isShown() const;
    // Unpacks the picture into the cleared blit context and draws that into the target at the bounds.
    void drawInto(ZQ_Context& blit, ZQ_Context& target, const ZQ_Rect& bounds);

  private:
    mutable std::mutex mutex;
    ZQ_ViewCompressedImageData image;
    bool shown = false;
    bool busy = false;
};
