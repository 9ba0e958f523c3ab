/*
 * Loads and maintains the content objects for audio, video and animated images. Audio and video
 * share LoadMediaPart, which reads the controller word into a field each subclass chooses, then
 * the loop flag, the reference entry, the source kind and address, autostart and the media events;
 * audio then reads its custom image id. The animated image has a layout of its own: autostart, the
 * reference, a list of names, then values paired with those names into Flash parameters. Each
 * DropResource override calls its base first and then clears any of its own references to the
 * dropped resource.
 */
#include "model/ObjMedia.h"

#include "model/TitleData.h"

CMediaObject::CMediaObject(CTitleData& title, CBaseObject* parent, std::int32_t kind, CResRef resource,
                           std::u16string name)
    : CCWObject(title, parent, kind, std::move(resource), std::move(name)), reference(title) {}

ReadCount CMediaObject::LoadMediaPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count,
                                      std::int32_t& controller) {
  LimitedReader in(stream, limit, count);
  // An immediately invoked lambda lets any failed read return early, while the count read so far
  // is still returned below.
  [&] {
    if (!in.Int(controller) || !in.Int(loop) || !in.Nested([&] { return reference.Load(stream); })) return;
    std::u16string stored;
    if (!in.Int(source_kind) || !in.String(stored)) return;
    // A stored skin id of 0 means no skin; any other id is looked up among the title's resources.
    SkinnedAddress split = SplitSkinPrefix(stored);
    address = std::move(split.address);
    skin = split.skin_id != 0 ? CResRef(title.FindResourceById(split.skin_id)) : CResRef();
    std::int32_t n = 0;
    if (!in.Int(autostart) || !in.Int(n)) return;
    // Cleared first so the list holds only the events of this record.
    media_events.clear();
    // Stops after n events or as soon as the reader reports nothing more, so a zero or negative n
    // reads no events.
    for (std::int32_t i = 0; i < n && in.More(); ++i) {
      auto event = std::make_unique<CMediaEvent>();
      // The event is added whatever the nested read reports.
      in.Nested([&] { return event->Load(title, stream); });
      media_events.push_back(std::move(event));
    }
  }();
  return in.Count();
}

void CMediaObject::ResolveObjectIds(CTitleData& title) {
  for (const auto& event : media_events) event->item.ResolveReferences(title);
}

void CMediaObject::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  if (skin.Is(resource)) skin = {};
  for (const auto& event : media_events) event->item.DropResource(resource);
}

void CMediaObject::CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) {
  CCWObject::CollectActionItems(items, owners);
  for (const auto& event : media_events) {
    items.push_back(&event->item);
    // One owner is pushed for each item, so the two vectors stay index-aligned.
    owners.push_back(this);
  }
}

bool CMediaObject::UsesRealPlayer() const {
  // A RealMedia source kind counts only with a non-empty address; otherwise the resource file's
  // path decides.
  if (source_kind == kSourceRealMedia && !address.empty()) return true;
  const CRes* resource = GetResource();
  return resource && IsRealMediaFile(resource->GetFullPath());
}

CObjAudio::CObjAudio(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CMediaObject(title, parent, kObjectAudio, std::move(resource), std::move(name)) {}

ReadCount CObjAudio::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  // The reader starts at the count LoadMediaPart returns, so the image id is the word after the
  // shared fields.
  LimitedReader in(stream, limit, LoadMediaPart(title, stream, limit, count, controller_type));
  std::int32_t id = 0;
  if (in.Int(id)) LookUpResource(title, id, custom_image);
  return in.Count();
}

void CObjAudio::DropResource(const CRes& resource) {
  CMediaObject::DropResource(resource);
  if (custom_image.Is(resource)) custom_image = {};
}

bool CObjAudio::IsFlashVideoFile() const {
  const CRes* resource = GetResource();
  return resource && IsFlvFile(resource->GetFullPath());
}

CObjVideo::CObjVideo(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CMediaObject(title, parent, kObjectVideo, std::move(resource), std::move(name)) {}

ReadCount CObjVideo::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  // Video stores the shared controller word as whether its controller is shown.
  return LoadMediaPart(title, stream, limit, count, controller_shown);
}

CObjAnimImage::CObjAnimImage(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectAnimImage, std::move(resource), std::move(name)), reference(title) {
  UpdateFileKind();
}

void CObjAnimImage::UpdateFileKind() {
  const CRes* resource = GetResource();
  file_kind = GetAnimationFileKind(resource ? resource->GetFullPath() : std::u16string());
}

ReadCount CObjAnimImage::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  // Recomputed when loading, because the resource may differ from the one passed to the
  // constructor.
  UpdateFileKind();
  LimitedReader in(stream, limit, count);
  std::unique_ptr<std::vector<std::u16string>> names;
  [&] {
    if (!in.Int(autostart) || !in.Nested([&] { return reference.Load(stream); })) return;
    if (!in.Nested([&] { return ReadStreamStringList(stream, &names); })) return;
    flash_params.clear();
    in.Nested([&] {
      // The first word gives the number of values that follow.
      const std::uint32_t values = stream.ReadUInt32();
      // Every value pairs with the name of its place; a value without a name makes the
      // record invalid, and nothing more of it is read.
      const std::size_t name_count = names ? names->size() : 0;
      // With three names, two values give two parameters, while four values throw; with no name
      // list, any non-zero count throws.
      if (values > name_count) {
        throw TitleReadError(TitleReadError::Kind::Corrupt, "more Flash parameter values than names");
      }
      // Starts at 4 for the count word already read.
      ReadCount consumed = 4;
      for (std::uint32_t i = 0; i < values; ++i) {
        std::u16string value;
        consumed += ReadStreamString(stream, value);
        // Value i takes name i.
        flash_params.push_back(MakeFlashParam((*names)[i], value, title));
      }
      return consumed;
    });
  }();
  return in.Count();
}

void CObjAnimImage::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  for (const auto& param : flash_params) param->DropResource(resource);
}
