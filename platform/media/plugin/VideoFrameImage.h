#pragma once
// A video picture as a 32-bit image, converted on the processor. Qt's own conversion renders
// through OpenGL when the display offers it, which under a software renderer takes long
// enough on the user-interface thread that GStreamer gives up starting the other players'
// video ("main thread blocked") and their windows stay black.

class QImage;
class QVideoFrame;

namespace platform {

// The picture in QImage::Format_ARGB32_Premultiplied; a null image for an invalid frame.
// The common YUV layouts (BT.601 or BT.709, video or full range) and 32-bit RGB layouts are
// converted here; other layouts go through Qt.
QImage VideoFrameToImage(const QVideoFrame& frame);

}  // namespace platform
