#pragma once
// The maker's web site, named by the plug-in formats' descriptions and opened by the editor, and the
// pages of the editor's help menu.
inline constexpr const char* makerSiteAddress = "https://www.q-vo.com";
inline constexpr const char* makerSiteName = "www.q-vo.com";
inline constexpr const char* makerForumAddress = "https://www.q-vo.com/forum";
inline constexpr const char* makerTwitterAddress = "https://twitter.com/qvo_audio";
inline constexpr const char* makerFacebookAddress = "https://www.facebook.com/qvo.audio";
inline constexpr const char* makerYouTubeAddress = "https://www.youtube.com/@qvo_audio";
