/*
 * Lays out a RichDocument with Qt's QTextLayout, measured on a fixed 96 dpi image so results do
 * not depend on the screen, then answers geometry queries and paints it. The constructor makes
 * sure a QGuiApplication exists, copies the request into Data, and Build lays out the paragraphs
 * top to bottom. Ordinary paragraphs span the full width and flow around frame rectangles; table
 * rows are laid out cell by cell in columns. Each paragraph takes its length plus one position in
 * a document-wide offset, and each object takes one invisible character sized to reserve its box.
 * Lines, Links, PositionAt, WindowPlaces and Paint read the laid-out lines through the kept
 * document pointer, so the document must outlive the layout.
 */
#include "platform/richtext/TextLayout.h"

#include "platform/richtext/CodePages.h"
#include "platform/win/DeviceContext.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace platform::richtext {
namespace {

// A face of the desktop platform becomes the installed font with its metrics, through the
// table that plain text uses too; any other face is asked for by its name.
QString MapFace(const std::u16string& face) {
  // An empty substitution means the face has no table entry, and the face is then asked for by its
  // own name.
  const std::u16string family = platform::SubstituteFontFace(face);
  return QString::fromStdU16String(family.empty() ? face : family);
}

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips per inch at 96 dots per inch
// An object character inside run text is drawn as a space, so it keeps its one position without
// showing a glyph.
constexpr char16_t kObjectChar = u'\uFFFC';

// Text is measured against a 96 dpi device whatever the screen says.
const QPaintDevice& MeasureDevice() {
  static const QImage* device = [] {
    auto* image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 3780 dots per metre is 96 dots per inch (3780 × 0.0254 ≈ 96). The image is built once, on
    // first use, and kept for the rest of the process.
    image->setDotsPerMeterX(3780);
    image->setDotsPerMeterY(3780);
    return image;
  }();
  return *device;
}

QColor ToQColor(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct ObjectSlot {
  int position = 0;  // within the paragraph
  // The index into doc->objects; the width and height are in pixels at the layout's scale.
  int object = -1;
  double width = 0, height = 0;
};

// A table cell's box, for its shading and borders.
struct CellBox {
  QRectF rect;
  CellStyle style;
};

struct LaidParagraph {
  std::unique_ptr<QTextLayout> layout;
  int doc_index = 0;
  // first_pos is the document offset of the paragraph's first character; length counts the
  // layout's characters, with each object as one.
  int first_pos = 0;
  int length = 0;
  std::vector<ObjectSlot> objects;
};

}  // namespace

void EnsureGuiApplication() {
  // Qt's fonts and layouts need a QGuiApplication; one is made only when none exists and is kept
  // for the process.
  if (QCoreApplication::instance()) return;
  // A headless user of the kit (a tool, a test) gets the offscreen platform.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt keeps the argc and argv it is given, so they are statics that outlive the application.
  static int argc = 1;
  static char name[] = "marivel";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

struct TextLayout::Data {
  const RichDocument* doc = nullptr;
  double scale = 1.0;
  double width = 0;
  std::vector<Rect> frames;
  CharFormat default_format;
  std::vector<LaidParagraph> paras;
  double height = 0;
  double natural_width = 0;
  int text_length = 0;
  std::map<int, QImage> images;  // decoded pictures by object index
  std::vector<CellBox> cells;

  // Twips become pixels at 96 dpi and the zoom; 1440 twips is 96 px at scale 1.0 and 192 px at
  // zoom 200.
  double Px(int twips) const { return twips * scale / kTwipsPerPixel; }

  QFont MakeFont(const CharFormat& f) const {
    // Symbol fonts' text is read as the Unicode characters they show; a text font draws them.
    QFont font(HasSymbolLayout(f.face, f.charset) ? QStringLiteral("Liberation Serif") : MapFace(f.face));
    // Half points become points times the scale, never below one point.
    font.setPointSizeF(std::max(1.0, f.half_points / 2.0 * scale));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strike);
    // Building the font for the measuring device ties its metrics to 96 dpi, so a point size gives
    // the same pixels on any screen.
    return QFont(font, &MeasureDevice());
  }

  QTextCharFormat MakeFormat(const Run& run) const {
    QTextCharFormat format;
    format.setFont(MakeFont(run.format));
    // An automatic color falls back to the default format's color, and to 0, which is black, when
    // that is automatic too.
    format.setForeground(ToQColor(run.format.color == kAutoColor
                                      ? (default_format.color == kAutoColor ? 0 : default_format.color)
                                      : run.format.color));
    if (run.format.background != kAutoColor) format.setBackground(ToQColor(run.format.background));
    if (run.format.script != Script::Normal) {
      format.setVerticalAlignment(run.format.script == Script::Super ? QTextCharFormat::AlignSuperScript
                                                                     : QTextCharFormat::AlignSubScript);
    } else if (run.format.raise != 0) {
      // Qt raises by a share of the font's height; \up and \dn give half points.
      const double height = QFontMetricsF(format.font(), &MeasureDevice()).height();
      const double raise = run.format.raise / 2.0 * 96.0 / 72.0 * scale;
      format.setBaselineOffset(100.0 * raise / std::max(1.0, height));
    }
    return format;
  }

  // An object reserves its box as one invisible character: a font whose ascent is the box's
  // height, spaced out to its width.
  QTextCharFormat ObjectFormat(double w, double h) const {
    // The ascent per pixel of font size is measured once, on a 100 px probe.
    static const double ascent_ratio = [] {
      QFont probe(QStringLiteral("Liberation Sans"));
      probe.setPixelSize(100);
      return QFontMetricsF(probe, &MeasureDevice()).ascent() / 100.0;
    }();
    QFont font(QStringLiteral("Liberation Sans"));
    // The pixel size is chosen so the ascent reaches h; h = 50 with a ratio of 0.9 gives
    // ceil(55.6) = 56 px.
    font.setPixelSize(std::max(1, static_cast<int>(std::ceil(h / ascent_ratio))));
    font = QFont(font, &MeasureDevice());
    const double advance = QFontMetricsF(font, &MeasureDevice()).horizontalAdvance(QLatin1Char('M'));
    // The letter spacing adds w minus the glyph's advance, so the single 'M' advances exactly w.
    font.setLetterSpacing(QFont::AbsoluteSpacing, w - advance);
    QTextCharFormat format;
    format.setFont(font);
    // A transparent pen keeps the placeholder glyph invisible; Paint draws decoded pictures over
    // its box.
    format.setForeground(Qt::transparent);
    return format;
  }

  // Horizontal spans of [left, right) free of frames in the band [top, bottom).
  std::vector<std::pair<double, double>> FreeSpans(double left, double right, double top, double bottom,
                                                   bool use_frames) const {
    std::vector<std::pair<double, double>> spans{{left, right}};
    if (!use_frames) return spans;
    for (const Rect& f : frames) {
      // Frames that do not touch the band vertically are skipped.
      if (f.bottom <= top || f.top >= bottom) continue;
      std::vector<std::pair<double, double>> next;
      for (const auto& [a, b] : spans) {
        if (f.right <= a || f.left >= b) {
          next.emplace_back(a, b);
          continue;
        }
        // A frame cuts each span it overlaps into the parts on either side; span [0,600) with
        // frame [200,300) becomes [0,200) and [300,600), and a frame covering a span removes it.
        if (f.left > a) next.emplace_back(a, f.left);
        if (f.right < b) next.emplace_back(f.right, b);
      }
      spans.swap(next);
    }
    return spans;
  }

  double LineAdvance(const QTextLine& line, const ParaFormat& f) const {
    const double natural = line.height();
    // line_spacing is in twips. Zero means natural height, a negative value is exact, and a
    // positive value is a minimum; with line_multiple, 240 means single, so 360 gives 1.5 times
    // natural.
    if (f.line_spacing == 0) return natural;
    const double value = Px(std::abs(f.line_spacing));
    if (f.line_multiple && f.line_spacing > 0) return natural * f.line_spacing / 240.0;
    if (f.line_spacing < 0) return value;
    return std::max(natural, value);
  }

  // Lays out one paragraph between left and right from y; returns the y after it.
  double LayoutParagraph(LaidParagraph& laid, const Paragraph& para, double left, double right, double y,
                         bool use_frames) {
    QString text;
    QList<QTextLayout::FormatRange> ranges;
    double tallest = 0;
    // The first run's font, or the default format's font for an empty paragraph, is the layout's
    // base font. tallest grows to the tallest run and serves as the band height when testing
    // frames.
    QFont base = MakeFont(para.runs.empty() ? default_format : para.runs.front().format);
    tallest = QFontMetricsF(base, &MeasureDevice()).height();
    for (const Run& run : para.runs) {
      const int start = static_cast<int>(text.size());
      if (run.object >= 0 && static_cast<std::size_t>(run.object) < doc->objects.size()) {
        const Object& object = doc->objects[run.object];
        const double w = std::max(1.0, Px(object.width)), h = std::max(1.0, Px(object.height));
        // Each object adds one 'M' to the text, and its format range gives it the size of the
        // object's box.
        text += QLatin1Char('M');
        laid.objects.push_back({start, run.object, w, h});
        ranges.append({start, 1, ObjectFormat(w, h)});
        tallest = std::max(tallest, QFontMetricsF(ranges.back().format.font(), &MeasureDevice()).height());
        continue;
      }
      QString part = QString::fromStdU16String(run.text);
      // Replacing the character with a space keeps the part's length, so format ranges and
      // positions still match the runs.
      part.replace(QChar(kObjectChar), QChar(u' '));
      text += part;
      QTextCharFormat format = MakeFormat(run);
      tallest = std::max(tallest, QFontMetricsF(format.font(), &MeasureDevice()).height());
      ranges.append({start, static_cast<int>(part.size()), format});
    }
    laid.length = static_cast<int>(text.size());
    laid.layout = std::make_unique<QTextLayout>(text, base, const_cast<QPaintDevice*>(&MeasureDevice()));
    QTextOption option;
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    option.setAlignment(kAlign[static_cast<int>(para.format.align)]);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(std::max(1.0, Px(doc->default_tab)));
    // Tab stops count from the left margin, Qt's from the start of a line: they are placed for
    // the first line, where list labels put their tabs. A hanging indent is a stop of its own.
    std::vector<int> stops = para.format.tabs;
    // With a hanging indent the first line starts left of left_indent, and left_indent itself
    // becomes a tab stop so that a label's tab reaches the body text.
    if (para.format.first_indent < 0) stops.push_back(para.format.left_indent);
    std::sort(stops.begin(), stops.end());
    const int origin = para.format.left_indent + para.format.first_indent;
    QList<QTextOption::Tab> tabs;
    for (const int t : stops) {
      // Stops are measured from the first line's start. Stops at or before that start, and stops
      // not to the right of the previous stop, are dropped. With left 720 and first -360 the
      // origin is 360, and stops {720, 1440} become tabs at 24 px and 72 px.
      if (t > origin && (tabs.empty() || Px(t - origin) > tabs.back().position)) {
        tabs.append(QTextOption::Tab(Px(t - origin), QTextOption::LeftTab));
      }
    }
    if (!tabs.empty()) option.setTabs(tabs);
    laid.layout->setTextOption(option);
    laid.layout->setFormats(ranges);
    laid.layout->setCacheEnabled(true);

    const ParaFormat& f = para.format;
    y += Px(f.space_before);
    // When frames are in use, free spans narrower than three average characters are not used for
    // text.
    const double min_span = 3 * QFontMetricsF(base, &MeasureDevice()).averageCharWidth();
    laid.layout->beginLayout();
    bool first = true;
    // The guard caps the number of bands, so a layout that makes no progress still ends.
    for (int guard = 0; guard < 100000; ++guard) {
      // Only lines in the first band get first_indent.
      double l = left + Px(f.left_indent) + (first ? Px(f.first_indent) : 0);
      double r = right - Px(f.right_indent);
      // The left edge stays at or right of zero, and the line is at least one pixel wide.
      l = std::max(0.0, l);
      if (r - l < 1) r = l + 1;
      auto spans = FreeSpans(l, r, y, y + tallest, use_frames);
      if (use_frames && !frames.empty()) {
        std::erase_if(spans, [&](const auto& s) { return s.second - s.first < min_span; });
      }
      if (spans.empty()) {
        // Blocked across the whole width: go below the first frame that ends.
        double next = y + 1;
        bool found = false;
        for (const Rect& fr : frames) {
          if (fr.bottom > y && fr.top < y + tallest && fr.right > l && fr.left < r) {
            next = found ? std::min(next, double(fr.bottom)) : double(fr.bottom);
            found = true;
          }
        }
        y = std::max(next, y + 1);
        continue;
      }
      double band = 0;
      bool done = false;
      // Each free span in the band gets its own line at the same y, so text continues on both
      // sides of a frame; the band advances by its tallest line advance.
      for (const auto& [a, b] : spans) {
        QTextLine line = laid.layout->createLine();
        // createLine returns an invalid line once all the text is placed, which ends the layout.
        if (!line.isValid()) {
          done = true;
          break;
        }
        line.setLineWidth(b - a);
        line.setPosition(QPointF(a, y));
        band = std::max(band, LineAdvance(line, f));
        first = false;
      }
      y += band;
      if (done) break;
    }
    laid.layout->endLayout();
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
      const QTextLine line = laid.layout->lineAt(i);
      // The natural width is the rightmost text end plus the right indent, taken as a maximum
      // across all paragraphs.
      natural_width = std::max(natural_width, line.x() + line.naturalTextWidth() + Px(f.right_indent));
    }
    return y + Px(f.space_after);
  }

