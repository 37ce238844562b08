// Where the screen picture lies in the host window: scaled by a whole factor,
// centred, with black bars around it; and host pointer positions mapped back
// to screen pixels.
#pragma once

#include <vt/types.h>

namespace vt {

struct Letterbox {
  int scale = 1;   // whole factor, at least 1
  int x = 0;       // top-left corner of the picture in the window's pixels;
  int y = 0;       // negative when even factor 1 does not fit (then cropped)
  int width = 0;   // picture size: screen size x scale
  int height = 0;
};

// The largest whole factor at which a screen of screenW x screenH fits a
// window area of areaW x areaH (at least 1), centred.
VT_API Letterbox FitLetterbox(int areaW, int areaH, int screenW, int screenH);

// Maps the window pixel (px, py) to a screen pixel. FALSE when it lies outside
// the picture; with clamp the point is then moved to the nearest edge pixel
// and TRUE is answered (a stylus dragged off the picture stays on its edge).
VT_API bool LetterboxToScreen(const Letterbox& box, int screenW, int screenH, int px, int py, bool clamp, int* sx,
                              int* sy);

// The window's starting scale: VANTOREL_SCALE (1 to 16), else 2.
VT_API int StartScale();

}  // namespace vt
