#pragma once
// The small tests that choose how a media object plays: file kinds by extension, the
// RealMedia and Flash video checks, and the skin that a streamed address carries in front.

#include <cstdint>
#include <string>
#include <string_view>

enum AnimationFileKind : std::int32_t {
  kAnimationGif = 0,
  kAnimationFlash = 1,
  kAnimationOther = 666,
};

enum MediaSourceKind : std::int32_t {
  kSourceResource = 0,
  kSourceRealMedia = 1,
  kSourceYouTube = 3,
  kSourceWebVideo = 4,
};

enum VideoPlayerKind : std::int32_t {
  kVideoPlayerNone = 0,
  kVideoPlayerMci = 9,
  kVideoPlayerQuickTime = 21,
};

enum AudioFileClass : std::int32_t {
  kAudioFileNone = 0,
  kAudioFileSimple = 1,  // RealMedia, MP3 and WAV
  kAudioFileOther = 2,
};

// 0 for ".gif", 1 for ".swf" and ".spl", 666 for anything else or no extension.
std::int32_t GetAnimationFileKind(std::u16string_view path);
// ".ra", ".ram", ".rm" or ".rmm".
bool IsRealMediaFile(std::u16string_view path);
// The extension, or the whole text when it has no dot, is "flv".
bool IsFlvFile(std::u16string_view path);
// `extension` carries its dot.
std::int32_t GetAudioFileClass(std::u16string_view extension);
std::int32_t GetVideoPlayerKind(std::u16string_view extension);

// The stored address "#<skin id in hex>#<address>" split into its parts. An address
// without "#" has no skin id (0).
struct SkinnedAddress {
  std::int32_t skin_id = 0;
  std::u16string address;
};
SkinnedAddress SplitSkinPrefix(std::u16string_view stored);

// Compares ASCII letters without regard to case.
bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b);
