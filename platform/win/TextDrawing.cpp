/*
 * Maps logical fonts to Qt fonts, and measures, breaks and draws text with integer cell heights
 * and ascents. A face name goes through a fixed table of metric-compatible Liberation families,
 * then the font database, then the pitch-and-family bits. Vertical metrics come from each family's
 * unhinted design ascent and descent, measured once and cached under a mutex. Extent, Metrics,
 * Draw and Format all take heights from VerticalOf, so measured and drawn text agree.
 */
#include "platform/win/TextDrawing.h"

#include "platform/win/DeviceContext.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

QString ToQString(std::u16string_view s) {
  // The char16_t units are reinterpreted as QChar and the size is passed, so the view need not be
  // null-terminated.
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// Faces of the desktop platform and the installed fonts with the same metrics.
struct Substitute {
  const char16_t* face;
  const char16_t* family;
};
// Keys are lowercase because SubstituteFontFace compares them with the trimmed, lowercased face.
constexpr Substitute kSubstitutes[] = {
    {u"arial", u"Liberation Sans"},
    {u"helvetica", u"Liberation Sans"},
    {u"ms sans serif", u"Liberation Sans"},
    {u"microsoft sans serif", u"Liberation Sans"},
    {u"times new roman", u"Liberation Serif"},
    {u"times roman", u"Liberation Serif"},
    {u"times", u"Liberation Serif"},
    {u"ms serif", u"Liberation Serif"},
    {u"courier new", u"Liberation Mono"},
    {u"courier", u"Liberation Mono"},
};

// A family's ascent and descent per unit of character height, from its design (unhinted)
// metrics, measured once at a large size.
struct Design {
  // Defaults kept when a family's measured metrics are unusable.
  double ascent = 0.9;
  double descent = 0.2;
};

// Each family string is measured once; every later call returns the cached Design.
Design DesignOf(const QString& family) {
  static std::mutex mutex;
  static std::map<QString, Design> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(family);
  if (it != cache.end()) return it->second;
  QFont probe(family);
  // At 2048 pixels, hinting and rounding barely change the metrics; dividing back gives per-pixel
  // ratios, e.g. an ascent of 1843 gives 0.9.
  probe.setPixelSize(2048);
  probe.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(probe);
  Design design;
  // A zero ascent or a negative descent keeps the defaults 0.9 and 0.2.
  if (metrics.ascent() > 0 && metrics.descent() >= 0) design = {metrics.ascent() / 2048.0, metrics.descent() / 2048.0};
  cache.emplace(family, design);
  return design;
}

// Cell height per pixel of em size, e.g. 1.1 with the defaults.
double CellRatio(const QString& family) {
  const Design d = DesignOf(family);
  return d.ascent + d.descent;
}

// The cell height used for a logical font of height 0.
constexpr int kDefaultCellHeight = 16;

}  // namespace

std::u16string SubstituteFontFace(std::u16string_view face) {
  const QString lower = ToQString(face).trimmed().toLower();
  for (const Substitute& s : kSubstitutes)
    if (lower == QString::fromUtf16(s.face)) return s.family;
  return {};
}

std::u16string ResolveFontFamily(const LogFont& font) {
  const QString face = ToQString(font.face_name).trimmed();
  // A table substitute wins even over an installed font of the same name, so "Arial" always draws
  // in Liberation Sans.
  if (std::u16string family = SubstituteFontFace(font.face_name); !family.empty()) return family;
  if (!face.isEmpty() && QFontDatabase::hasFamily(face)) return face.toStdU16String();
  // The high nibble holds the family and the low two bits the pitch; anything unmatched falls back
  // to Liberation Sans.
  const int family = font.pitch_and_family & 0xF0;
  if (family == FF_ROMAN) return u"Liberation Serif";
  if (family == FF_MODERN || (font.pitch_and_family & 0x3) == FIXED_PITCH) return u"Liberation Mono";
  return u"Liberation Sans";
}

namespace text {

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

int Advance(const QFontMetricsF& metrics, std::u16string_view s) {
  return static_cast<int>(std::lround(metrics.horizontalAdvance(ToQString(s))));
}

// Cell height and ascent in whole units: the cell is the design height rounded, and the ascent
// is rounded up so that accents are not cut off.
struct Vertical {
  int height;
  int ascent;
};

Vertical VerticalOf(const QFont& font) {
  const Design d = DesignOf(font.family());
  const double size = font.pixelSize();
  // With ratios 0.9 and 0.2 at 20 pixels, height is 22 and ascent is ceil(17.99) = 18. The 0.01
  // keeps a product a hair above a whole number from rounding up, and the min keeps the descent
  // from going negative.
  Vertical v{static_cast<int>(std::lround(size * (d.ascent + d.descent))), 0};
  v.ascent = std::min(static_cast<int>(std::ceil(size * d.ascent - 0.01)), v.height);
  return v;
}

struct Line {
  std::u16string text;
  int underline = -1;  // index of the mnemonic character, or -1
};

// Removes mnemonic markers: "&x" underlines x, "&&" is a literal "&".
Line StripPrefix(std::u16string_view s) {
  Line out;
  // A trailing lone '&' is dropped, and with several "&x" markers the last one sets the underline.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&') out.underline = static_cast<int>(out.text.size());
    } else if (s[i] == u'&') {
      continue;
    }
    out.text.push_back(s[i]);
  }
  return out;
}

