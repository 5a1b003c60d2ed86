// ink_columns PICTURE.png X Y W H
// Prints the first and the last column (in the picture's coordinates) of the
// rectangle X,Y,W,H that holds a dark pixel, and the number of dark pixels of
// each column from the first to the last, one letter a column (0-9, a-z):
// "FIRST LAST COUNTS", or nothing where no column holds one. What the window
// tests outside the program's process read of the text a window shows, from
// a picture of the screen: the same text drawn elsewhere gives the same
// counts.
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s PICTURE.png X Y W H\n", argv[0]);
    return 2;
  }
  wxInitializer init;
  wxImage::AddHandler(new wxPNGHandler);
  wxImage picture;
  if (!picture.LoadFile(argv[1], wxBITMAP_TYPE_PNG)) {
    std::fprintf(stderr, "%s: cannot load\n", argv[1]);
    return 1;
  }
  const int x0 = std::max(0, std::atoi(argv[2])), y0 = std::max(0, std::atoi(argv[3]));
  const int x1 = std::min(picture.GetWidth(), x0 + std::atoi(argv[4]));
  const int y1 = std::min(picture.GetHeight(), y0 + std::atoi(argv[5]));
  // Dark: text drawn on a light bar, well below its grey borders and grip.
  constexpr int kDark = 100;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  int first = -1, last = -1;
  std::string counts;
  for (int x = x0; x < x1; ++x) {
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
      const int luma = (299 * picture.GetRed(x, y) + 587 * picture.GetGreen(x, y) + 114 * picture.GetBlue(x, y)) / 1000;
      if (luma < kDark) ++dark;
    }
    counts += kDigits[std::min(dark, 35)];
    if (dark == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  if (first >= 0) {
    std::printf("%d %d %s\n", first, last, counts.substr(first - x0, last - first + 1).c_str());
  }
  return 0;
}
