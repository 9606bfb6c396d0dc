// The view manager's side of the image loader: the timer starts it with the graphics gamma the editor's
// thread took, and the images it decodes ask the view manager for the gamma and edit mode.
#include "gui/core/ZQ_ViewMan.h"

#include "gui/core/ZQ_ImageLoader.h"

namespace
{
constexpr int32_t neutralGamma = 2;
} // namespace

void ZQ_ViewMan::queueImageWork(ZQ_Graphic* graphic)
{
    imageLoader->queue(graphic);
}

size_t ZQ_ViewMan::getNumQueuedImageWork() const
{
    return imageLoader->getNumQueued();
}

bool ZQ_ViewMan::isImageLoaderRunning() const
{
    return imageLoader->isRunning();
}

void ZQ_ViewMan::armImageLoader()
{
    imageLoader->arm();
}

bool ZQ_ViewMan::isImageLoaderArmed() const
{
    return imageLoader->isArmed();
}

void ZQ_ViewMan::setPresetDatabaseReady(bool ready)
{
    imageLoader->setPresetDatabaseReady(ready);
}

bool ZQ_ViewMan::isPresetDatabaseReady() const
{
    return imageLoader->isPresetDatabaseReady();
}

void ZQ_ViewMan::requestRedrawWhenImagesLoaded()
{
    imageLoader->requestRedrawWhenLoaded();
}

void ZQ_ViewMan::takeGraphicsGammaForLoader()
{
    const int32_t index = graphicsGammaIndex(getPreference("AllViews", "Graphics Gamma", 0));
    imageLoader->setGraphicsGamma(index >= 0 ? index : neutralGamma);
}

void ZQ_ViewMan::serveImageLoader()
{
    if (imageLoader->isRunning())
    {
        takeGraphicsGammaForLoader();
        return;
    }
    if (!imageLoader->claimStart()) return;
    takeGraphicsGammaForLoader();
    imageLoader->start([this] { imageLoaderThread(this); });
}

void ZQ_ViewMan::imageLoaderThread(ZQ_ViewMan* viewMan)
{
    if (viewMan) viewMan->imageLoader->run();
}

void ZQ_ViewMan::stopImageLoader(ZQ_ViewMan* viewMan)
{
    if (viewMan) viewMan->imageLoader->stop();
}