  void Build() {
    double y = 0;
    int pos = 0;
    const auto& paragraphs = doc->paragraphs;
    paras.resize(paragraphs.size());
    std::size_t i = 0;
    while (i < paragraphs.size()) {
      const Paragraph& para = paragraphs[i];
      if (para.table_row >= 0 && static_cast<std::size_t>(para.table_row) < doc->rows.size()) {
        // A table row: each cell's paragraphs in its column, the row as tall as its tallest cell.
        const TableRow& row = doc->rows[para.table_row];
        double bottom = y;
        std::map<int, double> cell_y;
        std::size_t j = i;
        const int count = static_cast<int>(row.cell_right.size());
        // \cellx gives each cell's right edge from the margin; the first starts at \trleft.
        auto cell_left = [&](int cell) {
          // Cell 0 starts at \trleft and cell n at the right edge of cell n-1; cells past the
          // defined ones use the last edge.
          return cell == 0 || count == 0 ? row.left : row.cell_right[std::min(cell, count) - 1];
        };
        for (; j < paragraphs.size() && paragraphs[j].table_row == para.table_row; ++j) {
          const int cell = std::max(0, paragraphs[j].cell);
          const int left_twips = cell_left(cell);
          // Without any \cellx a cell is 1440 twips wide; cells past the last edge use that last
          // edge as their right.
          const int right_twips = count == 0 ? left_twips + 1440 : row.cell_right[std::min(cell, count - 1)];
          // Each cell keeps its own running y, starting at the row's top, so paragraphs in one
          // cell stack while neighbouring cells start level.
          double& cy = cell_y.try_emplace(cell, y).first->second;
          LaidParagraph& laid = paras[j];
          laid.doc_index = static_cast<int>(j);
          laid.first_pos = pos;
          // The gap insets the text on both sides of the cell, and frames are ignored inside
          // tables.
          const double cl = Px(left_twips + row.gap), cr = std::max(cl + 1, Px(right_twips - row.gap));
          cy = LayoutParagraph(laid, paragraphs[j], cl, cr, cy, false);
          bottom = std::max(bottom, cy);
          // The extra position stands for the paragraph break, so the next paragraph's offsets
          // follow on.
          pos += laid.length + 1;
        }
        for (int c = 0; c < count && static_cast<std::size_t>(c) < row.cell_styles.size(); ++c) {
          const CellStyle& style = row.cell_styles[c];
          // A cell with the default style gets no box, because it has nothing to paint.
          if (style == CellStyle{}) continue;
          const double l = Px(cell_left(c)), r = Px(row.cell_right[c]);
          if (r > l) cells.push_back({QRectF(l, y, r - l, bottom - y), style});
        }
        y = bottom;
        i = j;
        continue;
      }
      LaidParagraph& laid = paras[i];
      laid.doc_index = static_cast<int>(i);
      laid.first_pos = pos;
      y = LayoutParagraph(laid, para, 0, width, y, true);
      pos += laid.length + 1;
      ++i;
    }
    height = y;
    // The break after the last paragraph is not counted in the text length.
    text_length = std::max(0, pos - 1);
    for (const LaidParagraph& laid : paras) {
      for (const ObjectSlot& slot : laid.objects) {
        const Object& object = doc->objects[slot.object];
        // Only PNG and JPEG are decoded; a picture that fails to decode gets no image, so it keeps
        // its room but nothing is drawn.
        if (object.kind != ObjectKind::Png && object.kind != ObjectKind::Jpeg) continue;
        QImage image;
        if (image.loadFromData(reinterpret_cast<const uchar*>(object.data.data()),
                               static_cast<int>(std::min<std::size_t>(object.data.size(), INT32_MAX)),
                               object.kind == ObjectKind::Png ? "PNG" : "JPEG")) {
          images[slot.object] = std::move(image);
        }
      }
    }
  }

