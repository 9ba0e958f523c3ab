#pragma once
// Registers every object window kind of this library with the page's object factory. The
// player calls it once at start-up, as does every tool that draws pages as the player does.

void RegisterObjectWindows();

// One registration per window kind.
void RegisterTextWindow();
void RegisterImageWindow();
void RegisterButtonWindow();
void RegisterFormWindows();
void RegisterMenuWindow();
void RegisterTocWindow();
void RegisterProgressBarWindow();
void RegisterTestTimerWindow();
void RegisterReferenceListWindow();
// Audio and video windows, and the page's background sound.
void RegisterMediaWindows();
void RegisterBackgroundSound();
// Animated GIFs and Flash movies.
void RegisterAnimImageWindow();
// Documents, equations, panoramas and other (embedded web) objects.
void RegisterDocumentWindow();
void RegisterEquationWindow();
void RegisterIpixWindow();
void RegisterOtherWindow();
