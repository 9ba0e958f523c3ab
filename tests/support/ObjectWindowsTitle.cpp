/*
 * Builds the object-window fixture title in memory with TitleWriter and writes it into a folder,
 * together with the text, picture and panorama files its resources name. The two GIFs are drawn
 * pixel by pixel with picturebytes, and the RTF story is put together as a string.
 * BuildObjectWindowsTitle lays out the nodes, the first page's objects from Layout, the second
 * page's objects with no stored place, and two actions. WriteObjectWindowsTitle writes the
 * resource files first and the title last, under the names the resource list gives.
 */
#include "tests/support/ObjectWindowsTitle.h"

#include <fstream>

#include "tests/support/PictureBytes.h"

namespace objectstitle {

namespace {

using namespace titlewriter;
using platform::Rect;

// Node ids of the title root and of its one chapter; both pages hang under the chapter.
constexpr std::int32_t kTitle = 1, kChapter = 10;
// Resource ids, each matched by one entry in the resource list; 706, for the second panorama,
// comes from the header.
constexpr std::int32_t kRtfRes = 700, kPlainRes = 701, kClearRes = 702, kHalvesRes = 703, kPanoramaRes = 704,
                       kSourceRes = 705;
// The object kinds of the title format.
constexpr std::int32_t kImage = 1, kDocument = 8, kIpix = 9, kOther = 10, kEquation = 14;
// Sub kinds given to OtherOwn to tell the three other-kind objects on the first page apart.
constexpr std::int32_t kSubKindJava = 0, kSubKindFlash = 3, kSubKindCss = 10;

std::string StoryRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset204 Times New Roman;}}{\\colortbl;\\red0\\green0\\blue160;}"
      "\\f0\\fs28\\b Caf\\'e9 \\u8364? na\\'efve\\b0\\par\\fs20 "
      "\\f1\\'c0\\'c1\\'c2 \\'e4\\'ee\\'ec\\f0  and \\cf1\\i italic blue\\i0\\cf0  text.\\par ";
  for (int i = 1; i <= 20; ++i) rtf += "Line " + std::to_string(i) + " of a document that scrolls.\\par ";
  return rtf + "}";
}

// Black "x = y" strokes on transparent ground.
Bytes ClearEquationGif() {
  picturebytes::GifFile gif;
  gif.width = kClearEquationWidth;
  gif.height = kEquationHeight;
  gif.palette = {0xFFFFFF, 0x000000};
  picturebytes::GifFrame frame;
  frame.width = gif.width;
  frame.height = gif.height;
  // Index 0 is white and transparent, so only the index 1 strokes show.
  frame.transparent = 0;
  // The cross is both diagonals of the 14 x 14 square at (4,3); at y = 3 it sets x = 4 and x = 17,
  // since 16 - 3 = 17 - 4. The equals fills rows 8 and 12 from x 24 to 35. The last stroke is one
  // diagonal of the square at (42,3) plus column 49.
  for (int y = 0; y < gif.height; ++y) {
    for (int x = 0; x < gif.width; ++x) {
      const bool cross = x >= 4 && x < 18 && y >= 3 && y < 17 && (x - 4 == y - 3 || x - 4 == 16 - y);
      const bool equals = x >= 24 && x < 36 && (y == 8 || y == 12);
      const bool bar = x >= 42 && x < 56 && y >= 3 && y < 17 && (x - 42 == y - 3 || x == 49);
      frame.pixels.push_back(cross || equals || bar ? 1 : 0);
    }
  }
  gif.frames.push_back(frame);
  return picturebytes::WriteGif(gif);
}

// Index 0 (red) fills columns 0 to 19 and index 1 (blue) fills columns 20 to 39 of the 40-pixel
// width; no transparent index is set, so every pixel is opaque.
Bytes HalvesGif() {
  picturebytes::GifFile gif;
  gif.width = kStretchedEquationWidth;
  gif.height = kEquationHeight;
  gif.palette = {0xFF0000, 0x0000FF};
  picturebytes::GifFrame frame;
  frame.width = gif.width;
  frame.height = gif.height;
  for (int y = 0; y < gif.height; ++y)
    for (int x = 0; x < gif.width; ++x) frame.pixels.push_back(x < gif.width / 2 ? 0 : 1);
  gif.frames.push_back(frame);
  return picturebytes::WriteGif(gif);
}

// Creates or truncates the file in binary mode, so the bytes go out unchanged; the folder must
// already exist.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Each char is copied as one byte with no change of encoding, so the notes keep the bytes written
// in the string.
void WriteText(const std::string& path, std::string_view text) { WriteBytes(path, Bytes(text.begin(), text.end())); }

}  // namespace

