#pragma once
// The one factory of the library: one class, the adapter of 'ZOF2', created for the interface the
// host asks for. It lives from the first GetPluginFactory until the host releases it completely.
#include "formats/vst3/abi/Vst3Base.h"

#include <atomic>

class ZQ_VST3_Factory final : public vst3::IPluginFactory3
{
  public:
    // The class identifier: two words of the product, 0x12345678 and 'ZOF2', in the COM layout.
    static constexpr vst3::Uid classID =
        vst3::Uid::fromComWords(0x71566F51, 0x4445C0DE, 0x12345678, 0x5A4F4632);

    // The living factory with one more reference, or a new one with its first.
    static ZQ_VST3_Factory* acquire();

    vst3::tresult queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 countClasses() override;
    vst3::tresult getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString iid, void** object) override;
    vst3::tresult getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult setHostContext(vst3::FUnknown* context) override;

  private:
    ZQ_VST3_Factory() = default;
    ~ZQ_VST3_Factory() = default;

    std::atomic<uint32_t> referenceCount{1};
};
