// Prints the colour of a PNG picture at each point given, one "RRGGBB" a line.
//
//   png_probe PICTURE.png X Y [X Y ...]
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: png_probe PICTURE.png X Y [X Y ...]\n");
    return 1;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) return 2;
  for (int i = 2; i + 1 < argc; i += 2) {
    const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
    if (!image.valid(x, y)) return 3;
    const QRgb pixel = image.pixel(x, y);
    std::printf("%02X%02X%02X\n", qRed(pixel), qGreen(pixel), qBlue(pixel));
  }
  return 0;
}
