#pragma once
// The framed placeholder of objects the player keeps a place for but does not show (embedded
// web content, panoramas without their viewer): a black frame filled white with a picture in
// the middle.

#include "platform/win/DeviceContext.h"
#include "platform/win/Geometry.h"

class CBmp;

// Fills `box` white inside a black frame and centres the picture 1 pixel in from the frame: at
// its own size when it is smaller than the box less 2 pixels each way, else shrunk by the
// smaller of the two ratios.
void DrawFramedPicture(platform::DeviceContext& dc, const platform::Rect& box, const CBmp& picture);