Bytes BuildObjectWindowsTitle() {
  const Layout at;
  // Signature "QZT", version 10; the next id of 800 lies above every node, object and resource id
  // used here, the highest being 706.
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 800});
  // Kind 0 is used for the three text files, 2 for the two GIFs and 6 for the two panorama files;
  // no object shows the harbour panorama until the button's action names it.
  w.Resources({{.id = kRtfRes, .kind = 0, .name = u"story", .path = u"story.rtf"},
               {.id = kPlainRes, .kind = 0, .name = u"notes", .path = u"notes.txt"},
               {.id = kClearRes, .kind = 2, .name = u"formula", .path = u"formula.gif"},
               {.id = kHalvesRes, .kind = 2, .name = u"halves", .path = u"halves.gif"},
               {.id = kPanoramaRes, .kind = 6, .name = u"panorama", .path = u"panorama.ipx"},
               {.id = kSourceRes, .kind = 0, .name = u"source", .path = u"formula.txt"},
               {.id = kSecondPanoramaRes, .kind = 6, .name = u"harbour", .path = u"harbour.ipx"}});
  PlateFields root = TitleNode(kTitle, u"Objects");
  // 0x336699 becomes 0x996633 because COLORREF keeps blue in the high byte and red in the low one.
  root.background = 0x996633;  // COLORREF of kPageRgb
  root.text_color = 0x400000;  // dark blue
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(kChapter, kTitle));
  w.Plate("PAGE", Node(kFirstPage, kChapter, u"One of each"));
  w.Plate("PAGE", Node(kSecondPage, kChapter, u"Unplaced"));
  // Turns a stored rectangle into the content's x, y, width and height; for at.rtf these are 20,
  // 20, 360, 180.
  const auto content = [](Rect r, std::int32_t resource) {
    return ContentFields{.x = r.left, .y = r.top, .width = r.Width(), .height = r.Height(), .resource = resource};
  };
  // Every corner is -1, which gives the second page's objects no stored place.
  const Rect unplaced{-1, -1, -1, -1};
  w.Content(kDocument, w.ContentBody(Base(kRtfDocument, kFirstPage), content(at.rtf, kRtfRes), w.DocumentOwn({})));
  w.Content(kDocument,
            w.ContentBody(Base(kPlainDocument, kFirstPage), content(at.plain, kPlainRes), w.DocumentOwn({})));
  // The clear equation names formula.txt as its source and is placed at 120 x 40 against its 60 x
  // 20 picture. The stretched one has no source and is placed at 80 x 40 against its 40 x 20
  // picture.
  w.Content(kEquation, w.ContentBody(Base(kClearEquation, kFirstPage), content(at.clear_equation, kClearRes),
                                     w.EquationOwn(kSourceRes)));
  w.Content(kEquation, w.ContentBody(Base(kStretchedEquation, kFirstPage), content(at.stretched_equation, kHalvesRes),
                                     w.EquationOwn(0)));
  // A zero-sized place at (260, 220), with no resource and no source.
  w.Content(kEquation, w.ContentBody(Base(kEmptyEquation, kFirstPage),
                                     content(Rect::FromSize(at.empty_equation.x, at.empty_equation.y, 0, 0), 0),
                                     w.EquationOwn(0)));
  w.Content(kOther, w.ContentBody(Base(kJava, kFirstPage), content(at.java, 0),
                                  w.OtherOwn({.first = u"<applet code=\"Clock.class\">", .sub_kind = kSubKindJava})));
  w.Content(kOther, w.ContentBody(Base(kSmallFlash, kFirstPage), content(at.small_flash, 0),
                                  w.OtherOwn({.sub_kind = kSubKindFlash})));
  w.Content(kOther, w.ContentBody(Base(kCss, kFirstPage), content(at.css, 0),
                                  w.OtherOwn({.first = u"body { color: red; }", .sub_kind = kSubKindCss})));
  w.Content(kIpix, w.ContentBody(Base(kPanorama, kFirstPage), content(at.panorama, kPanoramaRes), w.IpixOwn({})));
  // A right click would hide the panorama, if a panorama took right clicks.
  w.Action({.base = Base(kPanoramaRightClick, kPanorama), .trigger = 9, .main = {.type = 4, .target = kPanorama}});
  // The second page's panorama starts with the first panorama file, and its equation with the
  // halves picture.
  w.Content(kOther, w.ContentBody(Base(kUnplacedJava, kSecondPage), content(unplaced, 0),
                                  w.OtherOwn({.sub_kind = kSubKindJava})));
  w.Content(kIpix, w.ContentBody(Base(kUnplacedPanorama, kSecondPage), content(unplaced, kPanoramaRes), w.IpixOwn({})));
  w.Content(kEquation, w.ContentBody(Base(kUnplacedEquation, kSecondPage), content(Rect{-1, -1, -1, -1}, kHalvesRes),
                                     w.EquationOwn(0)));
  // A 10 x 10 image at (700, 560) with no picture acts as the button. Its action, id 163 and a
  // child of the button, has trigger 2 and type 8 and points the unplaced panorama at resource
  // 706.
  w.Content(kImage, w.ContentBody(Base(kChangePanoramaButton, kSecondPage),
                                  content(Rect::FromSize(700, 560, 10, 10), 0), w.ImageOwn({})));
  w.Action({.base = Base(kChangePanoramaButton + 100, kChangePanoramaButton),
            .trigger = 2,
            .main = {.type = 8, .target = kUnplacedPanorama, .resource = kSecondPanoramaRes}});
  return w.Build();
}

std::string WriteObjectWindowsTitle(const std::string& folder) {
  // Writes every file the resource list names before the title; these paths must match those
  // names.
  WriteText(folder + "/story.rtf", StoryRtf());
  WriteText(folder + "/notes.txt", "Plain notes in Windows-1252: na\xEFve r\xE9sum\xE9, 5 \x80.\r\nSecond line.");
  WriteText(folder + "/formula.txt", "x = y");
  WriteBytes(folder + "/formula.gif", ClearEquationGif());
  WriteBytes(folder + "/halves.gif", HalvesGif());
  WriteText(folder + "/panorama.ipx", "panorama");
  WriteText(folder + "/harbour.ipx", "another panorama");
  const std::string title = folder + "/objects.qzt";
  WriteBytes(title, BuildObjectWindowsTitle());
  return title;
}

}  // namespace objectstitle
