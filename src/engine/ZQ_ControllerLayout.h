#pragma once
// The controller layout a plug-in offers to hardware controllers: pages of named sections, each a run
// of parameter slots. NKS controller assignments are built from it.
#include <string>
#include <vector>

struct ZQ_ParameterInfo;

struct ZQ_ControllerLayoutParameter
{
    std::string name;
    const ZQ_ParameterInfo* parameter = nullptr; // null: an empty slot
};

struct ZQ_ControllerLayoutPageSection
{
    std::string name;
    std::vector<ZQ_ControllerLayoutParameter> parameters;
};

struct ZQ_ControllerLayoutPage
{
    std::string name;
    std::vector<ZQ_ControllerLayoutPageSection> sections;
};
