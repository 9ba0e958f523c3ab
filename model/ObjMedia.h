#pragma once
// The content objects that carry time-based media: audio, video and animated images (an
// animated GIF or a Flash movie).

#include <memory>
#include <string>
#include <vector>

#include "model/CWObject.h"
#include "model/FlashParams.h"
#include "model/MediaEvent.h"
#include "model/MediaSource.h"
#include "model/ResReference.h"

// What audio and video records share: the loop flag, the reference entry, the source (the
// resource or an address that carries the player's skin in front), autostart and the
// media events.
class CMediaObject : public CCWObject {
 public:
  void ResolveObjectIds(CTitleData& title) override;
  void DropResource(const CRes& resource) override;
  bool HasExternalSource() const override { return source_kind != kSourceResource; }
  const CReference* GetReference() const override { return &reference; }
  // The base list, then every event's item with this object as its owner.
  void CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) override;
  // A streamed RealMedia address, or a RealMedia resource file.
  bool UsesRealPlayer() const;

  std::int32_t loop = 0;
  CReference reference;
  std::int32_t source_kind = kSourceResource;
  std::u16string address;  // without the skin prefix
  std::int32_t autostart = 0;
  std::vector<std::unique_ptr<CMediaEvent>> media_events;
  CResRef skin;  // the Flash video player's skin, named by the stored address

 protected:
  CMediaObject(CTitleData& title, CBaseObject* parent, std::int32_t kind, CResRef resource, std::u16string name);
  // The shared fields, from the first (controller) word through the media events.
  ReadCount LoadMediaPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count,
                          std::int32_t& controller);
};

enum AudioControllerType : std::int32_t {
  kAudioControllerNone = 0,
  kAudioControllerPlayBar = 1,
  kAudioControllerIcon = 2,
  kAudioControllerCustomImage = 3,
};

class CObjAudio : public CMediaObject {
 public:
  CObjAudio(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});

  bool HasClickAction() const override { return true; }
  bool IsResizable() const override { return controller_type == kAudioControllerCustomImage; }
  bool IsVisual() const override { return controller_type != kAudioControllerNone; }
  bool IsControlHosted() const override { return false; }
  void DropResource(const CRes& resource) override;
  // The resource is a ".flv" file, played by the Flash video player.
  bool IsFlashVideoFile() const;

  std::int32_t controller_type = kAudioControllerIcon;
  CResRef custom_image;  // the controller picture of type 3

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

class CObjVideo : public CMediaObject {
 public:
  CObjVideo(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});

  bool IsResizable() const override { return true; }
  bool IsControlHosted() const override { return true; }
  bool IsYouTubeSource() const { return source_kind == kSourceYouTube && !address.empty(); }
  bool IsWebVideoSource() const { return source_kind == kSourceWebVideo && !address.empty(); }

  std::int32_t controller_shown = 1;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

class CObjAnimImage : public CCWObject {
 public:
  CObjAnimImage(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});

  bool IsResizable() const override { return true; }
  bool IsControlHosted() const override { return file_kind == kAnimationFlash; }
  const CReference* GetReference() const override { return &reference; }
  void DropResource(const CRes& resource) override;

  std::int32_t autostart = 1;
  CReference reference;
  std::vector<std::unique_ptr<CFlashParam>> flash_params;
  std::int32_t file_kind = kAnimationOther;  // from the resource's path, not stored

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;

 private:
  void UpdateFileKind();
};
