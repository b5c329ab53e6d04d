#pragma once
// The game's own full-screen interstitial: what the built-in ad provider (HouseAds) shows. It covers the whole
// screen above everything else, the interface included, with a poster of the game and a close button in the top
// right corner. The button takes a click (mouse or finger, pressed and released on it) once the interstitial has
// been up for `closeDelay` seconds of real time, so the tap that was under way when it appeared cannot close it by
// accident; Escape (the desktop's back key) closes it too. While it is up HouseAds::isShowing() is true, which is
// how the game's tools know the pointer belongs to it.
//
// It lives outside any scene (an ad survives a scene reload) and draws through the screen overlay.
#include "platform/scene/math.h"

namespace engine {

class HouseInterstitial {
public:
    // Becomes the built-in provider's presenter and hooks its input and drawing into the frame loop. A second call
    // does nothing.
    static void Install();
    // Closes it without telling anyone and lets go of the presenter and the hooks (tests, the game quits).
    static void Uninstall();
    static bool installed();

    static bool isOpen();
    // Seconds of real time before the close button takes a click.
    static void SetCloseDelay(float seconds);
    static float closeDelay();
    // Whether the close button takes a click now.
    static bool canClose();

    // Where things are on a screen of that size (pixels, origin bottom-left, as the overlay and the pointer have it).
    static Rect CloseButtonRect(int screenWidth, int screenHeight);
    static Rect PosterRect(int screenWidth, int screenHeight);
};

}  // namespace engine