// Splits at CR, LF or CRLF, with CRLF as one break. A trailing break gives a final empty
// paragraph, e.g. "a\r\nb\n" gives "a", "b" and "". Empty input gives one empty paragraph.
std::vector<std::u16string_view> Paragraphs(std::u16string_view s) {
  std::vector<std::u16string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'\r' && s[i] != u'\n') continue;
    out.push_back(s.substr(start, i - start));
    if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  out.push_back(s.substr(start));
  return out;
}

// Greedy breaking at spaces; a word wider than the width stands alone on its line. Gives the
// start and length of each line, trailing spaces left out.
std::vector<std::pair<std::size_t, std::size_t>> BreakWords(std::u16string_view paragraph, int width,
                                                            const QFontMetricsF& metrics) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;  // end of the last word that fits
    // Each step takes the spaces before the next word plus the word. The first word of a line is
    // taken even when too wide, so every pass moves forward.
    while (end < paragraph.size()) {
      std::size_t word_end = end;
      while (word_end < paragraph.size() && paragraph[word_end] == u' ') ++word_end;
      while (word_end < paragraph.size() && paragraph[word_end] != u' ') ++word_end;
      if (end > start && Advance(metrics, paragraph.substr(start, word_end - start)) > width) break;
      end = word_end;
    }
    std::size_t length = end - start;
    while (length > 0 && paragraph[start + length - 1] == u' ') --length;
    lines.emplace_back(start, length);
    start = end;
    while (start < paragraph.size() && paragraph[start] == u' ') ++start;
    if (start >= paragraph.size()) break;
  }
  return lines;
}

}  // namespace

