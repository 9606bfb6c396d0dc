#include "formats/vst3/ZQ_VST3_Factory.h"

#include "effect/ZOF2_AudioMan.h"
#include "formats/vst3/ZQ_VST3_Processor_ZOF2.h"
#include "formats/vst3/ZQ_VST3_Text.h"
#include "foundation/ZQ_ProductSite.h"

#include <cstring>

namespace
{
std::atomic<ZQ_VST3_Factory*> factory{nullptr};

const vst3::PFactoryInfo& factoryInfo()
{
    static const vst3::PFactoryInfo info = []
    {
        vst3::PFactoryInfo made{};
        ZQ_VST3_Text::copyField(made.vendor, sizeof made.vendor, "q-vo");
        ZQ_VST3_Text::copyField(made.url, sizeof made.url, makerSiteAddress);
        ZQ_VST3_Text::copyField(made.email, sizeof made.email, "mailto:support@q-vo.com");
        made.flags = vst3::PFactoryInfo::kUnicode;
        return made;
    }();
    return info;
}

const vst3::PClassInfo2& classInfo()
{
    static const vst3::PClassInfo2 info = []
    {
        vst3::PClassInfo2 made{};
        ZQ_VST3_Factory::classID.copyTo(made.cid);
        made.cardinality = vst3::kManyInstances;
        ZQ_VST3_Text::copyField(made.category, sizeof made.category, "Audio Module Class");
        ZQ_VST3_Text::copyField(made.name, sizeof made.name, "ZOF2");
        made.classFlags = vst3::kSimpleModeSupported;
        ZQ_VST3_Text::copyField(made.subCategories, sizeof made.subCategories, "Fx|Delay");
        ZQ_VST3_Text::copyField(made.vendor, sizeof made.vendor, "q-vo");
        ZQ_VST3_Text::copyField(made.version, sizeof made.version, ZOF2_AudioMan::versionText());
        ZQ_VST3_Text::copyField(made.sdkVersion, sizeof made.sdkVersion, "VST 3.7.0");
        return made;
    }();
    return info;
}
} // namespace

ZQ_VST3_Factory* ZQ_VST3_Factory::acquire()
{
    if (ZQ_VST3_Factory* living = factory.load())
    {
        living->addRef();
        return living;
    }
    auto* made = new ZQ_VST3_Factory();
    factory.store(made);
    return made;
}

vst3::tresult ZQ_VST3_Factory::queryInterface(const vst3::TUID iid, void** object)
{
    if (!object) return vst3::kInvalidArgument;
    if (vst3::FUnknown::iid.equals(iid) || vst3::IPluginFactory::iid.equals(iid) ||
        vst3::IPluginFactory2::iid.equals(iid) || vst3::IPluginFactory3::iid.equals(iid))
    {
        *object = static_cast<vst3::IPluginFactory3*>(this);
        addRef();
        return vst3::kResultOk;
    }
    *object = nullptr;
    return vst3::kNoInterface;
}

vst3::uint32 ZQ_VST3_Factory::addRef()
{
    return ++referenceCount;
}

vst3::uint32 ZQ_VST3_Factory::release()
{
    const uint32_t left = --referenceCount;
    if (left == 0)
    {
        ZQ_VST3_Factory* self = this;
        factory.compare_exchange_strong(self, nullptr);
        delete this;
    }
    return left;
}

vst3::tresult ZQ_VST3_Factory::getFactoryInfo(vst3::PFactoryInfo* info)
{
    if (!info) return vst3::kInvalidArgument;
    *info = factoryInfo();
    return vst3::kResultOk;
}

vst3::int32 ZQ_VST3_Factory::countClasses()
{
    return 1;
}

vst3::tresult ZQ_VST3_Factory::getClassInfo(vst3::int32 index, vst3::PClassInfo* info)
{
    if (!info || index != 0) return vst3::kInvalidArgument;
    const vst3::PClassInfo2& full = classInfo();
    std::memcpy(info->cid, full.cid, sizeof info->cid);
    info->cardinality = full.cardinality;
    std::memcpy(info->category, full.category, sizeof info->category);
    std::memcpy(info->name, full.name, sizeof info->name);
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Factory::getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info)
{
    if (!info || index != 0) return vst3::kInvalidArgument;
    *info = classInfo();
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Factory::getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info)
{
    if (!info || index != 0) return vst3::kInvalidArgument;
    const vst3::PClassInfo2& full = classInfo();
    std::memcpy(info->cid, full.cid, sizeof info->cid);
    info->cardinality = full.cardinality;
    std::memcpy(info->category, full.category, sizeof info->category);
    ZQ_VST3_Text::widen(info->name, 64, full.name);
    info->classFlags = full.classFlags;
    std::memcpy(info->subCategories, full.subCategories, sizeof info->subCategories);
    ZQ_VST3_Text::widen(info->vendor, 64, full.vendor);
    ZQ_VST3_Text::widen(info->version, 64, full.version);
    ZQ_VST3_Text::widen(info->sdkVersion, 64, full.sdkVersion);
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Factory::createInstance(vst3::FIDString cid, vst3::FIDString iid, void** object)
{
    if (!object) return vst3::kInvalidArgument;
    *object = nullptr;
    if (!classID.equals(cid)) return vst3::kNoInterface;
    auto* instance = new ZQ_VST3_Processor_ZOF2();
    const vst3::tresult result = instance->queryInterface(iid, object);
    instance->release(); // the caller's reference, when the query gave one, keeps it alive
    return result;
}

vst3::tresult ZQ_VST3_Factory::setHostContext(vst3::FUnknown*)
{
    return vst3::kNotImplemented;
}
