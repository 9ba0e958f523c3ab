/*
 * Copies a stored font record into the platform font description field by field, turning its byte
 * flags into booleans; precision and quality are not carried over.
 */
#include "model/PlatformFont.h"

platform::LogFont ToPlatformFont(const LogFont& font) {
  platform::LogFont out;
  out.height = font.height;
  out.width = font.width;
  out.escapement = font.escapement;
  out.orientation = font.orientation;
  out.weight = font.weight;
  out.italic = font.italic != 0;
  out.underline = font.underline != 0;
  out.strike_out = font.strike_out != 0;
  out.charset = font.char_set;
  out.pitch_and_family = font.pitch_and_family;
  out.face_name = font.FaceName();
  return out;
}
