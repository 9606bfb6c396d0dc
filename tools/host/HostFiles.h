#pragma once
// Files the host writes whole: made under a temporary name beside the target and renamed over it once
// complete, so that a write that fails part way (a full disk) leaves the file that was there, or none,
// and nothing half written.
#include <functional>
#include <string>

// `write` makes the whole file at the temporary path it is given, throwing HostError when it cannot.
// Throws HostError naming `path`.
void replaceFile(const std::string& path, const std::function<void(const std::string& temporary)>& write);
// The bytes as the file's whole content.
void writeWholeFile(const std::string& path, const std::string& bytes);
