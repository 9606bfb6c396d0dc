#pragma once
// What a multipoint editor tells the order view attached to it (the order strip of the displays): which
// waves changed, which wave became current through the editor's "Select" port, and that the editor goes.
#include <cstdint>

class ZQ_View_Multipoint;

class ZQ_MultipointOrderView
{
  public:
    virtual void markWaveDirty(int32_t wave) = 0;
    virtual void selectWave(int32_t wave) = 0;
    // The client is being destroyed: the order view forgets it.
    virtual void forgetClient(ZQ_View_Multipoint* client) = 0;

  protected:
    ~ZQ_MultipointOrderView() = default;
};
