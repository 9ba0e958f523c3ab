#pragma once
// Drawing of transition effects, one step at a time: at step c of d, the part of a picture
// (the final look) revealed by that step. Page transitions reveal the new page's rendering,
// show transitions an object over the page, hide transitions the page behind an object.

#include <cstdint>
#include <vector>

#include "platform/win/Geometry.h"

class CBmp;
class CTransition;

namespace platform {
class DeviceContext;
}

// The drawn effects are 1 to 23; 24 to 31 fly windows instead, 32 and 33 pick another effect.
inline constexpr int kFirstDrawnEffect = 1;
inline constexpr int kLastDrawnEffect = 23;
inline constexpr bool IsDrawnEffect(int effect) { return effect >= kFirstDrawnEffect && effect <= kLastDrawnEffect; }
inline constexpr bool IsFlyEffect(int effect) { return effect >= 24 && effect <= 31; }

// Draws step `step` (1 to `steps`) of the effect from `picture`, whose top-left corner lies at
// (x, y) of the device context. Effects 3, 4, 13, 22 and 23 keep their drawing state in the
// transition from step 1 to the last; 13, 22 and 23 draw only what the step adds, the others
// everything revealed so far. Any other effect draws nothing.
// With `prepared`, step 1 takes the state as PrepareTransitionState left it, so that several
// drawings of one step (the page and the windows under an object) reveal the same pixels.
// With `changed`, it receives rectangles (device-context coordinates) that together cover
// every pixel the step changed from what the steps before it drew; empty when the step drew
// nothing.
void DrawTransitionStep(CTransition& state, platform::DeviceContext& dc, int x, int y, const CBmp& picture, int effect,
                        int step, int steps, bool prepared = false, std::vector<platform::Rect>* changed = nullptr);

// Draws what step `step` changed from the steps before it, which must have been drawn onto
// the same device context, and gives the rectangles that cover it, as DrawTransitionStep
// does: the same picture, from fewer pixels (the circles still draw everything revealed).
void DrawTransitionChange(CTransition& state, platform::DeviceContext& dc, int x, int y, const CBmp& picture,
                          int effect, int step, int steps, std::vector<platform::Rect>& changed);

// What step 1 of the effect sets up for a picture of that size: the diagonal (3, 4), the
// random orders and cursors (13, 22, 23).
void PrepareTransitionState(CTransition& state, int effect, int width, int height);

// The effect a page transition draws: pages cannot fly, so 24 to 31 draw nothing (0); 32 and
// 33 draw one of 1 to 23 from the title's generator.
int ResolvePageEffect(int effect);

// Steps of an object transition or animation at that speed (1 to 10), 10 ms each.
inline constexpr int TransitionSteps(int speed) { return 550 - 50 * speed; }