  // Each side as a bar inside the cell's box, at least a pixel wide.
  void PaintBorders(QPainter& painter, const QRectF& r, const CellStyle& style) const {
    auto bar = [&](const Border& side, auto place) {
      if (!side.on) return;
      const double w = std::max(1.0, Px(side.width));
      // An automatic border color paints black.
      painter.fillRect(place(w), ToQColor(side.color == kAutoColor ? 0 : side.color));
    };
    bar(style.top, [&](double w) { return QRectF(r.left(), r.top(), r.width(), w); });
    bar(style.bottom, [&](double w) { return QRectF(r.left(), r.bottom() - w, r.width(), w); });
    bar(style.left, [&](double w) { return QRectF(r.left(), r.top(), w, r.height()); });
    bar(style.right, [&](double w) { return QRectF(r.right() - w, r.top(), w, r.height()); });
  }

  // The line of a layout that holds a position of its paragraph.
  static QTextLine LineOf(const QTextLayout& layout, int position) {
    // The search runs from the last line back and returns the first line that starts at or before
    // the position.
    for (int i = layout.lineCount() - 1; i >= 0; --i) {
      const QTextLine line = layout.lineAt(i);
      if (line.textStart() <= position) return line;
    }
    return layout.lineCount() > 0 ? layout.lineAt(0) : QTextLine();
  }

