#pragma once
// Reading one field of a parameter record, shared by the parameter properties.
class ZQ_ScriptParamHost;

float readParameterFloat(ZQ_ScriptParamHost& host, int index, int selector);
int readParameterInt(ZQ_ScriptParamHost& host, int index, int selector);
