#include "presets/browser/TransferItem.h"

#include "foundation/ZQ_FileNames.h"

#include <limits>

void TransferItem::makeFreeTarget(int64_t maxLength)
{
    constexpr size_t unlimited = std::numeric_limits<size_t>::max();
    if (isFolder)
        finalTarget =
            ZQ_STD::uniqueNumberedPath(target.parent_path(), target.filename().string(), unlimited, "");
    else
        finalTarget = ZQ_STD::uniqueNumberedPath(target.parent_path(), target.stem().string(),
                                                 maxLength > 0 ? size_t(maxLength) : unlimited,
                                                 target.extension().string());
}