  QRectF ObjectRect(const LaidParagraph& laid, const ObjectSlot& slot) const {
    const QTextLine line = LineOf(*laid.layout, slot.position);
    if (!line.isValid()) return {};
    const double x = line.cursorToX(slot.position);
    // The box's bottom sits on the baseline, but its top never rises above the line's top.
    const double top = std::max(line.y(), line.y() + line.ascent() - slot.height);
    return QRectF(x, top, slot.width, slot.height);
  }
};

TextLayout::TextLayout(const LayoutRequest& request) : d_(std::make_unique<Data>()) {
  EnsureGuiApplication();
  d_->doc = request.document;
  // The zoom is a percentage clamped to 1 through 1000, giving scales from 0.01 to 10.
  d_->scale = std::clamp(request.zoom, 1, 1000) / 100.0;
  d_->width = std::max(1, request.width);
  d_->frames = request.frames;
  d_->default_format = request.default_format;
  d_->Build();
}

TextLayout::~TextLayout() = default;

// The height is rounded up to whole pixels.
int TextLayout::Height() const { return static_cast<int>(std::ceil(d_->height)); }
int TextLayout::NaturalWidth() const { return static_cast<int>(std::ceil(d_->natural_width)); }
int TextLayout::TextLength() const { return d_->text_length; }

