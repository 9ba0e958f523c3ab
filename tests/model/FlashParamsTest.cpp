/*
 * Checks how Flash parameters are read from their stored text, shown, and written back.
 * MakeFlashParam picks the kind from the stored text. Text starting with the clip marker becomes a
 * CClipFlashParam with tagged fields; anything else becomes a plain parameter whose value may name
 * a title resource by id. Resource references resolve against the fixture's title, so resource
 * 12's value text is its full path and its display value is its name. Clip parameters store their
 * tagged fields, then the end marker, then the plain value.
 */
#include <gtest/gtest.h>

#include "model/FlashParams.h"
#include "model/StringResource.h"
#include "model/TitleData.h"

namespace flash_params_test {
namespace {

constexpr std::u16string_view kClip = u"~~~CLIPFLASHPARAM~~~";

// A title holding resource 12 (C:\T\media\logo.png, named "Logo").
class FlashParams : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stored path is relative, and ResolvePath joins it to this folder, giving
    // C:\T\media\logo.png.
    title.SetTitleFolder(u"C:\\T");
    auto logo = std::make_shared<CRes>(title);
    logo->SetId(12);
    logo->SetName(u"Logo");
    logo->SetStoredPath(u"media\\logo.png");
    logo->ResolvePath(title);
    title.AddResource(logo);
  }

  std::unique_ptr<CClipFlashParam> Clip(std::u16string_view stored) {
    std::unique_ptr<CFlashParam> param = MakeFlashParam(u"p", stored, title);
    EXPECT_TRUE(param->IsClipParam());
    // release hands ownership over to a unique_ptr of the derived type.
    return std::unique_ptr<CClipFlashParam>(static_cast<CClipFlashParam*>(param.release()));
  }

  CTitleData title;
};

TEST_F(FlashParams, PlainStoredValues) {
  const struct {
    std::u16string_view stored;
    std::int32_t resource_id;  // 0: none
    std::u16string_view value_text;
    std::u16string_view stored_again;
  } cases[] = {
      {u"~~~RESID~~~12", 12, u"C:\\T\\media\\logo.png", u"~~~RESID~~~12"},
      {u"~~~RESID~~~99", 0, u"", u""},
      {u"~~~RESID~~~0", 0, u"", u""},
      {u"~~~RESID~~~-1", 0, u"", u""},
      {u"  twelve  ", 0, u"  twelve  ", u"  twelve  "},
      {u"~~RESID~~~12", 0, u"~~RESID~~~12", u"~~RESID~~~12"},
      {u"x~~~RESID~~~12", 0, u"x~~~RESID~~~12", u"x~~~RESID~~~12"},
      {u"", 0, u"", u""},
  };
  // Only the exact prefix "~~~RESID~~~" at the very start names a resource. An unknown id, 0 or -1
  // leaves no resource, an empty value and empty stored text, while any other text, spaces
  // included, is kept as given.
  for (const auto& c : cases) {
    const std::string name(c.stored.begin(), c.stored.end());
    const std::unique_ptr<CFlashParam> param = MakeFlashParam(u"name", c.stored, title);
    EXPECT_FALSE(param->IsClipParam()) << name;
    EXPECT_EQ(param->GetName(), u"name");
    EXPECT_EQ(param->GetResource() ? param->GetResource()->GetId() : 0, c.resource_id) << name;
    EXPECT_EQ(param->GetValueText(), c.value_text) << name;
    EXPECT_EQ(param->GetStoredText(), c.stored_again) << name;
  }
  // A resource value shows the resource's name; plain text shows itself.
  EXPECT_EQ(MakeFlashParam(u"n", u"~~~RESID~~~12", title)->GetDisplayValue(), u"Logo");
  EXPECT_EQ(MakeFlashParam(u"n", u"plain", title)->GetDisplayValue(), u"plain");
}

