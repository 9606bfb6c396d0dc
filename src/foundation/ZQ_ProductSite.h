#pragma once
// The maker's web site, named by the plug-in formats' descriptions and opened by the editor.
inline constexpr const char* makerSiteAddress = "https://www.q-vo.com";
