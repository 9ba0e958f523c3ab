// Pictures and inline-window placeholders in RTF.
#include "platform/richtext/RtfParser.h"

namespace platform::richtext {
namespace {

// Only PNG and JPEG count as drawable; FinishPicture uses this to pick between the two forms of
// one picture.
bool Drawable(const Object& object) { return object.kind == ObjectKind::Png || object.kind == ObjectKind::Jpeg; }

// Size words are clamped to 0 through four times kMaxTwips; FinishPicture clamps the final size
// again after unit conversion and scaling.
int Size(const ControlWord& w) { return w.Clamped(0, kMaxTwips * 4); }

template <ObjectKind kind>
void SetKind(PictState& p, const ControlWord&) {
  p.object.kind = kind;
}

using PictHandler = void (*)(PictState&, const ControlWord&);

// PictWord scans this table in order and stops at the first match; words not listed are ignored.
// Every metafile and bitmap word maps to the Metafile kind.
constexpr std::pair<std::string_view, PictHandler> kPictWords[] = {
    {"pngblip", SetKind<ObjectKind::Png>},
    {"jpegblip", SetKind<ObjectKind::Jpeg>},
    {"wmetafile", SetKind<ObjectKind::Metafile>},
    {"emfblip", SetKind<ObjectKind::Metafile>},
    {"dibitmap", SetKind<ObjectKind::Metafile>},
    {"wbitmap", SetKind<ObjectKind::Metafile>},
    {"macpict", SetKind<ObjectKind::Metafile>},
    {"sswindow", [](PictState& p, const ControlWord&) { p.window = true; }},
    {"picw", [](PictState& p, const ControlWord& w) { p.picw = Size(w); }},
    {"pich", [](PictState& p, const ControlWord& w) { p.pich = Size(w); }},
    {"picwgoal", [](PictState& p, const ControlWord& w) { p.goalw = Size(w); }},
    {"pichgoal", [](PictState& p, const ControlWord& w) { p.goalh = Size(w); }},
    {"picscalex",
     [](PictState& p, const ControlWord& w) {
       // Without a parameter the scale keeps its earlier value; with one it is a percentage from 1
       // to 1000.
       if (w.has_param) p.scalex = w.Clamped(1, 1000);
     }},
    {"picscaley",
     [](PictState& p, const ControlWord& w) {
       if (w.has_param) p.scaley = w.Clamped(1, 1000);
     }},
};

}  // namespace

// Each \pict starts from a fresh state, so no size, scale or kind carries over from an earlier
// picture.
void RtfParser::StartPicture() {
  pict_ = PictState{};
  // A window id left pending by the enclosing group turns this picture into a window placeholder;
  // clearing it keeps the next picture from taking it too.
  pict_->window = pending_window_ > 0;
  pict_->object.window_id = pending_window_;
  pending_window_ = 0;
  StartDestination(Dest::Pict);
}

void RtfParser::PictWord(const ControlWord& w) {
  if (!pict_) return;
  if (w.word == "bin") {
    // \bin takes N raw bytes straight after the word; N is clamped to the bytes that remain, so a
    // negative N reads none and a huge one stops at the end of input.
    const std::size_t n = static_cast<std::size_t>(std::clamp<long long>(w.param, 0, in_.size() - pos_));
    pict_->object.data.append(in_.substr(pos_, n));
    pos_ += n;
    return;
  }
  for (const auto& [word, handle] : kPictWords) {
    if (word == w.word) return handle(*pict_, w);
  }
}

void RtfParser::FinishPicture() {
  // The state is moved out and reset first, so every return below leaves no picture open.
  PictState pict = std::move(*pict_);
  pict_.reset();
  Object& object = pict.object;
  // A window placeholder overrides any format word and drops any picture data.
  if (pict.window) {
    object.kind = ObjectKind::Window;
    object.data.clear();
  }
  // A picture with no recognised format word is dropped and adds no run.
  if (object.kind == ObjectKind::None) return;
  // Without goal sizes, bitmaps give pixels and metafiles hundredths of a millimetre.
  const bool metafile = object.kind == ObjectKind::Metafile;
  // A positive goal size wins. Otherwise, a metafile picw of 2540 (25.4 mm) gives 1440 twips, one
  // inch, and a bitmap picw of 100 pixels gives 1500 twips at 15 twips per pixel.
  const int w = pict.goalw > 0 ? pict.goalw : metafile ? pict.picw * 1440 / 2540 : pict.picw * 15;
  const int h = pict.goalh > 0 ? pict.goalh : metafile ? pict.pich * 1440 / 2540 : pict.pich * 15;
  // Scaling is done in 64 bits and then clamped; for example, 1500 twips at picscalex 50 gives
  // 750.
  object.width = static_cast<int>(std::clamp<long long>(static_cast<long long>(w) * pict.scalex / 100, 0, kMaxTwips));
  object.height = static_cast<int>(std::clamp<long long>(static_cast<long long>(h) * pict.scaley / 100, 0, kMaxTwips));
  // \shppict and \nonshppict are two forms of one picture: the one that can be drawn stays.
  if (St().picture_group == 2 && shppict_object_ >= 0) {
    Object& first = doc_.objects[shppict_object_];
    if (!Drawable(first) && Drawable(object)) first = std::move(object);
    shppict_object_ = -1;
    return;
  }
  doc_.objects.push_back(std::move(object));
  const int index = static_cast<int>(doc_.objects.size()) - 1;
  if (St().picture_group == 1) shppict_object_ = index;
  // The object appears in the text as one object character whose run points at the new index.
  AppendRun(std::u16string(1, kObjectChar), index);
}

}  // namespace platform::richtext