TEST_F(FlashParams, EqualityOfPlainParameters) {
  const auto a = MakeFlashParam(u"n", u"~~~RESID~~~12", title);
  const auto b = MakeFlashParam(u"n", u"~~~RESID~~~12", title);
  const auto c = MakeFlashParam(u"n", u"v", title);
  const auto d = MakeFlashParam(u"m", u"v", title);
  EXPECT_TRUE(a->Equals(*a));
  // a and b are separate objects with an equal name and value.
  EXPECT_TRUE(a->Equals(*b));
  EXPECT_TRUE(a->NotEquals(*c));
  // The name takes part in equality: c and d differ only by name.
  EXPECT_TRUE(c->NotEquals(*d));
  // Assign sets the name, value and resource together; the empty reference leaves no resource.
  d->Assign(u"n", u"v", {});
  EXPECT_TRUE(c->Equals(*d));
}

TEST_F(FlashParams, ChoiceOptions) {
  // The option list holds label;value pairs, each ended by '|'; the stored value " l " is trimmed
  // to l.
  auto param = Clip(std::u16string(kClip) +
                    u"~~~TYPEID~~~8~~~TITLENAME~~~Size~~~DESCRIPTION~~~How big~~~OPTLIST~~~Small;s|Large; l |"
                    u"~~~ENDCLIPFLASHPARAM~~~l");
  EXPECT_EQ(param->type_id, kClipParamChoice);
  EXPECT_EQ(param->title, u"Size");
  EXPECT_EQ(param->description, u"How big");
  EXPECT_EQ(param->option_labels, (std::vector<std::u16string>{u"Small", u"Large"}));
  EXPECT_EQ(param->option_values, (std::vector<std::u16string>{u"s", u"l"}));
  EXPECT_EQ(param->GetValueText(), u"l");
  const struct {
    std::u16string_view value;
    std::u16string_view shown;
  } cases[] = {{u"l", u"Large"}, {u" L ", u"Large"}, {u"s", u"Small"}, {u"m", u""}, {u"", u""}};
  // Matching trims and ignores case, so " L " shows Large; a value with no option, or an empty
  // one, shows nothing.
  for (const auto& c : cases) {
    param->Assign(u"p", std::u16string(c.value), {});
    EXPECT_EQ(param->GetDisplayValue(), c.shown) << std::string(c.value.begin(), c.value.end());
  }
  // More values than labels: a match past the labels shows nothing.
  param->option_labels.pop_back();
  // l is the second option, whose label was just removed.
  param->Assign(u"p", u"l", {});
  EXPECT_EQ(param->GetDisplayValue(), u"");
}

TEST_F(FlashParams, ColorAndBooleanDisplay) {
  auto color = Clip(std::u16string(kClip) + u"~~~TYPEID~~~1~~~TITLENAME~~~~~~DESCRIPTION~~~~~~ENDCLIPFLASHPARAM~~~");
  const struct {
    std::u16string_view value;
    std::u16string shown;
  } color_cases[] = {
      {u"#FF0000", LoadStringResource(32125)},  // red: COLORREF 0x0000FF
      {u"#0000ff", LoadStringResource(32127)},  // blue
      {u"#C0C0C0", LoadStringResource(32135)},
      {u"#FFFFFF", LoadStringResource(32124)},
      {u"#123456", u"Custom: #123456"},
      {u"#12345", u"Default"},
      {u"#GG0000", u"Default"},
      {u"red", u"Default"},
  };
  // Known colours show their resource strings; any other valid six-digit hex shows "Custom: " and
  // the text. Anything else, whether too short, non-hex or a colour name, shows "Default".
  for (const auto& c : color_cases) {
    color->Assign(u"p", std::u16string(c.value), {});
    EXPECT_EQ(color->GetDisplayValue(), c.shown) << std::string(c.value.begin(), c.value.end());
  }
  // The resource string keeps its leading space, and so does the display value.
  EXPECT_EQ(LoadStringResource(32125), u" Red");

  auto flag = Clip(std::u16string(kClip) + u"~~~TYPEID~~~3~~~TITLENAME~~~~~~DESCRIPTION~~~~~~ENDCLIPFLASHPARAM~~~");
  const struct {
    std::u16string_view value, shown;
  } flag_cases[] = {{u"TRUE", u"True"}, {u"false", u"False"}, {u"yes", u""}};
  // TRUE and false match regardless of case; any other text shows nothing.
  for (const auto& c : flag_cases) {
    flag->Assign(u"p", std::u16string(c.value), {});
    EXPECT_EQ(flag->GetDisplayValue(), c.shown);
  }
  // Other types show what a plain parameter shows.
  auto text = Clip(std::u16string(kClip) + u"~~~TYPEID~~~5~~~ENDCLIPFLASHPARAM~~~~~~RESID~~~12");
  // The plain value after the end marker names resource 12, so it shows Logo.
  EXPECT_EQ(text->GetDisplayValue(), u"Logo");
}

