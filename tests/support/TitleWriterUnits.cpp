// Records of assignable units, tables of contents, test timers and progress bars.
#include "tests/support/TitleWriter.h"

namespace titlewriter {

Record TitleWriter::UnitBody(const UnitFields& unit) const {
  Record body = NewRecord();
  body.Part(PlateBody(unit.plate));
  body.Int(unit.number).String(unit.title).String(unit.further1).String(unit.further2);
  // The settings and texts are written one after another with no count before them, unlike the
  // prerequisites below, which are preceded by their count.
  for (std::int32_t setting : unit.settings) body.Int(setting);
  for (const auto& text : unit.texts) body.String(text);
  body.String(unit.description).String(unit.developer).Int(unit.prerequisites_given);
  body.UInt(std::uint32_t(unit.prerequisites.size()));
  for (std::int32_t id : unit.prerequisites) body.Int(id);
  return body;
}

Record TitleWriter::TocOwn(const TocFields& toc) const {
  Record own = NewRecord();
  own.Int(toc.display).Int(toc.include_pages).Int(toc.show_icons).Int(toc.no_border).Int(toc.background);
  own.Int(toc.text_color);
  toc.font.WriteTo(own);
  // The scope goes through Tag after the frame word; the progress bar record also writes its scope
  // through Tag.
  own.Int(toc.frame).Tag(toc.scope);
  return own;
}

Record TitleWriter::TestTimerOwn(const TestTimerFields& timer) const {
  Record own = NewRecord();
  own.Int(timer.background).Int(timer.text_color);
  timer.font.WriteTo(own);
  return own;
}

Record TitleWriter::ProgressBarOwn(const ProgressBarFields& bar) const {
  Record own = NewRecord();
  // The style leads as an unsigned word, and the scope tag sits between the frame and the
  // interval.
  own.UInt(bar.style).Int(bar.background).Int(bar.bar).Int(bar.step).Int(bar.maximum).Int(bar.frame);
  own.Tag(bar.scope).Int(bar.interval).Int(bar.duration);
  return own;
}

}  // namespace titlewriter
