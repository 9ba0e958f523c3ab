/*
 * The extension tests compare ASCII letters without regard to case on the text after the last dot.
 * SplitSkinPrefix parses a hex skin id out of the front of a stored address.
 */
#include "model/MediaSource.h"

#include "model/Utilities.h"

namespace {

// Only A to Z are lowered; every other character compares as it is.
char16_t LowerAscii(char16_t ch) { return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch; }

// The text after the last dot; none when there is no dot.
bool ExtensionAfterDot(std::u16string_view path, std::u16string_view& extension) {
  // "a.b.gif" gives "gif", and "clip." gives an empty extension.
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  extension = path.substr(dot + 1);
  return true;
}

}  // namespace

bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::int32_t GetAnimationFileKind(std::u16string_view path) {
  std::u16string_view extension;
  if (!ExtensionAfterDot(path, extension)) return kAnimationOther;
  if (EqualsNoCaseAscii(extension, u"gif")) return kAnimationGif;
  if (EqualsNoCaseAscii(extension, u"swf") || EqualsNoCaseAscii(extension, u"spl")) return kAnimationFlash;
  return kAnimationOther;
}

bool IsRealMediaFile(std::u16string_view path) {
  std::u16string_view extension;
  if (!ExtensionAfterDot(path, extension)) return false;
  extension = extension.substr(0, 4);
  for (std::u16string_view real : {u"ra", u"ram", u"rm", u"rmm"}) {
    if (EqualsNoCaseAscii(extension, real)) return true;
  }
  return false;
}

bool IsFlvFile(std::u16string_view path) {
  if (path.empty()) return false;
  // Starts as the whole text, so a path without a dot is compared itself: both "flv" and
  // "movie.FLV" are true.
  std::u16string_view extension = path;
  ExtensionAfterDot(path, extension);
  return EqualsNoCaseAscii(extension, u"flv");
}

std::int32_t GetAudioFileClass(std::u16string_view extension) {
  if (extension.empty()) return kAudioFileNone;
  // The extension keeps its dot, so IsRealMediaFile takes "ra" from ".ra" after that dot.
  if (IsRealMediaFile(extension) || EqualsNoCaseAscii(extension, u".mp3") || EqualsNoCaseAscii(extension, u".wav")) {
    return kAudioFileSimple;
  }
  return kAudioFileOther;
}

std::int32_t GetVideoPlayerKind(std::u16string_view extension) {
  if (extension.empty()) return kVideoPlayerNone;
  if (EqualsNoCaseAscii(extension, u".mov") || EqualsNoCaseAscii(extension, u".mp4")) return kVideoPlayerQuickTime;
  // Any non-empty extension other than .mov and .mp4 goes to the MCI player.
  return kVideoPlayerMci;
}

SkinnedAddress SplitSkinPrefix(std::u16string_view stored) {
  SkinnedAddress result;
  if (stored.find(u'#') == std::u16string_view::npos) {
    result.address = std::u16string(stored);
    return result;
  }
  // The first run of characters other than "#" is the id; the address follows the "#"
  // that closes it.
  const std::size_t begin = stored.find_first_not_of(u'#');
  // A text made only of "#" gives skin id 0 and an empty address.
  if (begin == std::u16string_view::npos) return result;
  std::size_t end = stored.find(u'#', begin);
  if (end == std::u16string_view::npos) end = stored.size();
  // "#1A#clip.flv" gives id 0x1A (26) and address "clip.flv", while "#1A" alone gives 26 and an
  // empty address.
  result.skin_id = std::int32_t(ParseHexNumber(stored.substr(begin, end - begin)));
  if (end < stored.size()) result.address = std::u16string(stored.substr(end + 1));
  return result;
}
