#pragma once
// What a modulation client asks of the assigner that linked it: to be kept in the assigner's client
// list (which the assigner's timer keeps current), and whether matrix controls are to be revealed.
class ZQ_View_ModClient;

class iModulationAssigner
{
  public:
    virtual ~iModulationAssigner() = default;
    // Lists the client once; a full list leaves it out.
    virtual void addModClient(ZQ_View_ModClient* client) = 0;
    virtual bool revealsMatrix() const = 0;
};
