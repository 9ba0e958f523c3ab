// The custom radio-button and check-box pictures of a title's images folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/TitleData.h"
#include "platform/system/Utf.h"
#include "player/FormGlyphPictures.h"
#include "tests/player/ShellTestSupport.h"

namespace form_glyph_pictures_test {

namespace {

class FormGlyphPicturesTest : public testsupport::HeadlessTest {
 protected:
  // A title folder whose images folder holds the files (name, width, height).
  std::u16string TitleFolder(const std::string& name, const std::vector<std::tuple<std::string, int, int>>& files) {
    // Each call builds a folder under HOME named after its case and removes any earlier copy
    // first, so files left by a previous run cannot be found.
    const std::string folder = std::string(std::getenv("HOME")) + "/glyphs-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/images");
    for (const auto& [file, width, height] : files) {
      shelltest::WriteFile(folder + "/images/" + file, shelltest::SolidBmp(width, height, 0x102030));
    }
    return platform::Utf8ToWide(folder);
  }
};

TEST_F(FormGlyphPicturesTest, NamesMatchWhateverTheirCaseAndExtension) {
  CFormGlyphPictures glyphs;
  CTitleData title;
  // The first name differs from the third only by the trailing x, and the names vary in case and
  // extension; the expected sizes show which files were taken.
  title.SetTitleFolder(TitleFolder("case", {{"Dorrimack-Radio_On.BMP", 16, 16},
                                            {"dorrimack-radio_off.bmp", 24, 21},
                                            {"dorrimack-radio_onx.bmp", 40, 40},
                                            {"DORRIMACK-CHECK_ON.bmp", 22, 18}}));
  glyphs.LoadCustomRadioImages(title);
  glyphs.LoadCustomCheckImages(title);
  // 16 comes from "Dorrimack-Radio_On.BMP", not from the 40-pixel "radio_onx" file.
  EXPECT_EQ(glyphs.Size(FormGlyph::RadioOn).width, 16);
  // The radio indicator size, 24 by 21, is the radio_off picture's size.
  EXPECT_EQ(GetRadioIndicatorWidth(), 24);
  EXPECT_EQ(GetRadioIndicatorHeight(), 21);
  // With no check_off file, the check indicator's width follows check_on, 22 pixels.
  EXPECT_EQ(GetCheckIndicatorWidth(), 22);
  EXPECT_EQ(GetCheckIndicatorHeight(), 19);  // below 20: the system's own size
  // No check_off file exists, so that picture stays empty while the other three are loaded.
  EXPECT_TRUE(glyphs.Picture(FormGlyph::CheckOff).IsEmpty());
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(FormGlyphPicturesTest, ATitleWithoutPicturesKeepsNoneOfThePreviousTitles) {
  CFormGlyphPictures glyphs;
  CTitleData first;
  first.SetTitleFolder(TitleFolder("first", {{"dorrimack-radio_on.bmp", 30, 30},
                                             {"dorrimack-radio_off.bmp", 30, 30},
                                             {"dorrimack-check_on.bmp", 32, 32},
                                             {"dorrimack-check_off.bmp", 32, 32}}));
  glyphs.LoadCustomRadioImages(first);
  glyphs.LoadCustomCheckImages(first);
  ASSERT_EQ(GetCheckIndicatorWidth(), 32);
  CTitleData second;
  // An empty images folder is loaded after a title that had all four pictures. It must clear every
  // picture and reset both indicator widths to 19, with nothing left from the 30 and 32 pixel
  // files.
  second.SetTitleFolder(TitleFolder("second", {}));
  glyphs.LoadCustomRadioImages(second);
  glyphs.LoadCustomCheckImages(second);
  for (FormGlyph glyph : {FormGlyph::RadioOn, FormGlyph::RadioOff, FormGlyph::CheckOn, FormGlyph::CheckOff}) {
    EXPECT_TRUE(glyphs.Picture(glyph).IsEmpty());
  }
  EXPECT_EQ(GetRadioIndicatorWidth(), 19);
  EXPECT_EQ(GetCheckIndicatorWidth(), 19);
}

}  // namespace

}  // namespace form_glyph_pictures_test
