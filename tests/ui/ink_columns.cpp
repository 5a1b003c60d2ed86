// ink_columns PICTURE.png X Y W H
// Prints the first and the last column (in the picture's coordinates) of the
// rectangle X,Y,W,H that holds a dark pixel, "FIRST LAST", or nothing where
// none does. What the window tests outside the program's process read of the
// text a window shows, from a picture of the screen.
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      const int luma = (299 * picture.GetRed(x, y) + 587 * picture.GetGreen(x, y) + 114 * picture.GetBlue(x, y)) / 1000;
      if (luma < kDark) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  if (first >= 0) std::printf("%d %d\n", first, last);
  return 0;
}
