/*
 * Loads audio, video and animated-image objects from titles written with the reader test support,
 * and checks their fields across file versions. LoadMedia writes four resources, a page holding
 * object 10 and a page 3 after it; LoadMediaObject also requires a load with no messages and page
 * 3 present, which shows the whole record was read. Further tests cover records that end early,
 * sources that need a player, resources dropped from the title, and corrupt or oversized lists.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/ObjMedia.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace obj_media_test {

using namespace readertest;

namespace {

// Resources 65 (a picture), 66 (a player skin), 67 (the object's file, path given), 68 (a
// file that is not on disk, unless `packaged`), page 2 holding object 10, and page 3 after it.
struct MediaTitle {
  std::int32_t version = 10;
  std::u16string main_path = u"clip.flv";
  bool all_packaged = true;
};

// The content part of the media object defaults to resource 67, the object's own file, when the
// caller gives no resource; `own` builds the record that belongs to the kind.
LoadResult LoadMedia(CTitleData& title, const MediaTitle& setup, std::uint32_t kind,
                     const std::function<Record(const TitleWriter&)>& own, ContentFields content = {}) {
  TitleWriter writer("QZT", setup.version);
  writer.Resources({{.id = 65, .path = u"button.png", .offset = 100},
                    {.id = 66, .name = u"Skin", .path = u"skin.swf", .offset = 200},
                    {.id = 67, .path = setup.main_path, .offset = 300},
                    {.id = 68, .path = u"missing-file.png", .offset = setup.all_packaged ? 400 : 0}});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  if (content.resource == 0) content.resource = 67;
  writer.Content(kind, writer.ContentBody(Base(10, 2, u"Media"), content, own(writer)));
  writer.Plate("PAGE", Node(3, 1, u"After"));
  return Load(title, writer.Build());
}

// Returns null when object 10 is not of type T, so callers check the pointer before using it.
template <typename T>
T* LoadMediaObject(CTitleData& title, const MediaTitle& setup, std::uint32_t kind,
                   const std::function<Record(const TitleWriter&)>& own, ContentFields content = {}) {
  EXPECT_TRUE(LoadMedia(title, setup, kind, own, content).messages.empty());
  EXPECT_NE(title.FindObjectById(3), nullptr);
  return dynamic_cast<T*>(title.FindObjectById(10));
}

// Gives 0 for a reference that holds no resource, which lets a test compare a dropped reference
// with an id.
std::int32_t IdOf(const CResRef& ref) { return ref.Get() ? ref.Get()->GetId() : 0; }

// The first event has a go-to action aimed at page 3 and a time of 1500 for "0:01.5"; the second
// writes only its name, so everything else must keep its default.
const std::vector<MediaEventFields> kEvents = {
    {.name = u"cue1",
     .item = {.type = kActionGoTo, .target_kind = kGoToNode, .target = 3, .resource = 65, .window_width = 320},
     .time_text = u"0:01.5",
     .time = 1500},
    {.name = u"only a name", .name_only = true},
};

// Both events as written, the first resolved to page 3.
void ExpectEvents(CTitleData& title, CMediaObject& media) {
  ASSERT_EQ(media.media_events.size(), 2u);
  const CMediaEvent& first = *media.media_events[0];
  EXPECT_EQ(first.name, u"cue1");
  EXPECT_EQ(first.time_text, u"0:01.5");
  EXPECT_EQ(first.time, 1500u);
  EXPECT_EQ(first.item.action_type, kActionGoTo);
  EXPECT_EQ(first.item.target, title.FindObjectById(3));
  EXPECT_EQ(first.item.window_width, 320);
  EXPECT_EQ(IdOf(first.item.resource), 65);
  const CMediaEvent& second = *media.media_events[1];
  EXPECT_EQ(second.name, u"only a name");
  EXPECT_EQ(second.item.action_type, kActionNone);
  EXPECT_EQ(second.time, 0u);
  EXPECT_TRUE(second.time_text.empty());

  std::vector<CActionItem*> items;
  std::vector<CBaseObject*> owners;
  // Collecting action items gives one item per event, in event order, each owned by the media
  // object itself.
  media.CollectActionItems(items, owners);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], &first.item);
  EXPECT_EQ(owners[1], &media);
}

// Versions 1, 2 and 7 store the geometry in the older form and 8 to 10 in the newer one, so both
// forms are read.
const std::int32_t kVersions[] = {1, 2, 7, 8, 9, 10};

// Geometry of the content part, stored differently before version 8.
const ContentFields kPlace{.x = 10, .y = 20, .width = 160, .height = 90, .resource = 67};

}  // namespace

TEST(ObjMedia, AudioAcrossVersions) {
  for (std::int32_t version : kVersions) {
    SCOPED_TRACE(version);
    CTitleData title;
    const AudioFields fields{.controller = kAudioControllerCustomImage,
                             .loop = 1,
                             .reference = {.id = 5, .kind = 2, .texts = {u"ref"}},
                             .source_kind = kSourceRealMedia,
                             .address = u"#42#rtsp://host/song.rm",
                             .autostart = 1,
                             .events = kEvents,
                             .custom_image = 65};
    CObjAudio* audio = LoadMediaObject<CObjAudio>(
        title, {.version = version}, kObjectAudio, [&](const TitleWriter& w) { return w.AudioOwn(fields); }, kPlace);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetObjectKind(), kObjectAudio);
    // The rect is built from position and size: 10 + 160 = 170 and 20 + 90 = 110.
    EXPECT_EQ(audio->GetRect(), (ObjectRect{10, 20, 170, 110}));
    EXPECT_EQ(IdOf(audio->GetResourceRef()), 67);
    EXPECT_EQ(audio->controller_type, kAudioControllerCustomImage);
    EXPECT_EQ(audio->loop, 1);
    EXPECT_EQ(audio->reference.GetId(), 5);
    EXPECT_EQ(audio->reference.GetText(0), u"ref");
    EXPECT_EQ(audio->source_kind, kSourceRealMedia);
    EXPECT_EQ(audio->address, u"rtsp://host/song.rm");
    EXPECT_EQ(IdOf(audio->skin), 0x42);
    EXPECT_EQ(audio->autostart, 1);
    EXPECT_EQ(IdOf(audio->custom_image), 65);
    ExpectEvents(title, *audio);
    EXPECT_TRUE(audio->HasClickAction());
    EXPECT_TRUE(audio->IsResizable());
    EXPECT_TRUE(audio->HasExternalSource());
    EXPECT_TRUE(audio->UsesRealPlayer());
    // The main file clip.flv makes this a flash video file, even though the source kind is
    // RealMedia.
    EXPECT_TRUE(audio->IsFlashVideoFile());
    EXPECT_FALSE(audio->IsControlHosted());
  }
}

TEST(ObjMedia, VideoAcrossVersions) {
  for (std::int32_t version : kVersions) {
    SCOPED_TRACE(version);
    CTitleData title;
    const VideoFields fields{.controller_shown = 0,
                             .loop = 1,
                             .reference = {.id = 6},
                             .source_kind = kSourceYouTube,
                             .address = u"#1F#abcdef",
                             .autostart = 1,
                             .events = kEvents};
    CObjVideo* video = LoadMediaObject<CObjVideo>(
        title, {.version = version, .main_path = u"film.mp4"}, kObjectVideo,
        [&](const TitleWriter& w) { return w.VideoOwn(fields); }, kPlace);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetRect(), (ObjectRect{10, 20, 170, 110}));
    EXPECT_EQ(video->controller_shown, 0);
    EXPECT_EQ(video->loop, 1);
    EXPECT_EQ(video->reference.GetId(), 6);
    EXPECT_EQ(video->address, u"abcdef");
    // The address prefix "#1F#" names skin id 0x1F; no such resource exists, so the skin stays
    // empty while the rest still becomes the address.
    EXPECT_EQ(video->skin.Get(), nullptr);  // no resource 31
    EXPECT_EQ(video->autostart, 1);
    ExpectEvents(title, *video);
    EXPECT_TRUE(video->IsYouTubeSource());
    EXPECT_FALSE(video->IsWebVideoSource());
    EXPECT_FALSE(video->UsesRealPlayer());
    EXPECT_TRUE(video->HasExternalSource());
    EXPECT_TRUE(video->IsControlHosted());
    EXPECT_FALSE(video->HasClickAction());
  }
}

TEST(ObjMedia, AnimImageAcrossVersions) {
  for (std::int32_t version : kVersions) {
    SCOPED_TRACE(version);
    CTitleData title;
    const AnimImageFields fields{.autostart = 0,
                                 .reference = {.id = 7},
                                 .names = {u"logo", u"speed", u"unpaired"},
                                 .values = {u"~~~RESID~~~65", u" 12 "}};
    CObjAnimImage* anim = LoadMediaObject<CObjAnimImage>(
        title, {.version = version, .main_path = u"movie.SWF"}, kObjectAnimImage,
        [&](const TitleWriter& w) { return w.AnimImageOwn(fields); }, kPlace);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetRect(), (ObjectRect{10, 20, 170, 110}));
    EXPECT_EQ(anim->autostart, 0);
    EXPECT_EQ(anim->reference.GetId(), 7);
    // The kind is found from the main file movie.SWF, in upper case.
    EXPECT_EQ(anim->file_kind, kAnimationFlash);
    EXPECT_TRUE(anim->IsControlHosted());
    // A name without a value makes no parameter.
    ASSERT_EQ(anim->flash_params.size(), 2u);
    EXPECT_EQ(anim->flash_params[0]->GetName(), u"logo");
    EXPECT_EQ(anim->flash_params[0]->GetValueText(), u"button.png");
    EXPECT_EQ(anim->flash_params[1]->GetValueText(), u" 12 ");
  }
}

TEST(ObjMedia, GifAnimationIsNotHosted) {
  CTitleData title;
  CObjAnimImage* anim = LoadMediaObject<CObjAnimImage>(title, {.main_path = u"wave.gif"}, kObjectAnimImage,
                                                       [](const TitleWriter& w) { return w.AnimImageOwn({}); });
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->file_kind, kAnimationGif);
  EXPECT_FALSE(anim->IsControlHosted());
  EXPECT_EQ(anim->autostart, 1);
  EXPECT_TRUE(anim->flash_params.empty());
  // Made without a record, the kind comes from the resource at once.
  EXPECT_EQ(CObjAnimImage(title, nullptr, anim->GetResourceRef()).file_kind, kAnimationGif);
  EXPECT_EQ(CObjAnimImage(title, nullptr).file_kind, kAnimationOther);
}

TEST(ObjMedia, RecordsEndingEarlyKeepDefaults) {
  {
    CTitleData title;
    CObjAudio* audio =
        LoadMediaObject<CObjAudio>(title, {}, kObjectAudio, [](const TitleWriter& w) { return w.NewRecord(); });
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->controller_type, kAudioControllerIcon);
    EXPECT_TRUE(audio->IsVisual());
    EXPECT_FALSE(audio->IsResizable());
    EXPECT_EQ(audio->source_kind, kSourceResource);
    EXPECT_FALSE(audio->HasExternalSource());
  }
  {
    // Controller type 0 draws nothing; the record ends after the events (no custom image).
    CTitleData title;
    CObjAudio* audio =
        LoadMediaObject<CObjAudio>(title, {.main_path = u"song.wav"}, kObjectAudio, [](const TitleWriter& w) {
          return w.AudioOwn({.controller = kAudioControllerNone, .address = u"plain", .custom_image = {}});
        });
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->IsVisual());
    EXPECT_FALSE(audio->IsResizable());
    EXPECT_EQ(audio->address, u"plain");
    EXPECT_EQ(audio->skin.Get(), nullptr);
    EXPECT_EQ(audio->custom_image.Get(), nullptr);
    EXPECT_FALSE(audio->UsesRealPlayer());  // kind 0 with an address, and a WAV file
    EXPECT_FALSE(audio->IsFlashVideoFile());
  }
  {
    CTitleData title;
    CObjVideo* video =
        LoadMediaObject<CObjVideo>(title, {}, kObjectVideo, [](const TitleWriter& w) { return w.NewRecord().Int(0); });
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->controller_shown, 0);
    EXPECT_EQ(video->loop, 0);
    EXPECT_TRUE(video->media_events.empty());
  }
}

TEST(ObjMedia, RealMediaFileAndWebSources) {
  CTitleData title;
  // A RealMedia source uses the player only once it has an address, and only while the source kind
  // is still RealMedia.
  CObjVideo video(title, nullptr);
  video.source_kind = kSourceRealMedia;
  EXPECT_FALSE(video.UsesRealPlayer());  // no address
  video.address = u"rtsp://host/film";
  EXPECT_TRUE(video.UsesRealPlayer());
  video.source_kind = kSourceWebVideo;
  EXPECT_TRUE(video.IsWebVideoSource());
  EXPECT_FALSE(video.IsYouTubeSource());
  EXPECT_FALSE(video.UsesRealPlayer());

  CTitleData title2;
  // A main file ending in .RM uses the player even though the source kind is the resource, which
  // is not an external source.
  CObjVideo* real = LoadMediaObject<CObjVideo>(title2, {.main_path = u"film.RM"}, kObjectVideo,
                                               [](const TitleWriter& w) { return w.VideoOwn({}); });
  ASSERT_NE(real, nullptr);
  EXPECT_TRUE(real->UsesRealPlayer());
  EXPECT_FALSE(real->HasExternalSource());
}

TEST(ObjMedia, DroppedResourcesLeaveNoHolder) {
  CTitleData title;
  // Objects 10, 11 and 12 share page 2; the animation's own resource is 66, the skin, and the
  // audio and video objects use 67.
  TitleWriter writer("QZT", 10);
  writer.Resources({{.id = 65, .path = u"button.png", .offset = 100},
                    {.id = 66, .path = u"skin.swf", .offset = 200},
                    {.id = 67, .path = u"clip.flv", .offset = 300}});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  const AudioFields audio{.controller = 3,
                          .address = u"#42#clip",
                          .events = {{.name = u"e", .item = {.type = kActionShow, .resource = 65}}},
                          .custom_image = 65};
  writer.Content(kObjectAudio, writer.ContentBody(Base(10, 2), {.resource = 67}, writer.AudioOwn(audio)));
  const VideoFields video{.source_kind = kSourceWebVideo, .address = u"#42#http://host/v.flv"};
  writer.Content(kObjectVideo, writer.ContentBody(Base(11, 2), {.resource = 67}, writer.VideoOwn(video)));
  // The third value has a clip parameter block before its resource marker, and it still resolves
  // to resource 65.
  const AnimImageFields anim{.names = {u"a", u"b", u"c"},
                             .values = {u"~~~RESID~~~65", u"~~~RESID~~~66",
                                        u"~~~CLIPFLASHPARAM~~~~~~TYPEID~~~0~~~ENDCLIPFLASHPARAM~~~~~~RESID~~~65"}};
  writer.Content(kObjectAnimImage, writer.ContentBody(Base(12, 2), {.resource = 66}, writer.AnimImageOwn(anim)));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  auto* audio_object = dynamic_cast<CObjAudio*>(title.FindObjectById(10));
  auto* video_object = dynamic_cast<CObjVideo*>(title.FindObjectById(11));
  auto* anim_object = dynamic_cast<CObjAnimImage*>(title.FindObjectById(12));
  ASSERT_TRUE(audio_object && video_object && anim_object);
  ASSERT_EQ(anim_object->flash_params.size(), 3u);
  ASSERT_EQ(IdOf(audio_object->skin), 66);
  ASSERT_EQ(IdOf(audio_object->custom_image), 65);
  ASSERT_EQ(IdOf(video_object->skin), 66);
  ASSERT_EQ(IdOf(audio_object->media_events[0]->item.resource), 65);

  // The resources stay alive here, so only the holders themselves can forget them.
  const std::shared_ptr<CRes> picture = title.FindResourceById(65);
  const std::shared_ptr<CRes> skin = title.FindResourceById(66);
  // Removing 65 clears every reference to it, including event action items and parameters, and
  // leaves the references to 66 and 67 in place.
  RemoveResourceReferences(*title.GetRoot(), *picture);
  EXPECT_EQ(audio_object->custom_image.Get(), nullptr);
  EXPECT_EQ(audio_object->media_events[0]->item.resource.Get(), nullptr);
  EXPECT_EQ(anim_object->flash_params[0]->GetResource(), nullptr);
  EXPECT_EQ(anim_object->flash_params[2]->GetResource(), nullptr);
  EXPECT_EQ(anim_object->flash_params[1]->GetResource(), skin.get());
  EXPECT_EQ(IdOf(audio_object->skin), 66);

  // Removing 66 clears both skins, parameter 1 and the animation's own main resource, while the
  // audio object's main file 67 stays.
  RemoveResourceReferences(*title.GetRoot(), *skin);
  EXPECT_EQ(audio_object->skin.Get(), nullptr);
  EXPECT_EQ(video_object->skin.Get(), nullptr);
  EXPECT_EQ(anim_object->flash_params[1]->GetResource(), nullptr);
  EXPECT_EQ(anim_object->GetResource(), nullptr);
  EXPECT_EQ(IdOf(audio_object->GetResourceRef()), 67);
  // A parameter that lost its resource gives the control an empty value.
  EXPECT_EQ(anim_object->flash_params[1]->GetValueText(), u"");
}

TEST(ObjMedia, MissingFilesAreForgottenByTheirHolders) {
  CTitleData title;
  // The address prefix "#44#" names resource 68 as the skin, and it is also the custom image; with
  // the title not packaged, 68 is dropped when loading.
  const AudioFields fields{.controller = 3, .address = u"#44#x", .custom_image = 68};
  const LoadResult result =
      LoadMedia(title, {.all_packaged = false}, kObjectAudio, [&](const TitleWriter& w) { return w.AudioOwn(fields); });
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(title.FindResourceById(68), nullptr);
  auto* audio = dynamic_cast<CObjAudio*>(title.FindObjectById(10));
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->custom_image.Get(), nullptr);
  EXPECT_EQ(audio->skin.Get(), nullptr);
  // The stored id is also reset to 0, not just the resolved pointer.
  EXPECT_EQ(audio->custom_image.StoredValue(), 0);
}

TEST(ObjMedia, MoreFlashValuesThanNamesIsCorrupt) {
  const struct {
    const char* name;
    std::vector<std::u16string> names, values;
    bool corrupt;
  } cases[] = {
      {"more values", {u"a"}, {u"1", u"2"}, true},
      {"values without names", {}, {u"1"}, true},
      {"as many", {u"a", u"b"}, {u"1", u"2"}, false},
      {"fewer values", {u"a", u"b"}, {u"1"}, false},
  };
  // A fresh title each case, since a corrupt load leaves the title only partly read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleData title;
    const LoadResult result =
        LoadMedia(title, {.main_path = u"movie.swf"}, kObjectAnimImage,
                  [&](const TitleWriter& w) { return w.AnimImageOwn({.names = c.names, .values = c.values}); });
    if (c.corrupt) {
      // Only message 32005 is reported, once, and loading stops inside object 10's record.
      EXPECT_EQ(result.messages, std::vector<std::uint32_t>{32005});
      // Reading stopped inside the record: the page after it was never read.
      EXPECT_EQ(title.FindObjectById(3), nullptr);
    } else {
      EXPECT_TRUE(result.messages.empty());
      ASSERT_NE(title.FindObjectById(3), nullptr);
      auto* anim = dynamic_cast<CObjAnimImage*>(title.FindObjectById(10));
      ASSERT_NE(anim, nullptr);
      // With fewer values than names, each value still makes a parameter, so the count equals the
      // number of values.
      EXPECT_EQ(anim->flash_params.size(), c.values.size());
    }
  }
}

TEST(ObjMedia, MediaEventListStopsAtTheRecordLimit) {
  // A count of events far beyond what the record holds reads the events that are there.
  CTitleData title;
  CObjVideo* video = LoadMediaObject<CObjVideo>(title, {}, kObjectVideo, [](const TitleWriter& w) {
    Record own = w.NewRecord();
    // The record is built field by field so that its event count can be set to one million, with
    // only one event body after it.
    own.Int(1).Int(0).Append(w.ReferenceBody({})).Int(0).String(u"").Int(0).UInt(1000000);
    own.Append(w.MediaEventBody({.name = u"one", .time = 5}));
    return own;
  });
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->media_events.size(), 1u);
  EXPECT_EQ(video->media_events[0]->time, 5u);
}

}  // namespace obj_media_test