void MakeFont(const LogFont& logfont, QFont& out) {
  const QString family = ToQString(ResolveFontFamily(logfont));
  QFont font(family);
  int pixels;
  // A negative height is the em size in pixels. A positive one is the cell height, divided by the
  // cell ratio, e.g. 22 with ratio 1.1 gives 20 pixels. Zero uses a 16-unit cell.
  if (logfont.height < 0)
    pixels = -logfont.height;
  else
    pixels = static_cast<int>(std::lround((logfont.height ? logfont.height : kDefaultCellHeight) / CellRatio(family)));
  // At least 1 pixel, for heights that round to 0.
  font.setPixelSize(std::max(pixels, 1));
  // FW_DONTCARE becomes FW_NORMAL; other weights are clamped to 1–1000 and passed straight through
  // as QFont::Weight values.
  const int weight = logfont.weight == FW_DONTCARE ? FW_NORMAL : std::clamp(logfont.weight, 1, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(logfont.italic);
  font.setUnderline(logfont.underline);
  font.setStrikeOut(logfont.strike_out);
  // GDI lays text out without kerning; widths then match the desktop platform's.
  font.setKerning(false);
  // A requested average width stretches the font by a percentage of its natural average width,
  // e.g. width 10 against a natural 8 gives stretch 125.
  if (logfont.width > 0) {
    const int natural =
        QFontMetricsF(font).averageCharWidth() > 0 ? static_cast<int>(QFontMetricsF(font).averageCharWidth()) : 0;
    if (natural > 0) font.setStretch(std::clamp(logfont.width * 100 / natural, 1, 4000));
  }
  out = font;
}

Size Extent(const QFont& font, std::u16string_view s) {
  const QFontMetricsF metrics(font);
  // The height is the whole cell height, not the ink of these characters.
  return {Advance(metrics, s), VerticalOf(font).height};
}

TextMetrics Metrics(const QFont& font, const LogFont& logfont) {
  const QFontMetricsF metrics(font);
  TextMetrics tm;
  const Vertical v = VerticalOf(font);
  tm.height = v.height;
  tm.ascent = v.ascent;
  tm.descent = v.height - v.ascent;
  // Internal leading is the part of the cell above the em size, e.g. a 22-unit cell at 20 pixels
  // gives 2.
  tm.internal_leading = std::max(tm.height - font.pixelSize(), 0);
  tm.external_leading = static_cast<int>(std::lround(std::max(metrics.leading(), 0.0)));
  tm.ave_char_width = static_cast<int>(std::lround(metrics.averageCharWidth()));
  tm.max_char_width = static_cast<int>(std::lround(metrics.maxWidth()));
  // The weight reported is the one asked for, not the one Qt resolved.
  tm.weight = logfont.weight == FW_DONTCARE ? FW_NORMAL : logfont.weight;
  return tm;
}

void Draw(QPainter& painter, const QFont& font, int x, int y, std::u16string_view s, const Style& style) {
  const QFontMetricsF metrics(font);
  // SourceOver is set so the text blends onto the background whatever mode the painter was left
  // in.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (style.bk_mode == OPAQUE)
    painter.fillRect(QRect(x, y, Advance(metrics, s), VerticalOf(font).height), ToQColor(style.bk_colour));
  painter.setFont(font);
  painter.setPen(ToQColor(style.text_colour));
  // drawText takes a baseline, so the cell's top y is moved down by the ascent.
  painter.drawText(QPointF(x, y + VerticalOf(font).ascent), ToQString(s));
}

int Format(QPainter* painter, const QFont& font, std::u16string_view s, Rect& rect, std::uint32_t format,
           const Style& style) {
  const QFontMetricsF metrics(font);
  const Vertical vertical = VerticalOf(font);
  const int line_height = vertical.height;
  const bool single = format & DT_SINGLELINE;
  const bool prefix = !(format & DT_NOPREFIX);

  std::vector<Line> lines;
  // With DT_SINGLELINE the text is not split at line breaks; otherwise each CR, LF or CRLF starts
  // a new line.
  for (std::u16string_view paragraph : single ? std::vector<std::u16string_view>{s} : Paragraphs(s)) {
    const Line stripped = prefix ? StripPrefix(paragraph) : Line{std::u16string(paragraph), -1};
    // Without DT_WORDBREAK, each paragraph is one line however wide it is.
    if (!(format & DT_WORDBREAK) || single) {
      lines.push_back(stripped);
      continue;
    }
    for (const auto& [start, length] : BreakWords(stripped.text, rect.Width(), metrics)) {
      Line line{stripped.text.substr(start, length), -1};
      const auto u = static_cast<std::size_t>(stripped.underline);
      // The underline index is moved into the broken line that holds it; a mnemonic that falls
      // among trimmed spaces is lost.
      if (stripped.underline >= 0 && u >= start && u < start + length) line.underline = static_cast<int>(u - start);
      lines.push_back(std::move(line));
    }
  }

  int widest = 0;
  std::vector<int> widths;
  for (const Line& line : lines) {
    widths.push_back(Advance(metrics, line.text));
    widest = std::max(widest, widths.back());
  }
  // The total height is lines times cell height; external leading is not added.
  const int height = line_height * static_cast<int>(lines.size());

  // DT_CALCRECT only measures: right and bottom are set from the widest line and the total height,
  // and nothing is drawn.
  if (format & DT_CALCRECT) {
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }

  int top = rect.top;
  // Vertical placement applies only to single-line text, e.g. a rect 30 high with a 22-unit cell
  // puts the top 4 down. Multi-line text starts at the top.
  if (single && (format & DT_VCENTER))
    top = rect.top + (rect.Height() - line_height) / 2;
  else if (single && (format & DT_BOTTOM))
    top = rect.bottom - line_height;

  if (painter) {
    painter->save();
    // The clip is intersected with the painter's existing one, and save/restore undoes it
    // afterwards.
    if (!(format & DT_NOCLIP))
      painter->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::IntersectClip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      int x = rect.left;
      // Centring splits the spare width, and DT_RIGHT aligns each line's advance to the right
      // edge.
      if (format & DT_CENTER)
        x = rect.left + (rect.Width() - widths[i]) / 2;
      else if (format & DT_RIGHT)
        x = rect.right - widths[i];
      const int y = top + line_height * static_cast<int>(i);
      Draw(*painter, font, x, y, lines[i].text, style);
      if (lines[i].underline >= 0) {
        const std::u16string_view text = lines[i].text;
        const auto u = static_cast<std::size_t>(lines[i].underline);
        const int ux = x + Advance(metrics, text.substr(0, u));
        const int uw = std::max(Advance(metrics, text.substr(u, 1)), 1);
        // The mnemonic underline sits one unit below the baseline under that character's advance,
        // at least 1 unit wide and high.
        const int uy = y + vertical.ascent + 1;
        painter->fillRect(QRect(ux, uy, uw, std::max(static_cast<int>(std::lround(metrics.lineWidth())), 1)),
                          ToQColor(style.text_colour));
      }
    }
    painter->restore();
  }
  // A centred or bottom single line returns the distance from the rect's top to the line's bottom,
  // e.g. 4 plus a 22-unit cell gives 26.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top + line_height - rect.top;
  return height;
}

}  // namespace text

}  // namespace platform