std::vector<LineInfo> TextLayout::Lines() const {
  std::vector<LineInfo> lines;
  for (const LaidParagraph& laid : d_->paras) {
    if (!laid.layout) continue;
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
      const QTextLine line = laid.layout->lineAt(i);
      // The rectangle starts at the first character's x, so it covers the line's text wherever
      // alignment puts it, not the whole line width.
      const double x = line.cursorToX(line.textStart());
      const QRectF r(x, line.y(), line.naturalTextWidth(), line.height());
      // Each line's start is given as a document offset.
      lines.push_back({laid.first_pos + line.textStart(), line.textLength(),
                       Rect{static_cast<int>(std::floor(r.left())), static_cast<int>(std::floor(r.top())),
                            static_cast<int>(std::ceil(r.right())), static_cast<int>(std::ceil(r.bottom()))}});
    }
  }
  return lines;
}

std::vector<LinkArea> TextLayout::Links() const {
  std::vector<LinkArea> links;
  for (const LaidParagraph& laid : d_->paras) {
    if (!laid.layout) continue;
    const Paragraph& para = d_->doc->paragraphs[laid.doc_index];
    int offset = 0;
    std::size_t i = 0;
    while (i < para.runs.size()) {
      const int field = para.runs[i].field;
      const int start = offset;
      std::u16string shown;
      std::size_t j = i;
      for (; j < para.runs.size() && para.runs[j].field == field; ++j) {
        shown += para.runs[j].text;
        offset += static_cast<int>(para.runs[j].text.size());
      }
      if (field >= 0 && static_cast<std::size_t>(field) < d_->doc->fields.size()) {
        LinkArea area;
        // Each link carries the field's code, its shown text, and its range as document offsets.
        area.link = {d_->doc->fields[field].Code(), shown, laid.first_pos + start, laid.first_pos + offset};
        for (int k = 0; k < laid.layout->lineCount(); ++k) {
          const QTextLine line = laid.layout->lineAt(k);
          // A link that wraps gets one rectangle for each line it crosses.
          const int a = std::max(start, line.textStart());
          const int b = std::min(offset, line.textStart() + line.textLength());
          if (a >= b) continue;
          const double x1 = line.cursorToX(a), x2 = line.cursorToX(b);
          area.rects.push_back(Rect{
              static_cast<int>(std::floor(std::min(x1, x2))), static_cast<int>(std::floor(line.y())),
              static_cast<int>(std::ceil(std::max(x1, x2))), static_cast<int>(std::ceil(line.y() + line.height()))});
        }
        links.push_back(std::move(area));
      }
      i = j;
    }
  }
  return links;
}