TEST_F(FlashParams, TaggedTextRoundTrip) {
  CClipFlashParam param;
  // An empty value with a reference to resource 12; the reference becomes the stored RESID value.
  param.Assign(u"p", {}, CResRef(title.FindResourceById(12)));
  param.type_id = kClipParamRecord;
  param.title = u"Records";
  param.description = u"A list; of rows";
  param.record_flag = 1;
  param.image_firsts = {u"a.png", u"b.png"};
  param.image_seconds = {u"A", u"B"};
  param.group = 2;
  param.group_order = 7;
  param.group_description = u"Second group";
  // Tags are written in a fixed order: type, title, description, record when the record flag is
  // set, the image list as first;second| pairs, the group as group;order, the group description,
  // then the end marker and the plain value.
  const std::u16string stored = param.GetStoredText();
  EXPECT_EQ(stored,
            u"~~~CLIPFLASHPARAM~~~~~~TYPEID~~~7~~~TITLENAME~~~Records~~~DESCRIPTION~~~A list; of rows~~~RECORD~~~"
            u"~~~IMGLIST~~~a.png;A|b.png;B|~~~GROUP~~~2;7~~~GROUPDESC~~~Second group~~~ENDCLIPFLASHPARAM~~~"
            u"~~~RESID~~~12");
  // The image list and the group written after the record tag are read back.
  auto back = Clip(stored);
  EXPECT_TRUE(back->EqualsClip(param));
  EXPECT_EQ(back->group_description, u"Second group");
  // The value read back resolves resource 12 to its full path.
  EXPECT_EQ(back->GetValueText(), u"C:\\T\\media\\logo.png");
  EXPECT_EQ(back->GetStoredText(), stored);

  param.type_id = kClipParamNumber;
  param.record_flag = 0;
  // MINMAX is left out while minimum and maximum hold their defaults, and it is written just
  // before IMGLIST once they are set.
  EXPECT_EQ(param.GetStoredText().find(u"~~~MINMAX~~~"), std::u16string::npos);
  param.minimum = -5;
  param.maximum = 10;
  EXPECT_NE(param.GetStoredText().find(u"~~~MINMAX~~~-5;10~~~IMGLIST"), std::u16string::npos);
  back = Clip(param.GetStoredText());
  EXPECT_EQ(back->minimum, -5);
  EXPECT_EQ(back->maximum, 10);
  EXPECT_TRUE(back->EqualsClip(param));
  back->image_seconds = {u"B", u"A"};
  EXPECT_TRUE(back->EqualsClip(param));  // the same entries in another order
  back->group_order = 8;
  // A different group order makes the parameters unequal.
  EXPECT_TRUE(back->NotEqualsClip(param));
}

TEST_F(FlashParams, TaggedTextWithoutEndKeepsNoValue) {
  // Without the end marker the tagged fields are still read, but no value follows them.
  auto param = Clip(std::u16string(kClip) + u"~~~TYPEID~~~0~~~TITLENAME~~~t~~~DESCRIPTION~~~d");
  EXPECT_EQ(param->title, u"t");
  EXPECT_EQ(param->description, u"d");
  EXPECT_EQ(param->GetValueText(), u"");
  EXPECT_EQ(param->GetResource(), nullptr);
  // A clip parameter given plain text later takes it as its value.
  param->SetValueText(u"plain", title);
  EXPECT_EQ(param->GetValueText(), u"plain");
}

}  // namespace
}  // namespace flash_params_test
