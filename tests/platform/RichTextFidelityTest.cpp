// The rich-text kit on RTF as other programs write it (LibreOffice, AbiWord, Word, rich-edit
// controls): the plain text that questions and results read, and what the learner sees drawn.
// Pictures are compared tolerantly: by the colours found in an area, not pixel for pixel.
// With MARIVEL_RICHTEXT_SHOTS set to a folder, every rendered picture is also written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/richtext/RichTextView.h"
#include "platform/richtext/RtfReader.h"

using namespace platform::richtext;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MARIVEL_TEST_FIXTURES) + "/richtext/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The fixture's bytes for a name ending ".rtf", else the name itself as RTF.
std::string Source(const std::string& name_or_rtf) {
  const bool file = name_or_rtf.size() > 4 && name_or_rtf.compare(name_or_rtf.size() - 4, 4, ".rtf") == 0;
  return file ? Fixture(name_or_rtf) : name_or_rtf;
}

Image Render(const std::string& rtf, int width, int height, const char* shot) {
  RichTextView view;
  view.SetBuffer(rtf);
  view.SetSize(width, height);
  Image image = view.RenderToImage(width, height);
  if (const char* folder = std::getenv("MARIVEL_RICHTEXT_SHOTS")) {
    std::ofstream out(std::string(folder) + "/" + shot + ".pam", std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (const std::uint32_t p : image.pixels) {
      const char rgba[4] = {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
      out.write(rgba, 4);
    }
  }
  return image;
}

struct Rgb {
  int r, g, b;
};

// Opaque pixels within `tolerance` of a colour.
bool Near(std::uint32_t p, Rgb c, int tolerance = 40) {
  return (p >> 24) > 200 && std::abs(int((p >> 16) & 0xFF) - c.r) <= tolerance &&
         std::abs(int((p >> 8) & 0xFF) - c.g) <= tolerance && std::abs(int(p & 0xFF) - c.b) <= tolerance;
}

int Count(const Image& image, const Rect& area, const std::function<bool(std::uint32_t)>& wanted) {
  int n = 0;
  for (int y = std::max(0, area.top); y < std::min(image.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(image.width, area.right); ++x) n += wanted(image.At(x, y));
  }
  return n;
}

bool Inked(std::uint32_t p) { return (p >> 24) > 100; }

// The box around every inked pixel of an area.
Rect InkBox(const Image& image, const Rect& area) {
  Rect box{area.right, area.bottom, area.left, area.top};
  for (int y = std::max(0, area.top); y < std::min(image.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(image.width, area.right); ++x) {
      if (!Inked(image.At(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

constexpr Rgb kRed{255, 0, 0};

// The 8 by 4 red PNG the picture fixtures hold.
const std::string& RedPng() {
  static const std::string png = [] {
    const char* hex =
        "89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a7000000114944415478da63f8cfc0801531504f0200"
        "5a5e1fe10d76d8e30000000049454e44ae426082";
    std::string bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2) bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
  }();
  return png;
}

}  // namespace

TEST(RichTextFidelity, PicturesKeepOnlyTheirOwnData) {
  struct Case {
    std::string source;
    ObjectKind kind;
    int width, height;  // twips
  } cases[] = {
      // Property groups inside \pict (\picprop, \blipuid) hold words and hex-looking letters.
      {"lo_picture.rtf", ObjectKind::Png, 600, 300},
      {"word_picture.rtf", ObjectKind::Png, 600, 300},
      // Of the two forms of one picture the drawable one stays, whichever comes first.
      {R"({\rtf1{\*\shppict{\pict\emfblip\picw10\pich10 0100}}{\nonshppict{\pict\pngblip\picwgoal120\pichgoal60 )" +
           std::string("89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a7000000114944415478da63f8cf"
                       "c0801531504f02005a5e1fe10d76d8e30000000049454e44ae426082}}}"),
       ObjectKind::Png, 120, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 40));
    const RichDocument doc = ReadRtf(Source(c.source));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0].kind, c.kind);
    EXPECT_EQ(doc.objects[0].data, RedPng());
    EXPECT_EQ(doc.objects[0].width, c.width);
    EXPECT_EQ(doc.objects[0].height, c.height);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
  }
}

TEST(RichTextFidelity, PicturesAreDrawn) {
  for (const char* file : {"lo_picture.rtf", "word_picture.rtf"}) {
    SCOPED_TRACE(file);
    const Image image = Render(Fixture(file), 200, 60, file);
    // 600 by 300 twips: a 40 by 20 pixel red bar after "Pic ".
    EXPECT_GE(Count(image, Rect{0, 0, 200, 60}, [](std::uint32_t p) { return Near(p, kRed); }), 40 * 20 * 9 / 10);
  }
}
