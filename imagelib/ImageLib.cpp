// The exported functions of the image library.
#include "imagelib.h"
