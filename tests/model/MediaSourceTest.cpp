/*
 * Table tests for the helpers that classify media by path or extension: animation kind, RealMedia
 * and FLV detection, audio class and video player, and splitting a leading "#id#" skin prefix off
 * an address.
 */
#include <gtest/gtest.h>

#include "model/MediaSource.h"

namespace media_source_test {

namespace {

struct PathCase {
  std::u16string_view path;
  std::int32_t animation_kind;
  bool real_media;
  bool flv;
};

}  // namespace

// The extension after the last dot of the last path component decides, ignoring case.
// "anim.gif.bak" and "folder.swf\\clip" are not animations. Only ra, ram, rm and rmm count as
// RealMedia. A bare "flv" counts as FLV, but a bare "ram" is not RealMedia.
TEST(MediaSource, FileKindsByExtension) {
  const PathCase cases[] = {
      {u"movie.Swf", kAnimationFlash, false, false},
      {u"intro.spl", kAnimationFlash, false, false},
      {u"anim.gif", kAnimationGif, false, false},
      {u"ANIM.GIF", kAnimationGif, false, false},
      {u"anim.gif.bak", kAnimationOther, false, false},
      {u"noextension", kAnimationOther, false, false},
      {u"", kAnimationOther, false, false},
      {u"folder.swf\\clip", kAnimationOther, false, false},
      {u"song.RAM", kAnimationOther, true, false},
      {u"song.ra", kAnimationOther, true, false},
      {u"song.rm", kAnimationOther, true, false},
      {u"song.rmm", kAnimationOther, true, false},
      {u"song.rmvb", kAnimationOther, false, false},
      {u"song.r", kAnimationOther, false, false},
      {u"ram", kAnimationOther, false, false},
      {u"clip.flv", kAnimationOther, false, true},
      {u"CLIP.FLV", kAnimationOther, false, true},
      {u"flv", kAnimationOther, false, true},
      {u"clip.flv.mp4", kAnimationOther, false, false},
      {u"clip.fl", kAnimationOther, false, false},
  };
  for (const PathCase& c : cases) {
    const std::string name(c.path.begin(), c.path.end());
    EXPECT_EQ(GetAnimationFileKind(c.path), c.animation_kind) << name;
    EXPECT_EQ(IsRealMediaFile(c.path), c.real_media) << name;
    EXPECT_EQ(IsFlvFile(c.path), c.flv) << name;
  }
}

// Extensions are given with their dot. Matches are exact, not by prefix, so ".mp4v" uses MCI while
// ".MP4" uses QuickTime.
TEST(MediaSource, PlayerChoiceByExtension) {
  const struct {
    std::u16string_view extension;
    std::int32_t audio_class;
    std::int32_t video_player;
  } cases[] = {
      {u"", kAudioFileNone, kVideoPlayerNone},           {u".mp3", kAudioFileSimple, kVideoPlayerMci},
      {u".WAV", kAudioFileSimple, kVideoPlayerMci},      {u".ra", kAudioFileSimple, kVideoPlayerMci},
      {u".Rm", kAudioFileSimple, kVideoPlayerMci},       {u".mid", kAudioFileOther, kVideoPlayerMci},
      {u".MP4", kAudioFileOther, kVideoPlayerQuickTime}, {u".mov", kAudioFileOther, kVideoPlayerQuickTime},
      {u".avi", kAudioFileOther, kVideoPlayerMci},       {u".mp4v", kAudioFileOther, kVideoPlayerMci},
  };
  for (const auto& c : cases) {
    const std::string name(c.extension.begin(), c.extension.end());
    EXPECT_EQ(GetAudioFileClass(c.extension), c.audio_class) << name;
    EXPECT_EQ(GetVideoPlayerKind(c.extension), c.video_player) << name;
  }
}

// The text between the first two '#' signs is read as a hexadecimal skin id in either case (1F
// gives 31). The prefix is removed even when it is unreadable, as with "#zz#clip", which gives 0
// and "clip". A missing closing '#' leaves an empty address, and later '#' signs stay in the
// address.
TEST(MediaSource, SkinPrefixOfAnAddress) {
  const struct {
    std::u16string_view stored;
    std::int32_t skin_id;
    std::u16string_view address;
  } cases[] = {
      {u"#1F#rtmp://host/clip", 31, u"rtmp://host/clip"},
      {u"#1F#", 31, u""},
      {u"#1f#a", 31, u"a"},
      {u"#1F", 31, u""},
      {u"#1F#http://host/page#part", 31, u"http://host/page#part"},
      {u"http://host/clip.flv", 0, u"http://host/clip.flv"},
      {u"", 0, u""},
      {u"##", 0, u""},
      {u"#zz#clip", 0, u"clip"},
  };
  for (const auto& c : cases) {
    const std::string name(c.stored.begin(), c.stored.end());
    const SkinnedAddress split = SplitSkinPrefix(c.stored);
    EXPECT_EQ(split.skin_id, c.skin_id) << name;
    EXPECT_EQ(split.address, c.address) << name;
  }
}

}  // namespace media_source_test
