#pragma once
// The formatters every editor offers, under the names GUI scripts give control ports.
class ZQ_ValueToStringObject;

// A new sibling chain: "generic", "ratio", "hertz", "msec", "percent", "mix", "balance", "dbval", "ips",
// "onoff", "empty", "onetwo", "bipolarUnipolar". The caller owns it; deleting the first deletes all.
// Look formatters up with findValueToString on the first.
ZQ_ValueToStringObject* createStandardValueToStrings();
