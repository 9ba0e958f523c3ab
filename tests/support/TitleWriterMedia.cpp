// Media records: audio, video and animated images, and the media events they hold.
#include "tests/support/TitleWriter.h"

namespace titlewriter {

// Builds a length-prefixed event. The leading unsigned word counts itself plus the fields, so 20
// bytes of fields give a prefix of 24. With name_only set, only the name is written, and the
// action item, time text and time are left out.
Record TitleWriter::MediaEventBody(const MediaEventFields& event) const {
  Record fields = NewRecord();
  fields.String(event.name);
  if (!event.name_only) fields.Append(ActionItemBody(event.item)).String(event.time_text).UInt(event.time);
  Record body = NewRecord();
  body.UInt(std::uint32_t(fields.Size() + 4)).Append(fields);
  return body;
}

namespace {

// Controller word, loop, reference, source kind, address, autostart and the events.
template <typename Fields>
Record MediaOwn(const TitleWriter& writer, std::int32_t controller, const Fields& media) {
  Record own = writer.NewRecord();
  own.Int(controller).Int(media.loop).Append(writer.ReferenceBody(media.reference));
  own.Int(media.source_kind).String(media.address).Int(media.autostart);
  // The event count goes before the events so that a reader knows how many length-prefixed bodies
  // follow. An empty list writes only a zero count.
  own.UInt(std::uint32_t(media.events.size()));
  for (const MediaEventFields& event : media.events) own.Append(writer.MediaEventBody(event));
  return own;
}

}  // namespace

Record TitleWriter::AudioOwn(const AudioFields& audio) const {
  Record own = MediaOwn(*this, audio.controller, audio);
  // The custom image word is appended after the events only when the optional holds a value, so an
  // audio record without one ends at its event list.
  if (audio.custom_image) own.Int(*audio.custom_image);
  return own;
}

Record TitleWriter::VideoOwn(const VideoFields& video) const { return MediaOwn(*this, video.controller_shown, video); }

Record TitleWriter::AnimImageOwn(const AnimImageFields& anim) const {
  Record own = NewRecord();
  own.Int(anim.autostart).Append(ReferenceBody(anim.reference)).StringList(anim.names).StringList(anim.values);
  return own;
}

}  // namespace titlewriter
