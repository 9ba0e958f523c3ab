#pragma once
// Connects the title model to the image library at start-up.

// Installs the image library's GIF frame counter, so that GIF resources with more than one
// picture count as animations, and gives the library the platform's bitmaps.
void InstallImageLibraryServices();
