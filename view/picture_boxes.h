// Where the two pictures lie on the main window, in twips (1/1440 inch), and their size in pixels
// at 96 dpi, 15 twips a pixel: the size of the pictures of the headless window.
#pragma once

namespace zunk {

struct TwipsBox {
  int left, top, width, height;
};

inline constexpr TwipsBox kPicture1Box{7440, 0, 4395, 4395};    // trajectory view
inline constexpr TwipsBox kPicture2Box{360, 4440, 6375, 3615};  // time graph

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kPicture1Width = kPicture1Box.width / kTwipsPerPixel;    // 293
inline constexpr int kPicture1Height = kPicture1Box.height / kTwipsPerPixel;  // 293
inline constexpr int kPicture2Width = kPicture2Box.width / kTwipsPerPixel;    // 425
inline constexpr int kPicture2Height = kPicture2Box.height / kTwipsPerPixel;  // 241

}  // namespace zunk