int TextLayout::PositionAt(double x, double y) const {
  const LaidParagraph* best = nullptr;
  QTextLine best_line;
  double best_distance = 1e300;
  for (const LaidParagraph& laid : d_->paras) {
    if (!laid.layout) continue;
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
      const QTextLine line = laid.layout->lineAt(i);
      const double dy =
          y < line.y() ? line.y() - y : (y >= line.y() + line.height() ? y - line.y() - line.height() : 0);
      const double dx = x < line.x() ? line.x() - x : (x >= line.x() + line.width() ? x - line.x() - line.width() : 0);
      // Vertical distance is weighted by 1e6, so the vertically nearest line wins and horizontal
      // distance mostly breaks ties.
      const double distance = dy * 1e6 + dx;
      if (distance < best_distance) {
        best_distance = distance;
        best = &laid;
        best_line = line;
      }
    }
  }
  // A layout with no lines maps every point to position 0.
  if (!best) return 0;
  return best->first_pos + best_line.xToCursor(x, QTextLine::CursorBetweenCharacters);
}

std::vector<std::pair<int, Point>> TextLayout::WindowPlaces() const {
  std::vector<std::pair<int, Point>> places;
  for (const LaidParagraph& laid : d_->paras) {
    for (const ObjectSlot& slot : laid.objects) {
      const Object& object = d_->doc->objects[slot.object];
      if (object.kind != ObjectKind::Window) continue;
      const QRectF r = d_->ObjectRect(laid, slot);
      // Each window id is paired with the top-left of its box in layout coordinates, rounded to
      // whole pixels.
      places.emplace_back(object.window_id,
                          Point{static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top()))});
    }
  }
  return places;
}

void TextLayout::Paint(QPainter& painter, double x, double y, const Rect& clip, std::pair<int, int> selection) const {
  painter.save();
  // The clip is applied only when it is non-empty, and it narrows any clip the painter already
  // has.
  if (clip.Width() > 0 && clip.Height() > 0)
    painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()), Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF origin(x, y);
  // Painting order is cell shading, then text and pictures, then borders on top.
  for (const CellBox& cell : d_->cells) {
    if (cell.style.shading != kAutoColor) painter.fillRect(cell.rect.translated(origin), ToQColor(cell.style.shading));
  }
  for (const LaidParagraph& laid : d_->paras) {
    if (!laid.layout) continue;
    QList<QTextLayout::FormatRange> selections;
    // The selection is a half-open [first, second) range of document offsets, clipped to each
    // paragraph's own positions.
    const int a = std::max(selection.first - laid.first_pos, 0);
    const int b = std::min(selection.second - laid.first_pos, laid.length);
    if (a < b) {
      QTextCharFormat format;
      format.setBackground(QColor(0x33, 0x99, 0xFF));
      format.setForeground(Qt::white);
      selections.append({a, b - a, format});
    }
    laid.layout->draw(&painter, origin, selections);
    for (const ObjectSlot& slot : laid.objects) {
      const auto it = d_->images.find(slot.object);
      if (it == d_->images.end()) continue;  // metafiles and windows only keep their room
      painter.drawImage(d_->ObjectRect(laid, slot).translated(origin), it->second);
    }
  }
  for (const CellBox& cell : d_->cells) d_->PaintBorders(painter, cell.rect.translated(origin), cell.style);
  // restore undoes the clip and render hint set above.
  painter.restore();
}

}  // namespace platform::richtext
